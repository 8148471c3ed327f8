/*
 * Wraps a udev netlink monitor that is filtered to hidraw nodes and to USB devices. Start returns
 * nothing when udev is not running or any setup call fails. Descriptor hands out the monitor's
 * socket for a caller's wait, and TakeEvents drains whatever is queued. The monitor and its
 * context live together and are released together in the destructor.
 */
#include "device/watch/HidrawEventMonitor.h"

#include <libudev.h>

#include "device/check/UdevRules.h"

namespace r27 {

std::unique_ptr<HidrawEventMonitor> HidrawEventMonitor::Start() {
    if (!UdevRunning("/")) {
        return nullptr;
    }
    udev* context = udev_new();
    if (context == nullptr) {
        return nullptr;
    }
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    // A failing step releases the monitor, if one was made, and the context before giving up.
    if (monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        if (monitor != nullptr) {
            udev_monitor_unref(monitor);
        }
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<HidrawEventMonitor>(new HidrawEventMonitor(context, monitor));
}

HidrawEventMonitor::~HidrawEventMonitor() {
    // The monitor is released before the context it was created from.
    udev_monitor_unref(monitor);
    udev_unref(context);
}

int HidrawEventMonitor::Descriptor() const {
    return udev_monitor_get_fd(monitor);
}

bool HidrawEventMonitor::TakeEvents() {
    // The monitor's socket does not block, so this ends when nothing more is waiting; what a flood leaves
    // keeps the descriptor readable for the next call.
    constexpr int MaxEventsAtOnce = 256;
    bool any = false;
    // For example, with 300 events queued, one call takes 256 and returns true, and the other 44
    // keep the descriptor readable.
    for (int i = 0; i < MaxEventsAtOnce; ++i) {
        udev_device* device = udev_monitor_receive_device(monitor);
        if (device == nullptr) {
            break;
        }
        // Each device is released at once: only whether anything arrived is reported, not which
        // device it was.
        udev_device_unref(device);
        any = true;
    }
    return any;
}

} // namespace r27
