#pragma once

#include "device/link/HidBackend.h"

namespace r27 {

// What a keypad command would find, as the window's status shows it before one is run.
enum class KeypadPresence {
    NoKeypad,
    Ready,
    // A keypad is there, but it cannot be opened for reading and writing (on Linux mostly: no udev rule).
    NoAccess,
};

// Learns the presence from the enumeration and the access rights alone: nothing is opened, so nothing
// reaches a device. A keypad counts as CHidDevice::Open counts one (its six interfaces, by their names),
// and the configuration interface that a command would talk to decides whether it is ready.
KeypadPresence LearnKeypadPresence(HidBackend& backend);

} // namespace r27
