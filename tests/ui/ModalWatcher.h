#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace r27 {

// Waits for the next modal dialog, hands it to the test to inspect and to close as a user would. With
// `watched`, only a dialog it accepts counts (e.g. not the progress dialog of a transfer that comes first).
//
// A test never hangs on a dialog: one that `inspect` leaves open (a failed assertion returns early, or an
// answer the dialog does not take) fails the test and is closed at once, and another modal window that keeps
// the watched dialog from coming for seconds fails the test and is closed too.
class ModalWatcher {
public:
    // How long another modal window may stand in the way.
    static constexpr qint64 AppearDeadlineMs = 10000;

    explicit ModalWatcher(std::function<void(QWidget*)> inspect, std::function<bool(QWidget*)> watched = {})
        : inspect(std::move(inspect)), watched(std::move(watched)) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
        timer.start();
    }
    bool seen = false;

private:
    static void Close(QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
    }

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && (!watched || watched(modal))) {
            timer.stop();
            seen = true;
            const QPointer<QWidget> inspected = modal;
            inspect(modal);
            if (!inspected.isNull() && inspected->isVisible()) {
                ADD_FAILURE() << inspected->metaObject()->className() << " was left open; the test closed it";
                Close(inspected);
            }
            return;
        }
        // Another modal window (or none) is up; one that stays is in the way of the dialog watched for.
        if (modal != blocking) {
            blocking = modal;
            since.start();
        } else if (modal != nullptr && since.hasExpired(AppearDeadlineMs)) {
            ADD_FAILURE() << modal->metaObject()->className()
                          << " stayed open instead of the dialog watched for";
            Close(modal);
            since.start();
        }
    }

    std::function<void(QWidget*)> inspect;
    std::function<bool(QWidget*)> watched;
    QTimer timer;
    QElapsedTimer since;
    QPointer<QWidget> blocking;
};

} // namespace r27
