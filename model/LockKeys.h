#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/TextLanguage.h"

namespace r27 {

// Entries of the FN1 and FN2 lock-key lists; the list position is what the lock-key byte carries. The
// first chooses no lock key (NoneEntryText); the others are the names of the lock keys, the same in every
// language.
inline constexpr std::size_t LockKeyEntryCount = 6;

// Which lock-key indicator signals layers FN1 and FN2. The keypad and the keytable file carry both in one
// byte: bits 0-3 for FN1, bits 4-7 for FN2, each the list position of its entry. A nibble of 6 to 15 has
// no entry, so its list shows no selection; it is kept as it came, so that a configuration read from a
// file or the keypad is written back unchanged, and each list decides only its own nibble.
struct LockKeySelection {
    std::uint8_t fn1 = 0; // 0 to 15
    std::uint8_t fn2 = 0;

    static LockKeySelection FromByte(std::uint8_t byte);
    std::uint8_t ToByte() const;

    friend bool operator==(const LockKeySelection& a, const LockKeySelection& b) {
        return a.ToByte() == b.ToByte();
    }
};

// The list position that shows a nibble; none for a nibble without an entry.
std::optional<int> LockKeyListPosition(std::uint8_t nibble);
// The entry text of a nibble in `language`; empty for a nibble without an entry.
std::string_view LockKeyName(std::uint8_t nibble, TextLanguage language);

} // namespace r27
