#include "model/HexNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace r27 {
namespace {

struct HexCase {
    std::string text;
    std::uint32_t value;
};

const HexCase HexCases[] = {
    {"", 0},
    {"  ", 0},
    {"G1", 0},
    {"1G", 0x1},
    {"ff", 0xFF},
    {"Ab", 0xAB},
    {"5A", 0x5A},
    {" \t\r7f", 0x7F},
    {"+1f", 0x1F},
    {"-1", 0xFFFFFFFF},
    {"-0x10", 0xFFFFFFF0},
    {"0x1F", 0x1F},
    {"0X1f", 0x1F},
    {"0x", 0},
    {"0xg", 0},
    {"- 1", 0},
    {"+-1", 0},
    {"FFFFFFFF", 0xFFFFFFFF},
    {"100000000", 0xFFFFFFFF},
    {"-100000000", 0xFFFFFFFF},
    {"000000000000000000012", 0x12},
    {"AFF", 0xAFF},
    {"12\r", 0x12},
    {"\xC3\xA0", 0}, // a non-ASCII character (UTF-8 bytes) is no digit
};

TEST(ReadHexNumber, ReadsLikeAnUnsignedHexadecimalConversion) {
    for (const auto& c : HexCases) {
        EXPECT_EQ(ReadHexNumber(std::string_view(c.text)), c.value) << '"' << c.text << '"';
        const std::u16string wide(c.text.begin(), c.text.end());
        EXPECT_EQ(ReadHexNumber(std::u16string_view(wide)), c.value) << '"' << c.text << '"';
    }
}

TEST(ReadHexNumber, WideCharactersBeyondAsciiAreNoDigits) {
    EXPECT_EQ(ReadHexNumber(u"\u0131"), 0u);  // dotless i, low byte 0x31 = '1'
    EXPECT_EQ(ReadHexNumber(u"1\uFF10"), 1u); // full-width zero stops the number
    EXPECT_EQ(ReadHexNumber(u"\u00A01"), 0u); // no-break space is no blank
}

TEST(ReadHexByte, KeepsTheLowestByte) {
    EXPECT_EQ(ReadHexByte("AFF"), 0xFF); // a full custom-byte field with a digit typed in front
    EXPECT_EQ(ReadHexByte("F"), 0x0F);
    EXPECT_EQ(ReadHexByte(""), 0x00);
    EXPECT_EQ(ReadHexByte("-1"), 0xFF);
    EXPECT_EQ(ReadHexByte(u"\u00E0"), 0x00); // the one non-digit the typing filter lets through
}

} // namespace
} // namespace r27
