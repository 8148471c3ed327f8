#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace r27 {

// Waits for the next modal dialog, hands it to the test to inspect and to close as a user would.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> inspect) : inspect(std::move(inspect)) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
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
    QTimer timer;
};

} // namespace r27
