#pragma once

#include "pages/KeyStrokes.h"

#include <QObject>
#include <QString>

#include <cstddef>

class QAbstractButton;
class QTimer;
class QWidget;

namespace r27 {

// Takes the keys of the PC keyboard as macro steps while a recording runs. Every key pressed and released
// in the page's window is mapped to a macro key as the macro key dialog's capture maps it, and goes nowhere
// else: no shortcut, mnemonic or control sees it. The mouse reaches only the stop button, so nothing else
// runs meanwhile. The keyboard pair that ends key capture (either of them), the window losing the focus
// and the window closing ask the page to end the recording; the page does the rest.
//
// A recording that ends by itself (the macro is full) ends while the user is still typing: the keys typed
// on are swallowed, so that they start nothing (a key that presses a button, a new recording), until the
// keyboard has been quiet for a moment, the mouse is pressed or the window loses the focus. Keys with Ctrl
// or Alt are commands, not typing, and go through.
class MacroRecorder : public QObject {
    Q_OBJECT

public:
    MacroRecorder(QWidget* page, QAbstractButton* stopButton);
    ~MacroRecorder() override;

    void Start();
    // Ends taking keys, without a signal.
    void Stop();
    // Ends taking keys and swallows the typing that follows, as above.
    void StopAndSwallowTyping();
    bool IsRunning() const { return running_; }
    bool IsSwallowingTyping() const { return swallowing_; }

    // How long the keyboard is quiet before typed keys go through again.
    static constexpr int QuietMilliseconds = 1000;

Q_SIGNALS:
    // A key that a macro step can hold: its row of the macro key table.
    void KeyRecorded(std::size_t row);
    // A key that no macro step can hold, by its name on this keyboard (empty when it has none).
    void KeySkipped(const QString& keyName);
    void EndRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InPageWindow(const QObject* object) const;
    bool SwallowTyping(QObject* watched, QEvent* event);
    void EndSwallowing();

    QWidget* page_;
    QAbstractButton* stopButton_;
    KeyStrokes strokes_;
    QTimer* quiet_;
    bool running_ = false;
    bool swallowing_ = false;
};

} // namespace r27
