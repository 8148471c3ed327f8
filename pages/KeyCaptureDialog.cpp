#include "pages/KeyCaptureDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace r27 {

DialogKeyCommand DialogKeyCommandOf(const QKeyEvent& event) {
    // The keypad's Enter comes with the keypad flag, which says nothing about the pair.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
        return DialogKeyCommand::None;
    }
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return DialogKeyCommand::Accept;
    case Qt::Key_Backspace:
        return DialogKeyCommand::Close;
    default:
        return DialogKeyCommand::None;
    }
}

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
    strokes_.Clear();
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
            strokes_.NotePress(*static_cast<const QKeyEvent*>(event));
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (IsOwnWidget(watched)) {
            if (const auto scanCode = strokes_.NoteRelease(*static_cast<const QKeyEvent*>(event))) {
                CaptureKey(*scanCode);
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
