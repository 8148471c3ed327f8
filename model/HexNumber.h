#pragma once

#include <cstdint>
#include <string_view>

namespace r27 {

// The one rule by which keytable lines and custom-byte field texts are read as numbers: leading blanks
// (space, tab, line feed, vertical tab, form feed, carriage return), then an optional "+" or "-", then an
// optional "0x" or "0X" prefix, then hexadecimal digits of either case up to the first character that is
// none. No digits read 0; a value of more than 32 bits reads 0xFFFFFFFF whatever the sign; a "-" negates
// the value modulo 2^32, so "-1" reads 0xFFFFFFFF.
std::uint32_t ReadHexNumber(std::u16string_view text);
std::uint32_t ReadHexNumber(std::string_view text);

// The lowest byte of ReadHexNumber: how a custom-byte field and a pair of digits become one byte.
inline std::uint8_t ReadHexByte(std::u16string_view text) {
    return static_cast<std::uint8_t>(ReadHexNumber(text) & 0xFF);
}
inline std::uint8_t ReadHexByte(std::string_view text) {
    return static_cast<std::uint8_t>(ReadHexNumber(text) & 0xFF);
}

} // namespace r27
