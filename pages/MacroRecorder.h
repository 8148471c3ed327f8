#pragma once

#include "pages/KeyStrokes.h"

#include <QObject>
#include <QString>

#include <cstddef>

class QAbstractButton;
class QWidget;

namespace r27 {

// Takes the keys of the PC keyboard as macro steps while a recording runs. Every key pressed and released
// in the page's window is mapped to a macro key as the macro key dialog's capture maps it, and goes nowhere
// else: no shortcut, mnemonic or control sees it. The mouse reaches only the stop button, so nothing else
// runs meanwhile. The keyboard pair that ends key capture (either of them), the window losing the focus
// and the window closing ask the page to end the recording; the page does the rest.
class MacroRecorder : public QObject {
    Q_OBJECT

public:
    MacroRecorder(QWidget* page, QAbstractButton* stopButton);
    ~MacroRecorder() override;

    void Start();
    // Ends taking keys, without a signal.
    void Stop();
    bool IsRunning() const { return running_; }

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

    QWidget* page_;
    QAbstractButton* stopButton_;
    KeyStrokes strokes_;
    bool running_ = false;
};

} // namespace r27
