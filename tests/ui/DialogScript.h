#pragma once

#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace r27 {

// Answers the modal dialogs of type T that open one after the other, each with the next step of a script,
// as a user would. A step is expected to finish its dialog; one that does not (or fails an assertion) has
// its dialog closed, and a dialog that opens after the last step is closed and counted, so that a test
// never waits on a dialog.
template <typename T>
class DialogScript {
public:
    using Step = std::function<void(T&)>;

    explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    std::size_t answered = 0; // dialogs a step answered
    std::size_t extra = 0;    // dialogs that opened after the last step

private:
    void Poll() {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->property(SeenProperty).isValid()) {
            return;
        }
        dialog->setProperty(SeenProperty, true);
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        if (answered < steps_.size()) {
            steps_[answered++](*dialog);
        } else {
            ++extra;
        }
    }

    static constexpr const char* SeenProperty = "r27ScriptedDialog";
    std::vector<Step> steps_;
    QTimer timer_;
};

} // namespace r27
