#pragma once

#include <memory>

struct udev;
struct udev_monitor;

namespace r27 {

// udev's announcements of hidraw nodes and USB devices that come, go or change (a USB device, for a keypad
// whose hidraw nodes never come), through a descriptor that becomes readable when one is waiting, so that a
// caller can wait on it with the rest of its events. Announcements come after udev has applied its rules,
// so a node's rights are final by then.
class HidrawEventMonitor {
public:
    // None where udev is not running (nothing would be announced) or the monitor cannot be set up.
    static std::unique_ptr<HidrawEventMonitor> Start();
    ~HidrawEventMonitor();
    HidrawEventMonitor(const HidrawEventMonitor&) = delete;
    HidrawEventMonitor& operator=(const HidrawEventMonitor&) = delete;

    int Descriptor() const;
    // Takes every announcement waiting, without waiting for more; true when there was one.
    bool TakeEvents();

private:
    HidrawEventMonitor(udev* context, udev_monitor* monitor) : context(context), monitor(monitor) {}
    udev* context;
    udev_monitor* monitor;
};

} // namespace r27
