#include "model/LockKeys.h"

#include <gtest/gtest.h>

namespace r27 {
namespace {

struct LockCase {
    std::uint8_t byte;
    std::optional<int> fn1;
    std::optional<int> fn2;
    std::uint8_t builtBack;
};

const LockCase LockCases[] = {
    {0x00, 0, 0, 0x00},
    {0x52, 2, 5, 0x52},            // Caps for FN1, Kana for FN2
    {0x31, 1, 3, 0x31},            // Num, Scroll
    {0x5A, std::nullopt, 5, 0xFF}, // FN1 without selection makes the whole byte FF
    {0xA5, 5, std::nullopt, 0xF5}, // only FN2 without selection: high nibble F
    {0xFF, std::nullopt, std::nullopt, 0xFF},
    {0x66, std::nullopt, std::nullopt, 0xFF},
};

TEST(LockKeySelection, FromByteAndBack) {
    for (const auto& c : LockCases) {
        const auto selection = LockKeySelection::FromByte(c.byte);
        EXPECT_EQ(selection.fn1, c.fn1) << int(c.byte);
        EXPECT_EQ(selection.fn2, c.fn2) << int(c.byte);
        EXPECT_EQ(selection.ToByte(), c.builtBack) << int(c.byte);
    }
}

TEST(LockKeySelection, NamesTheListEntries) {
    EXPECT_EQ(LockKeyName(0), "None");
    EXPECT_EQ(LockKeyName(4), "Composa");
    EXPECT_EQ(LockKeyName(5), "Kana");
    EXPECT_EQ(LockKeyName(6), "");
    EXPECT_EQ(LockKeyName(std::nullopt), "");
    EXPECT_EQ((LockKeySelection{7, 1}).ToByte(), 0xFF); // a position outside the list counts as none
}

} // namespace
} // namespace r27
