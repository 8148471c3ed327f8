#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "device/Protocol.h"
#include "model/DeviceConfiguration.h"

namespace r27 {

// What an emulated keypad remembers: its configuration memory and the settings it reports beside it.
struct KeypadState {
    DeviceImage memory;
    std::uint16_t eraseCount = 0;
    std::uint32_t serialNumber = 0x00002701;
    std::uint16_t firmwareVersion = 0x0100;
    bool locked = false;
    std::array<std::uint8_t, CustomByteCount> customBytes;
    std::uint8_t lockKeys = 0x00;
    MouseSettingsRecord pointingDevice = DefaultMouseSettingsRecord;
    // Whether the keypad is plugged in: an unplugged one is not on the bus, as if its cable were pulled.
    bool plugged = true;

    KeypadState(); // an erased keypad
    friend bool operator==(const KeypadState&, const KeypadState&) = default;
};

// The state file is text: "key value" lines, then "memory" and the 7936 bytes as 248 lines of 64
// hexadecimal digits. "plugged" may be left out (files from before it are of a plugged-in keypad). The reader
// accepts nothing else, so a damaged file is reported, never half-used.
std::string FormatKeypadState(const KeypadState& state);
std::optional<KeypadState> ParseKeypadState(std::string_view text, std::string& error);

// Reads the state file; a missing file is created holding an erased keypad.
std::optional<KeypadState> LoadOrCreateKeypadState(const std::filesystem::path& file, std::string& error);
// Writes a temporary file beside the state file and renames it over the state file, so that a reader
// never sees a half-written state.
bool SaveKeypadState(const std::filesystem::path& file, const KeypadState& state, std::string& error);

} // namespace r27
