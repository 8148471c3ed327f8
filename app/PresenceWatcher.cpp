/*
 * Runs PresenceWatch::Look on a worker thread and passes each result to the watcher's Qt thread.
 * The two sides share only stopping and lookRequested, guarded by the mutex. The condition
 * variable wakes the worker for a requested look, for a stop, or for the next poll.
 */
#include "app/PresenceWatcher.h"

#include "device/watch/PresenceWatch.h"

#include <QSocketNotifier>

namespace r27 {

PresenceWatcher::PresenceWatcher(std::unique_ptr<PresenceWatch> presenceWatch, QObject* parent)
    : QObject(parent), watch(std::move(presenceWatch)), pollInterval(watch->PollInterval()) {
    if (const int descriptor = watch->EventDescriptor(); descriptor >= 0) {
        auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            if (watch->TakeEvents()) {
                LookAgain();
            }
        });
    }
    worker = std::thread([this] { Work(); });
}

PresenceWatcher::~PresenceWatcher() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void PresenceWatcher::LookAgain() {
    {
        const std::lock_guard lock(mutex);
        lookRequested = true;
    }
    wake.notify_all();
}

void PresenceWatcher::Work() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        // Cleared before the look, so a request made while Look runs ends the following wait at
        // once and causes another look.
        lookRequested = false;
        lock.unlock();
        const KeypadPresence looked = watch->Look();
        // Delivered on the window's thread, and dropped if the watcher is gone by then.
        QMetaObject::invokeMethod(
            this, [this, looked] { Take(looked); }, Qt::QueuedConnection);
        lock.lock();
        const auto called = [this] { return stopping || lookRequested; };
        // A zero interval means no polling: the worker then waits only for a request or the stop.
        if (pollInterval.count() > 0) {
            wake.wait_for(lock, pollInterval, called);
        } else {
            wake.wait(lock, called);
        }
    }
}

void PresenceWatcher::Take(KeypadPresence looked) {
    // Only a change is signalled; the first result always is, since presence starts empty.
    if (presence == looked) {
        return;
    }
    presence = looked;
    Q_EMIT PresenceChanged();
}

} // namespace r27
