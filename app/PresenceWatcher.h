#pragma once

#include "device/link/KeypadPresence.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace r27 {

class PresenceWatch;

// Keeps the keypad's presence up to date for the window: a worker thread looks whenever the watch's event
// descriptor (through a QSocketNotifier) or its poll interval calls for it, so the window's thread never
// waits for an enumeration or a file. A change arrives on the window's thread as PresenceChanged.
class PresenceWatcher : public QObject {
    Q_OBJECT
public:
    explicit PresenceWatcher(std::unique_ptr<PresenceWatch> watch, QObject* parent = nullptr);
    // Waits for a look that is under way.
    ~PresenceWatcher() override;

    // None until the first look has come back.
    std::optional<KeypadPresence> Presence() const { return presence; }
    PresenceWatch& Watch() const { return *watch; }
    // Asks for a look now, e.g. after the connection check.
    void LookAgain();

Q_SIGNALS:
    void PresenceChanged();

private:
    void Work();
    void Take(KeypadPresence looked);

    std::unique_ptr<PresenceWatch> watch;
    const std::chrono::milliseconds pollInterval;
    std::optional<KeypadPresence> presence;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool lookRequested = false;
    // Last, so that it starts once everything it uses is there.
    std::thread worker;
};

} // namespace r27
