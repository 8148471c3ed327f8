#include "pages/KeyCaptureDialog.h"

#include "pages/NativeScanCode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace r27 {

KeyCaptureDialog::KeyCaptureDialog(QWidget* parent) : QDialog(parent) {
    // A modal frame with a title bar and no window menu or close box: the dialog ends by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

KeyCaptureDialog::~KeyCaptureDialog() {
    if (filtering_) {
        qApp->removeEventFilter(this);
    }
}

void KeyCaptureDialog::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    // The application-wide filter sees a key event before the focused control does, whichever control
    // that is.
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    QDialog::showEvent(event);
}

void KeyCaptureDialog::hideEvent(QHideEvent* event) {
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    pressed_.clear();
    QDialog::hideEvent(event);
}

bool KeyCaptureDialog::IsOwnWidget(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->window() == this;
}

bool KeyCaptureDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claiming the key keeps shortcuts and mnemonics from firing while the dialog is captured.
        if (IsOwnWidget(watched)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (IsOwnWidget(watched)) {
            pressed_.insert(static_cast<const QKeyEvent*>(event)->nativeScanCode());
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (IsOwnWidget(watched)) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (!key->isAutoRepeat() && pressed_.erase(key->nativeScanCode()) != 0) {
                CaptureKey(WindowsScanCodeFromNative(key->nativeScanCode()));
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace r27
