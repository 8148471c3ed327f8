#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "device/check/ConnectionCheck.h"
#include "device/link/KeypadPresence.h"

namespace r27 {

// How the editor keeps learning whether the keypad is there, without sending it anything: a look that may
// take a while and runs on a worker thread, and what calls for the next look (a descriptor that becomes
// readable when devices come or go, or a time). The window knows only this, not how presence is learned.
// Look is called on one worker thread, Check on another; everything else on the window's thread. An
// implementation keeps what the three use apart.
class PresenceWatch {
public:
    virtual ~PresenceWatch() = default;

    virtual KeypadPresence Look() = 0;
    // How long to wait for the next look when no event calls for one; zero: only events do.
    virtual std::chrono::milliseconds PollInterval() const = 0;
    // Readable when a device may have come or gone; -1 when there is none and the watch polls.
    virtual int EventDescriptor() const { return -1; }
    // Takes what made the descriptor readable; true when it is worth a new look.
    virtual bool TakeEvents() { return false; }
    // The state file of the emulated keypad; empty for the machine's own devices.
    virtual std::filesystem::path EmulatorFile() const { return {}; }
    // The connection check of what is watched, which explains what Look finds. It may take a moment, so
    // it runs beside the window, and beside Look.
    virtual ConnectionReport Check() = 0;
};

// The machine's USB devices, watched through udev's announcements where udev runs and looked at every two
// seconds where it does not; or, when R27_EMULATOR names a state file, the emulated keypad in that file.
// Either way a look is the connection check's own, so the status and the check cannot disagree.
std::unique_ptr<PresenceWatch> CreatePresenceWatchFromEnvironment();

class HidrawEventMonitor;

// The machine's HID devices, looked at when `monitor` announces a change, or every two seconds without one
// (where udev does not run).
std::unique_ptr<PresenceWatch> CreateDevicePresenceWatch(std::unique_ptr<HidrawEventMonitor> monitor);

// The emulated keypad kept in stateFile, with the fault of R27_EMULATOR_FAULT's form: its file is read
// every half second, without its lock, so a running command is neither waited for nor disturbed.
std::unique_ptr<PresenceWatch> CreateEmulatorPresenceWatch(std::filesystem::path stateFile,
                                                           std::string fault);

} // namespace r27
