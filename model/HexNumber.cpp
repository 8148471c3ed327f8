/*
 * Parses hex numbers the same way for narrow and UTF-16 text, through one template that reads code
 * units one at a time.
 */
#include "model/HexNumber.h"

#include <cstddef>
#include <type_traits>

namespace r27 {
namespace {

constexpr int NoDigit = -1;

int HexDigitValue(char32_t ch) {
    if (ch >= U'0' && ch <= U'9') {
        return static_cast<int>(ch - U'0');
    }
    if (ch >= U'a' && ch <= U'f') {
        return static_cast<int>(ch - U'a') + 10;
    }
    if (ch >= U'A' && ch <= U'F') {
        return static_cast<int>(ch - U'A') + 10;
    }
    return NoDigit;
}

bool IsBlank(char32_t ch) {
    return ch == U' ' || (ch >= U'\t' && ch <= U'\r');
}

template <typename Char>
std::uint32_t ReadHex(std::basic_string_view<Char> text) {
    // Characters are compared as unsigned code units, so that a byte above 0x7F in a narrow string can
    // never pass for an ASCII digit through sign extension.
    const auto at = [&](std::size_t i) -> char32_t {
        using Unit = std::make_unsigned_t<Char>;
        // Past the end a NUL is returned, so the lookahead two places ahead in the prefix check
        // needs no bounds test.
        return i < text.size() ? static_cast<char32_t>(static_cast<Unit>(text[i])) : U'\0';
    };
    std::size_t i = 0;
    while (i < text.size() && IsBlank(at(i))) {
        ++i;
    }
    bool negative = false;
    if (at(i) == U'+' || at(i) == U'-') {
        negative = at(i) == U'-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows, so "0x" alone reads its 0 and stops at
    // the x.
    if (at(i) == U'0' && (at(i + 1) == U'x' || at(i + 1) == U'X') && HexDigitValue(at(i + 2)) != NoDigit) {
        i += 2;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(at(i));
        if (digit == NoDigit) {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Because this is checked after each digit, the value stays below 2^36 and cannot overflow
        // 64 bits. Saturation returns before the sign is applied.
        if (value > 0xFFFFFFFFu) {
            return 0xFFFFFFFFu;
        }
    }
    auto result = static_cast<std::uint32_t>(value);
    // "-1" gives 0 - 1 = 0xFFFFFFFF in unsigned arithmetic.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

} // namespace

std::uint32_t ReadHexNumber(std::u16string_view text) {
    return ReadHex(text);
}

std::uint32_t ReadHexNumber(std::string_view text) {
    return ReadHex(text);
}

} // namespace r27
