#include "model/LockKeys.h"

namespace r27 {
namespace {

bool IsListPosition(std::optional<int> position) {
    return position && *position >= 0 && static_cast<std::size_t>(*position) < LockKeyEntries.size();
}

std::optional<int> PositionOfNibble(unsigned nibble) {
    if (nibble < LockKeyEntries.size()) {
        return static_cast<int>(nibble);
    }
    return std::nullopt;
}

std::uint32_t ByteValue(std::optional<int> position) {
    return IsListPosition(position) ? static_cast<std::uint32_t>(*position) : 0xFFFFFFFFu;
}

} // namespace

LockKeySelection LockKeySelection::FromByte(std::uint8_t byte) {
    return {PositionOfNibble(byte & 0x0Fu), PositionOfNibble(byte >> 4)};
}

std::uint8_t LockKeySelection::ToByte() const {
    return static_cast<std::uint8_t>(((ByteValue(fn2) << 4) | ByteValue(fn1)) & 0xFFu);
}

std::string_view LockKeyName(std::optional<int> position) {
    return IsListPosition(position) ? LockKeyEntries[static_cast<std::size_t>(*position)]
                                    : std::string_view{};
}

} // namespace r27
