#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/link/HidBackend.h"

namespace r27 {

// The transport the editor and r27ctl talk to: the keypad emulator when R27_EMULATOR names a state file
// (with the fault of R27_EMULATOR_FAULT, if any, and each report delayed by R27_EMULATOR_LATENCY_MS), the
// HID devices of the machine otherwise. Returns null with a message in error when the state file, the
// fault or the latency cannot be used. `waiting` becomes the backend's wait observer (see HidBackend), set
// before the emulator first reads its state file.
std::unique_ptr<HidBackend> CreateBackendFromEnvironment(std::string& error, WaitObserver waiting = {});

// R27_EMULATOR_LATENCY_MS: whole milliseconds from 0 to 1000 per report and direction; empty is 0.
std::optional<std::chrono::milliseconds> ParseEmulatorLatency(std::string_view text, std::string& error);

} // namespace r27
