#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/link/CHidDevice.h"
#include "device/link/HidBackend.h"

namespace r27 {

// What a keypad command would find, as the window's status shows it before one is run.
enum class KeypadPresence {
    NoKeypad,
    Ready,
    // A keypad is there, but it cannot be used: it cannot be opened for reading and writing (on Linux mostly:
    // no udev rule), or not all of its interfaces can be reached.
    NoAccess,
};

// Whether the interface at a path may be opened for reading and writing, asked without opening it.
using AccessQuestion = std::function<HidOpenError(const std::string& path)>;

// What one look at the system found of the keypad, and what it makes of it.
struct KeypadSighting {
    // Something with the keypad's ids is there, whole or not.
    bool found = false;
    // The path of each of the six interfaces, in slot order; empty for one that was not found. With two
    // keypads, the one enumerated last, which a command would talk to.
    std::array<std::string, InterfaceSlotCount> paths;
    // Whether the configuration interface may be opened; none when it was not found.
    std::optional<HidOpenError> access;
    KeypadPresence presence = KeypadPresence::NoKeypad;

    bool Complete() const;
};

// The one rule of the keypad's presence, which the window's status and the connection check both take, so
// that they cannot disagree. A keypad counts as CHidDevice::Open counts one (its six interfaces, by their
// names), and the configuration interface that a command would talk to decides whether it is ready. A
// keypad that is there but lacks an interface, or whose configuration interface may not be opened, has no
// access. `deviceSeen`: the keypad's USB device is known to be there even if none of its interfaces is.
// Nothing is opened, so nothing reaches a device.
KeypadSighting SightKeypad(const std::vector<HidInterfaceInfo>& interfaces, bool deviceSeen,
                           const AccessQuestion& access);

// The presence from a backend's enumeration and access rights.
KeypadPresence LearnKeypadPresence(HidBackend& backend);

} // namespace r27
