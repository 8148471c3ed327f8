#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "device/link/Protocol.h"
#include "files/RegularFile.h"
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

// Whether `file` may be the state file, found as a save would find it, without creating anything: the user's
// own regular file (or a link of the user's to one), or a name where none lies yet. Empty when it may,
// otherwise the reason, naming the file.
std::string CheckKeypadStateFile(const std::filesystem::path& file);

// Reads the state file; a missing file is created holding an erased keypad. `read`, when given, receives
// the fingerprint of the file read (or created).
std::optional<KeypadState> LoadOrCreateKeypadState(const std::filesystem::path& file, std::string& error,
                                                   FileSnapshot* read = nullptr);
// Writes a temporary file beside the state file and renames it over the state file, so that a reader never
// sees a half-written state; only a file of the user's own is replaced. With `fingerprint`, only while the
// file is still the one it names (one that another program changed meanwhile is refused and kept), and it
// then receives the fingerprint of the file written.
bool SaveKeypadState(const std::filesystem::path& file, const KeypadState& state, std::string& error,
                     FileSnapshot* fingerprint = nullptr);

} // namespace r27
