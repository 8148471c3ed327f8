#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace r27 {

// Entries of the FN1 and FN2 lock-key lists; the list position is what the lock-key byte carries.
inline constexpr std::array<std::string_view, 6> LockKeyEntries{"None",   "Num",     "Caps",
                                                                "Scroll", "Composa", "Kana"};

// Which lock-key indicator signals layers FN1 and FN2, as the two lists of the custom page hold it: a list
// position, or none when the list has no selection. The keypad and the keytable file carry both in one
// byte: bits 0-3 the FN1 position, bits 4-7 the FN2 position.
struct LockKeySelection {
    std::optional<int> fn1 = 0;
    std::optional<int> fn2 = 0;

    // A nibble of 6 to 15 has no list entry and leaves that list without a selection.
    static LockKeySelection FromByte(std::uint8_t byte);
    // A list without a selection (or with a position outside the list) counts as -1, so the byte is 0xFF
    // when FN1 has none and 0xF0 | FN1 when only FN2 has none.
    std::uint8_t ToByte() const;

    friend bool operator==(const LockKeySelection&, const LockKeySelection&) = default;
};

// The entry text of a list position; empty for none or a position outside the list.
std::string_view LockKeyName(std::optional<int> position);

} // namespace r27
