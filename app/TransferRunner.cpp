#include "app/TransferRunner.h"

#include "app/CDialogTransferProgress.h"
#include "uibase/BusyCursor.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace r27 {
namespace {

// How often the dialog looks at the worker's progress: smooth to the eye, and the worker never waits for
// the display nor floods the event queue with one event per exchange.
constexpr int ProgressIntervalMs = 30;

// The latest progress of the worker, picked up by the user-interface thread.
class ProgressMailbox {
public:
    void Post(const TransferProgress& progress) {
        const std::lock_guard lock(mutex);
        latest = progress;
    }
    std::optional<TransferProgress> Take() {
        const std::lock_guard lock(mutex);
        return std::exchange(latest, std::nullopt);
    }

private:
    std::mutex mutex;
    std::optional<TransferProgress> latest;
};

} // namespace

bool RunTransfer(QWidget* owner, const QString& tag, const QString& caption,
                 const std::function<void(const TransferMonitor&)>& transfer) {
    const BusyCursor busy;
    CDialogTransferProgress dialog(owner, tag, caption);
    ProgressMailbox mailbox;
    std::atomic<bool> cancel{false};
    const TransferMonitor monitor{
        [&mailbox](const TransferProgress& progress) { mailbox.Post(progress); },
        [&cancel] { return cancel.load(std::memory_order_relaxed); },
    };
    QObject::connect(&dialog, &CDialogTransferProgress::Cancelled, &dialog, [&cancel] { cancel = true; });

    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            transfer(monitor);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // Queued to the dialog's thread, so that an early end is seen once the dialog runs.
    QObject::connect(worker.get(), &QThread::finished, &dialog, &CDialogTransferProgress::Finish);

    QTimer poll;
    poll.setInterval(ProgressIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (const auto progress = mailbox.Take()) {
            dialog.Show(*progress);
        }
    });
    poll.start();
    worker->start();
    dialog.exec();
    // The dialog's loop also ends when the application quits; the keypad is still the worker's until it is
    // done.
    worker->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return dialog.CancelRequested();
}

} // namespace r27
