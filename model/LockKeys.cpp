#include "model/LockKeys.h"

namespace r27 {

LockKeySelection LockKeySelection::FromByte(std::uint8_t byte) {
    return {static_cast<std::uint8_t>(byte & 0x0Fu), static_cast<std::uint8_t>(byte >> 4)};
}

std::uint8_t LockKeySelection::ToByte() const {
    return static_cast<std::uint8_t>(((fn2 & 0x0Fu) << 4) | (fn1 & 0x0Fu));
}

std::optional<int> LockKeyListPosition(std::uint8_t nibble) {
    if (nibble < LockKeyEntries.size()) {
        return static_cast<int>(nibble);
    }
    return std::nullopt;
}

std::string_view LockKeyName(std::uint8_t nibble) {
    return nibble < LockKeyEntries.size() ? LockKeyEntries[nibble] : std::string_view{};
}

} // namespace r27
