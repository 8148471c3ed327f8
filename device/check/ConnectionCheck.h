#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "device/check/ConnectionReport.h"
#include "device/check/ConnectionVerdict.h"
#include "device/check/UsbDevices.h"

namespace r27 {

// The connection check (`r27ctl doctor`, and "Check connection..." in the editor): what stands between
// the user and the keypad, in the order a user would look, each check with what it found and, where
// something is wrong, what fixes it. It gathers the facts (udev's USB devices, the device nodes, udev's
// rules and logind's session records below a root folder, or the emulator's state file when the emulator
// is in use), decides the verdict from them alone, and words the report; it sends nothing to any device and
// reads only regular files, without waiting for any. Whether the keypad is there and ready is the window's
// status's own look, which the check only explains.

struct ConnectionCheckSetup {
    // Where "/" is: dev/, etc/, run/, usr/ and lib/ are read below it.
    std::filesystem::path root = "/";
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // Whose access is checked. For this process's user the system itself is asked, as the window's status
    // asks it; any other user (tests) is weighed from the node's rights alone.
    UserIdentity user;
    bool userIsThisProcess = false;
    // The logind session the user is in (XDG_SESSION_ID); empty when there is none.
    std::string sessionId;
    // The emulator's state file and fault (R27_EMULATOR, R27_EMULATOR_FAULT) when the emulator is in use.
    std::optional<std::filesystem::path> emulatorFile;
    std::string emulatorFault;
    // Where the USB devices come from; none: the machine's (CreateSystemUsbDevices).
    UsbDeviceSource* devices = nullptr;

    // The keypad of this build, this process's user and session, and the emulator if the environment
    // names one.
    static ConnectionCheckSetup FromEnvironment(std::filesystem::path root = "/");
};

ConnectionFacts GatherConnectionFacts(const ConnectionCheckSetup& setup);

ConnectionReport CheckConnection(const ConnectionCheckSetup& setup);

} // namespace r27
