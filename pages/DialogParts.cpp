/*
 * Builds the pages' drop-down lists, labels, notes, buttons, group boxes and check boxes. Each
 * maker creates the widget as a child of the given window, registers it under its control id, and
 * places it in dialog units at a fixed height for its kind: list 13, label 8, button 14, check box
 * 10, while notes and group boxes take the height they are given. NameAfterLabels and
 * WidenToFitText then pass over the controls already built, and both are meant to run again after
 * each relabel.
 */
#include "pages/DialogParts.h"

#include "uibase/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace r27 {

namespace {
constexpr int ListHeight = 13;
constexpr int LabelHeight = 8;
constexpr int ButtonHeight = 14;
constexpr int CheckBoxHeight = 10;
constexpr int VisibleListEntries = 20;
constexpr const char* TemplateWidthProperty = "r27TemplateWidth";
} // namespace

// All setup is shared with SetUpDropDownList, so a list made here and a list made elsewhere and
// set up later behave alike.
QComboBox* MakeDropDownList(QWidget* dialog, int id, int x, int y, int width) {
    auto* list = new QComboBox(dialog);
    SetUpDropDownList(list, id, x, y, width);
    return list;
}

void SetUpDropDownList(QComboBox* list, int id, int x, int y, int width) {
    list->setEditable(false);
    list->setMaxVisibleItems(VisibleListEntries);
    // Some styles open the popup over the whole screen height and ignore the number of visible entries;
    // a list of 288 keys is easier to scroll in a popup of its own size.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    SetControlId(list, id);
    PlaceInDialogUnits(list, x, y, width, ListHeight);
}

QLabel* MakeLabel(QWidget* dialog, int id, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, dialog);
    SetControlId(label, id);
    PlaceInDialogUnits(label, x, y, width, LabelHeight);
    return label;
}

QLabel* MakeNote(QWidget* dialog, int id, const QString& text, int x, int y, int width, int height) {
    auto* note = new QLabel(text, dialog);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetControlId(note, id);
    PlaceInDialogUnits(note, x, y, width, height);
    return note;
}

QPushButton* MakeButton(QWidget* dialog, int id, const QString& text, int x, int y, int width) {
    auto* button = new QPushButton(text, dialog);
    // Both flags stay off so that pressing Enter in the dialog never presses this button, even
    // while it has focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    SetControlId(button, id);
    PlaceInDialogUnits(button, x, y, width, ButtonHeight);
    return button;
}

QGroupBox* MakeGroupBox(QWidget* page, int id, const QString& title, int x, int y, int width, int height) {
    auto* group = new QGroupBox(title, page);
    SetControlId(group, id);
    PlaceInDialogUnits(group, x, y, width, height);
    // Lowering puts the frame at the bottom of its siblings' stack, so controls made before it
    // draw over it and get the clicks, not only controls made after it.
    group->lower();
    return group;
}

QCheckBox* MakeCheckBox(QWidget* page, int id, const QString& text, int x, int y, int width) {
    auto* box = new QCheckBox(text, page);
    SetControlId(box, id);
    PlaceInDialogUnits(box, x, y, width, CheckBoxHeight);
    return box;
}

void NameAfterLabels(QWidget* window) {
    const auto labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        // A label with no buddy or with empty text names nothing.
        if (QWidget* buddy = label->buddy(); buddy != nullptr && !label->text().isEmpty()) {
            buddy->setAccessibleName(WithoutMnemonic(label->text()));
        }
    }
}

void WidenToFitText(QWidget* window) {
    // Direct children are enough, because controls framed by a group box stay children of the page
    // itself.
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const auto* label = qobject_cast<QLabel*>(child);
        // A label that wraps its lines grows down, not across.
        if ((label == nullptr && qobject_cast<QCheckBox*>(child) == nullptr) ||
            (label != nullptr && label->wordWrap())) {
            continue;
        }
        // The first run records the width the control was built with; later runs read that record.
        // For example, a label built 60 wide widens to 90 for a longer text, and returns to 60
        // (never less) when a shorter text needs only 40.
        QVariant templateWidth = child->property(TemplateWidthProperty);
        if (!templateWidth.isValid()) {
            templateWidth = child->width();
            child->setProperty(TemplateWidthProperty, templateWidth);
        }
        child->resize(std::max(templateWidth.toInt(), child->sizeHint().width()), child->height());
    }
}

} // namespace r27
