#pragma once

#include <memory>
#include <string>

#include "device/HidBackend.h"

namespace r27 {

// The transport the editor and r27ctl talk to: the keypad emulator when R27_EMULATOR names a state file
// (with the fault of R27_EMULATOR_FAULT, if any), the HID devices of the machine otherwise. Returns null
// with a message in error when the state file or the fault cannot be used.
std::unique_ptr<HidBackend> CreateBackendFromEnvironment(std::string& error);

} // namespace r27
