#include "pages/KeyCaptureDialog.h"

#include "pages/DialogParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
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

void KeyCaptureDialog::SetKeyCommandButtons(QPushButton* ok, QPushButton* close) {
    okButton_ = ok;
    closeButton_ = close;
}

QLabel* KeyCaptureDialog::MakeKeyCommandsHint(int x, int y, int width) {
    QLabel* hint = MakeLabel(this, KeyCommandsHintId, QString(), x, y, width);
    hint->setForegroundRole(QPalette::PlaceholderText);
    return hint;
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

void KeyCaptureDialog::RunKeyCommand(DialogKeyCommand command) {
    if (command == DialogKeyCommand::Accept) {
        BeforeKeyboardAccept();
        if (okButton_ != nullptr && okButton_->isEnabled()) {
            okButton_->click();
        }
    } else if (command == DialogKeyCommand::Close && closeButton_ != nullptr) {
        closeButton_->click();
    }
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
            const auto* key = static_cast<const QKeyEvent*>(event);
            const DialogKeyCommand command = DialogKeyCommandOf(*key);
            if (command != DialogKeyCommand::None) {
                // The keys held for the command (Ctrl, at least) are released after it: no capture. A held
                // pair repeats, and must not finish the next dialog too.
                strokes_.Clear();
                if (!key->isAutoRepeat()) {
                    RunKeyCommand(command);
                }
                return true;
            }
            if (key->modifiers().testFlag(Qt::ControlModifier) && OnControlKey(*key)) {
                strokes_.Clear();
                return true;
            }
            if (IsTypingField(watched)) {
                return false;
            }
            strokes_.NotePress(*key);
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (IsOwnWidget(watched)) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const std::optional<std::uint16_t> scanCode = strokes_.NoteRelease(*key);
            if (DialogKeyCommandOf(*key) != DialogKeyCommand::None) {
                return true;
            }
            if (IsTypingField(watched)) {
                return false;
            }
            if (scanCode) {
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
