#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "device/emulator/EmulatorState.h"
#include "device/link/HidBackend.h"

namespace r27 {

// Plugs the emulated keypad kept in `file` in, or pulls it out, as a user does with a keypad's cable. It
// takes the file's lock as every program on the keypad does, so it waits for a command that has the keypad
// open (calling `waiting` once with its holder) and never loses what that command keeps; the file is checked
// first, so that a file that is refused gets no lock file. A missing file is created holding an erased
// keypad. False with the reason in error when the file is refused, damaged or cannot be written.
bool PlugEmulatedKeypad(const std::filesystem::path& file, bool plugged, std::string& error,
                        const WaitObserver& waiting = {});

// What `file` holds now, read without the lock: the file is only ever replaced whole, so this sees the state
// before or after a save, never half of one, and it never waits for a running command. A missing file
// holds an erased keypad that is plugged in, as the emulator would create it.
std::optional<KeypadState> PeekEmulatedKeypad(const std::filesystem::path& file, std::string& error);

} // namespace r27
