#pragma once

#include "pages/KeyStrokes.h"

#include <QDialog>

#include <cstdint>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace r27 {

// What a key event asks of a capture of keys (a key dialog, a macro recording). Ctrl+Return (or the
// keypad's Ctrl+Enter) accepts and Ctrl+Backspace closes: pairs that no key capture needs, so that the
// keyboard can finish a capture whose every other key is a key to choose. A press and a release both carry
// the command; a capture takes neither.
enum class DialogKeyCommand { None, Accept, Close };
DialogKeyCommand DialogKeyCommandOf(const QKeyEvent& event);

// Base of the key selection dialogs: while the dialog's capture field has the focus (as it has when the
// dialog opens), the keys of the PC keyboard choose in its key list instead of operating the dialog.
// Releasing a key there hands its scan code (Windows form) and its name to CaptureKey; an auto-repeated
// release does not. In the field Enter does not press OK, Escape does not cancel and Space presses nothing:
// every key is a key to choose, but for Tab and Shift+Tab, which move on to the dialog's other controls,
// and Alt with a letter, which reaches a control by its mnemonic. There, and in every other control, the
// keys work as in any dialog. Everywhere in the dialog the pairs of DialogKeyCommandOf press the OK or
// Close button, and the dialog's own Ctrl keys (OnControlKey) work. The release of a key pressed
// elsewhere (Return or Escape that closes a drop-down list, Tab that came into the field) is no capture.
class KeyCaptureDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeyCaptureDialog(QWidget* parent);
    ~KeyCaptureDialog() override;

    // Fills in what depends on the caller's input and the window's language; runs when the dialog is first
    // shown, and a test may call it directly instead.
    virtual void OnInitDialog() = 0;

    // The text id of the line that names the keyboard's OK and Close at a key dialog's foot.
    static constexpr int KeyCommandsHintId = 3750;
    // The capture field, whose text while it is empty is the string of the same id.
    static constexpr int CaptureFieldId = 4100;

    // Where the keys are captured; shows the key captured last.
    QLineEdit* captureField = nullptr;

protected:
    // `keyName` is the key's name on this keyboard, empty when it has none.
    virtual void CaptureKey(std::uint16_t scanCode, const QString& keyName) = 0;
    // Builds the capture field at a place in dialog units, first in the order of Tab.
    void MakeCaptureField(int x, int y, int width);
    // Names the field and says what it captures, in the dialog's language.
    void ApplyLanguageToCaptureField();
    // Shows the key just captured in the field.
    void ShowCaptured(const QString& text);
    // The buttons that Ctrl+Return and Ctrl+Backspace press; a disabled OK is not pressed.
    void SetKeyCommandButtons(QPushButton* ok, QPushButton* close);
    // Builds the line that names them, at a place in dialog units; its text comes with the language.
    QLabel* MakeKeyCommandsHint(int x, int y, int width);
    // Runs for Ctrl+Return before OK is pressed.
    virtual void BeforeKeyboardAccept() {}
    // A key press with Ctrl that is no capture and no OK or Close (e.g. Ctrl+F); returns whether the
    // dialog took it.
    virtual bool OnControlKey(const QKeyEvent& /*event*/) { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool IsOwnWidget(const QObject* object) const;
    void RunKeyCommand(DialogKeyCommand command);

    bool filtering_ = false;
    bool initialised_ = false;
    QPushButton* okButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    KeyStrokes strokes_;
};

// Whether a key pressed in the capture field moves the focus or reaches a control by its mnemonic, rather
// than being a key to capture: Tab, Shift+Tab, and any key with Alt but Alt itself.
bool IsDialogNavigationKey(const QKeyEvent& event);

} // namespace r27
