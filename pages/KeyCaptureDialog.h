#pragma once

#include "pages/KeyStrokes.h"

#include <QDialog>

#include <cstdint>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace r27 {

// What a key event asks of a capture of keys (a key dialog, a macro recording). Ctrl+Return (or the
// keypad's Ctrl+Enter) accepts and Ctrl+Backspace closes: pairs that no key capture needs, so that the
// keyboard can finish a capture whose every other key is a key to choose. A press and a release both carry
// the command; a capture takes neither.
enum class DialogKeyCommand { None, Accept, Close };
DialogKeyCommand DialogKeyCommandOf(const QKeyEvent& event);

// Base of the key selection dialogs: while one is shown, the keys of the PC keyboard choose in its key
// list instead of operating the dialog. Releasing a key hands its scan code (Windows form) to CaptureKey;
// an auto-repeated release does not. No key press or release reaches the dialog's own controls, so Enter
// does not press OK, Escape does not cancel, Tab does not move the focus, and Space does not press the
// focused button: every key is a key to choose. The only exceptions are the pairs of DialogKeyCommandOf,
// which press the OK or Close button, and a text field the dialog names, which keeps the keys typed into
// it. An open drop-down list keeps its own keys, and the release of a key pressed there (Return or Escape
// that closes the list) is no capture, so that it cannot replace the entry just chosen.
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

protected:
    virtual void CaptureKey(std::uint16_t scanCode) = 0;
    // The buttons that Ctrl+Return and Ctrl+Backspace press; a disabled OK is not pressed.
    void SetKeyCommandButtons(QPushButton* ok, QPushButton* close);
    // Builds the line that names them, at a place in dialog units; its text comes with the language.
    QLabel* MakeKeyCommandsHint(int x, int y, int width);
    // Runs for Ctrl+Return before OK is pressed.
    virtual void BeforeKeyboardAccept() {}
    // A key press with Ctrl that is no capture and no OK or Close (e.g. Ctrl+F); returns whether the
    // dialog took it.
    virtual bool OnControlKey(const QKeyEvent& /*event*/) { return false; }
    // Whether `widget` is a text field of the dialog that takes what is typed into it.
    virtual bool IsTypingField(const QObject* /*widget*/) const { return false; }
    // Forgets the keys pressed so far, so that their releases select nothing.
    void ForgetPressedKeys() { strokes_.Clear(); }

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

} // namespace r27
