#pragma once

#include "pages/KeyStrokes.h"

#include <QDialog>

#include <cstdint>

class QKeyEvent;

namespace r27 {

// The keyboard pair that ends a capture of keys (a key dialog, a macro recording) instead of being taken
// as keys: Ctrl+Return (or the keypad's Ctrl+Enter) accepts, and Ctrl+Backspace closes.
enum class DialogKeyCommand { None, Accept, Close };
// The command that a key press gives; None for every other key.
DialogKeyCommand DialogKeyCommandOf(const QKeyEvent& event);

// Base of the key selection dialogs: while one is shown, the keys of the PC keyboard choose in its key
// list instead of operating the dialog. Releasing a key hands its scan code (Windows form) to CaptureKey;
// an auto-repeated release does not. No key press or release reaches the dialog's own controls, so Enter
// does not press OK, Escape does not cancel, Tab does not move the focus, and Space does not press the
// focused button: every key is a key to choose. An open drop-down list keeps its own keys, and the release
// of a key pressed there (Return or Escape that closes the list) is no capture, so that it cannot replace
// the entry just chosen.
class KeyCaptureDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeyCaptureDialog(QWidget* parent);
    ~KeyCaptureDialog() override;

    // Fills in what depends on the caller's input and the window's language; runs when the dialog is first
    // shown, and a test may call it directly instead.
    virtual void OnInitDialog() = 0;

protected:
    virtual void CaptureKey(std::uint16_t scanCode) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool IsOwnWidget(const QObject* object) const;
    bool filtering_ = false;
    bool initialised_ = false;
    KeyStrokes strokes_;
};

} // namespace r27
