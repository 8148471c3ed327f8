/*
 * Splits the lock-key byte into its FN1 and FN2 nibbles and joins them again, and maps a nibble to
 * its list position and entry name.
 */
#include "model/LockKeys.h"

#include <array>

namespace r27 {
namespace {

constexpr std::array<std::string_view, LockKeyEntryCount> LockKeyNames{"",       "Num",     "Caps",
                                                                       "Scroll", "Compose", "Kana"};

} // namespace

LockKeySelection LockKeySelection::FromByte(std::uint8_t byte) {
    // The low nibble is FN1 and the high nibble is FN2. For example, 0x23 gives fn1 3 (Scroll) and
    // fn2 2 (Caps).
    return {static_cast<std::uint8_t>(byte & 0x0Fu), static_cast<std::uint8_t>(byte >> 4)};
}

std::uint8_t LockKeySelection::ToByte() const {
    return static_cast<std::uint8_t>(((fn2 & 0x0Fu) << 4) | (fn1 & 0x0Fu));
}

std::optional<int> LockKeyListPosition(std::uint8_t nibble) {
    if (nibble < LockKeyEntryCount) {
        return static_cast<int>(nibble);
    }
    return std::nullopt;
}

std::string_view LockKeyName(std::uint8_t nibble, TextLanguage language) {
    // Nibble 0's text depends on the language, so the empty table entry at position 0 is never
    // returned.
    if (nibble == 0) {
        return NoneEntryText(language);
    }
    return nibble < LockKeyEntryCount ? LockKeyNames[nibble] : std::string_view{};
}

} // namespace r27
