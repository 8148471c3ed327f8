#include "pages/KeyCaptureDialog.h"

#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace r27 {

namespace {
constexpr int CaptureFieldHeight = 13;
} // namespace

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

bool IsDialogNavigationKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if ((event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
        (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
        return true;
    }
    return held.testFlag(Qt::AltModifier) && event.key() != Qt::Key_Alt;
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

void KeyCaptureDialog::MakeCaptureField(int x, int y, int width) {
    captureField = new QLineEdit(this);
    SetControlId(captureField, CaptureFieldId);
    PlaceInDialogUnits(captureField, x, y, width, CaptureFieldHeight);
    SetGrowth(captureField, StretchX);
    // It shows what was captured; typing into it is capturing.
    captureField->setReadOnly(true);
    captureField->setFocusPolicy(Qt::StrongFocus);
    captureField->setContextMenuPolicy(Qt::NoContextMenu);
    ApplyLanguageToCaptureField();
}

void KeyCaptureDialog::ApplyLanguageToCaptureField() {
    if (captureField == nullptr) {
        return;
    }
    const QString text = LoadLangString(std::uint16_t(CaptureFieldId), LanguageTagFor(this));
    captureField->setPlaceholderText(text);
    captureField->setAccessibleName(text);
}

void KeyCaptureDialog::ShowCaptured(const QString& text) {
    if (captureField != nullptr) {
        captureField->setText(text);
    }
}

void KeyCaptureDialog::SetKeyCommandButtons(QPushButton* ok, QPushButton* close) {
    okButton_ = ok;
    closeButton_ = close;
}

QLabel* KeyCaptureDialog::MakeKeyCommandsHint(int x, int y, int width) {
    QLabel* hint = MakeLabel(this, KeyCommandsHintId, QString(), x, y, width);
    hint->setForegroundRole(QPalette::PlaceholderText);
    SetGrowth(hint, StretchXMoveDown);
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
    const bool inField = watched != nullptr && watched == captureField;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claiming the key keeps shortcuts from firing while the field captures; the keys that move on or
        // reach a mnemonic are left to them.
        if (inField && !IsDialogNavigationKey(*static_cast<const QKeyEvent*>(event))) {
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
            if (!inField) {
                return false;
            }
            if (IsDialogNavigationKey(*key)) {
                // Alt, held for a mnemonic, is no key to capture once the letter comes.
                strokes_.Clear();
                return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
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
            if (!inField) {
                return false;
            }
            if (scanCode) {
                CaptureKey(*scanCode, KeyNameOf(*key));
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
