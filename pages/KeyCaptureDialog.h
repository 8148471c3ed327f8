#pragma once

#include <QDialog>

#include <cstdint>

class QKeyEvent;

namespace r27 {

// Base of the key selection dialogs: while one is shown, the keys of the PC keyboard choose in its key
// list instead of operating the dialog. Releasing a key hands its scan code (Windows form) to CaptureKey;
// an auto-repeated release does not. No key press or release reaches the dialog's own controls, so Enter
// does not press OK, Escape does not cancel, Tab does not move the focus, and Space does not press the
// focused button: every key is a key to choose. An open drop-down list keeps its own keys.
class KeyCaptureDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeyCaptureDialog(QWidget* parent);
    ~KeyCaptureDialog() override;

protected:
    virtual void CaptureKey(std::uint16_t scanCode) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool IsOwnWidget(const QObject* object) const;
    bool filtering_ = false;
};

} // namespace r27
