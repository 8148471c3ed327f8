#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace r27 {

// One row of the key vocabulary. Texts are UTF-8 and are the system's own: they are shown as they stand
// in both languages, odd spellings included.
struct KeyUsageEntry {
    std::uint16_t usage;          // key or function number; 0xFFFF only in row 0 ("None")
    std::string_view description; // long name, shown in the selection lists
    std::uint32_t keyStroke;      // bits 0-15: scan code as keyboard messages report it (0x100 = extended),
                                  // 0 when none; bits 16-31: virtual-key number, read by nothing
    std::string_view label;       // short name for key and macro-step buttons; may be empty
};

struct ModifierName {
    std::uint16_t usage;
    std::string_view text;
};

using KeyTableView = std::span<const KeyUsageEntry>;

extern const std::array<KeyUsageEntry, 288> KeyUsageTable;
extern const std::array<KeyUsageEntry, 216> MacroKeyTable;
extern const std::array<ModifierName, 8> ModifierNameTable;

inline constexpr std::size_t NoneRow = 0;

constexpr std::uint16_t ScanCodeOf(const KeyUsageEntry& entry) {
    return static_cast<std::uint16_t>(entry.keyStroke & 0xFFFF);
}

// Index of the first row whose usage equals `usage` in all 16 bits.
std::optional<std::size_t> FindRowByUsage(KeyTableView table, std::uint16_t usage);
// Index of the first row whose scan code equals `scanCode`; row 0 ("None") when no row has it.
std::size_t FindRowByScanCode(KeyTableView table, std::uint16_t scanCode);
// Row of ModifierNameTable whose usage equals `usage`.
std::optional<std::size_t> FindModifierRow(std::uint16_t usage);
// Text of the ModifierNameTable row whose usage equals `usage`.
std::optional<std::string_view> FindModifierName(std::uint16_t usage);

} // namespace r27
