#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/DeviceConfiguration.h"
#include "model/FileProblem.h"
#include "model/MouseSettings.h"

namespace r27 {

// A keytable file (*.r27) is UTF-16LE text without a byte-order mark, every line ended by one line feed,
// bytes as two upper-case hex digits each. A saved file has 255 lines:
//   0       FFFFFFFFFFFFFFFF                    (ignored when read)
//   1       the 16 custom bytes
//   2       the lock-key byte (LockKeySelection)
//   3       the 16-byte MouseSettingsRecord
//   4       00000000000000000000000000000000    (ignored when read)
//   5       FFFFFFFFFFFFFFFF                    (ignored when read)
//   6       00                                  (ignored when read)
//   7-254   the DeviceImage, 32 bytes a line
// Reading is lenient within that frame: a line may end in CR LF, lines starting with "#" are dropped and
// not counted, digits of either case and numbers in the form of ReadHexNumber are read, a line of odd
// length reads as if it began with "0", and the image may be split into lines of any length as long as
// they add up to exactly ImageSize bytes. Writing always ends lines with LF alone.

inline constexpr std::size_t CustomByteCount = 16;
inline constexpr std::size_t KeytableLineCount = 255;
inline constexpr std::size_t KeytableImageFirstLine = 7;
// Far above any keytable (a saved one is 32,518 bytes); a larger file is refused without being read whole.
inline constexpr std::size_t MaxKeytableFileSize = 1024 * 1024;

// Everything a keytable file holds, complete, as it is written.
struct KeytableData {
    std::array<std::uint8_t, CustomByteCount> customBytes{};
    std::uint8_t lockKeyByte = 0;
    MouseSettingsRecord mouse{};
    DeviceImage image{};
};

// What a file that was read provides. Lines 1 and 3 may be shorter than 16 bytes (or empty), so only the
// bytes they hold are given (at most 16); the image is always complete.
struct KeytableContent {
    std::vector<std::uint8_t> customBytes;
    std::uint8_t lockKeyByte = 0;
    std::vector<std::uint8_t> mouseBytes;
    DeviceImage image{};
};

// Either the content or, when the file is no keytable that can be applied as a whole, why not: in English
// (`error`) and as a kind for callers that word it themselves (`problem`).
struct KeytableReadResult {
    std::optional<KeytableContent> content;
    std::string error;
    FileProblem problem;

    explicit operator bool() const { return content.has_value(); }
};

// Turns a whole file's bytes into its content. Pure; any bytes at all are safe input. Refused: more than
// MaxKeytableFileSize bytes, an odd number of bytes (no UTF-16 text), more than 255 stored lines, and image
// lines that do not add up to exactly ImageSize bytes. The error names the reason, not the file.
KeytableReadResult ParseKeytable(std::span<const std::uint8_t> bytes);

// Why a file larger than MaxKeytableFileSize is refused, in English.
std::string KeytableTooLargeReason();

// The bytes of a saved file.
std::vector<std::uint8_t> SerializeKeytable(const KeytableData& data);

} // namespace r27
