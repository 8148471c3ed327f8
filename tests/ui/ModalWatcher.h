#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace r27 {

// Waits for the next modal dialog, hands it to the test to inspect and to close as a user would. With
// `watched`, only a dialog it accepts counts (e.g. not the progress dialog of a transfer that comes first).
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> inspect, std::function<bool(QWidget*)> watched = {})
        : inspect(std::move(inspect)), watched(std::move(watched)) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && (!this->watched || this->watched(modal))) {
                timer.stop();
                seen = true;
                this->inspect(modal);
            }
        });
        timer.start();
    }
    bool seen = false;

private:
    std::function<void(QWidget*)> inspect;
    std::function<bool(QWidget*)> watched;
    QTimer timer;
};

} // namespace r27
