#include "uibase/Controls.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace r27 {

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics metrics(font);
    const int unitX = metrics.averageCharWidth();
    const int unitY = metrics.height();
    return QRect(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
}

QSize DialogUnitsToPixels(const QFont& font, int width, int height) {
    return DialogUnitsToPixels(font, 0, 0, width, height).size();
}

void PlaceInDialogUnits(QWidget* control, int x, int y, int width, int height) {
    const QWidget* parent = control->parentWidget();
    control->setGeometry(
        DialogUnitsToPixels(parent != nullptr ? parent->font() : control->font(), x, y, width, height));
}

void SetControlId(QWidget* control, int id) {
    control->setProperty(ControlIdProperty, id);
}

int ControlId(const QWidget* control) {
    const QVariant id = control->property(ControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* FindControl(const QWidget* window, int id) {
    if (window == nullptr) {
        return nullptr;
    }
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else {
        control->setWindowTitle(text);
    }
}

QString ControlText(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    return control->windowTitle();
}

} // namespace r27
