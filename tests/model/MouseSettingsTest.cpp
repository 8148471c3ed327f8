/*
 * Tests that MouseSettings reads a settings record into its editable fields with ShowSettings and
 * writes them back with BuildSettings. The cases cover the default record, the mapping between
 * function codes and list positions, option bits, bytes that are always rewritten, numbers cut to
 * their lowest byte, and records shorter than a full one.
 */
#include "model/MouseSettings.h"

#include <gtest/gtest.h>

namespace r27 {
namespace {

TEST(MouseSettings, DefaultsBuildTheDefaultRecord) {
    MouseSettings settings;
    // Both fields are moved off their defaults first, so the checks below show that LoadDefaults
    // resets them.
    settings.options[5] = true;
    settings.function = 0;
    settings.LoadDefaults();
    EXPECT_EQ(settings.BuildSettings(), DefaultMouseSettingsRecord);
    EXPECT_EQ(settings.function, MouseFunctionOffPosition);
}

TEST(MouseSettings, FunctionCodesMapToListPositions) {
    struct Case {
        std::uint8_t code;
        int position;
        std::uint8_t builtBack;
    };
    // Codes 3 and 4 swap places in the list, and code 4 and every larger code tried (7, 255) land
    // on position 3 and are written back as 255, so an unknown code does not survive a round trip.
    const Case cases[] = {{0, 0, 0},   {1, 1, 1},   {2, 2, 2},    {3, 4, 3},
                          {4, 3, 255}, {7, 3, 255}, {255, 3, 255}};
    for (const auto& c : cases) {
        MouseSettings settings;
        MouseSettingsRecord record = DefaultMouseSettingsRecord;
        record[0] = c.code;
        settings.ShowSettings(record);
        EXPECT_EQ(settings.function, c.position) << int(c.code);
        EXPECT_EQ(settings.BuildSettings()[0], c.builtBack) << int(c.code);
    }
    EXPECT_EQ(MouseFunctionName(4, TextLanguage::English), "4 quadrant sensor (SLOW)");
    EXPECT_EQ(MouseFunctionName(4, TextLanguage::German), "Vier-Quadranten-Sensor (langsam)");
    EXPECT_EQ(MouseFunctionName(5, TextLanguage::German), "");
    EXPECT_EQ(MouseFunctionCode(std::nullopt), 0); // no list selection writes 0
}

TEST(MouseSettings, ShowThenBuildKeepsEveryByteButTheFixedOnes) {
    // Byte 0 is the unknown code 7, byte 1 is 0xA5 (bits 0, 2, 5 and 7 set), and byte 6 has all
    // eight bits set.
    const MouseSettingsRecord shown{7, 0xA5, 0, 255, 1, 2, 0xFF, 9, 10, 11, 12, 13, 14, 15, 16, 0x00};
    MouseSettings settings;
    settings.ShowSettings(shown);
    EXPECT_TRUE(settings.options[0]);
    EXPECT_TRUE(settings.options[2]); // bit 2 is Auto Center
    EXPECT_FALSE(settings.options[3]);
    EXPECT_EQ(settings.axisMaximum, 255);
    // Byte 0 comes back as 255, byte 6 keeps only its low four bits (0xFF becomes 0x0F), and byte
    // 15 is written as 0xFF whatever was shown.
    const MouseSettingsRecord built{255, 0xA5, 0, 255, 1, 2, 0x0F, 9, 10, 11, 12, 13, 14, 15, 16, 0xFF};
    EXPECT_EQ(settings.BuildSettings(), built);
}

TEST(MouseSettings, ShowingClearsBoxesThatTheRecordDoesNotSet) {
    MouseSettings settings;
    settings.options[5] = true; // Invert X checked by the user
    settings.ballisticOptions[3] = true;
    MouseSettingsRecord record = DefaultMouseSettingsRecord;
    record[1] = 0x08;
    settings.ShowSettings(record);
    // 0x08 sets only bit 3, so the Invert X box checked above is cleared.
    EXPECT_EQ(settings.options, (std::array<bool, 8>{false, false, false, true, false, false, false, false}));
    EXPECT_EQ(settings.ballisticOptions, (std::array<bool, 4>{}));
}

TEST(MouseSettings, NumberValuesAreStoredAsTheirLowestByte) {
    MouseSettings settings;
    settings.axisMinimum = 300;
    settings.axisMaximum = 999;
    settings.deadZoneZ = -1;
    settings.ballisticTable[7] = 256;
    const auto record = settings.BuildSettings();
    // 300 is 0x12C and 999 is 0x3E7, so 0x2C and 0xE7 remain; -1 becomes 0xFF, and 256 becomes
    // 0x00 in byte 14, where ballistic entry 7 is kept.
    EXPECT_EQ(record[2], 0x2C);
    EXPECT_EQ(record[3], 0xE7);
    EXPECT_EQ(record[5], 0xFF);
    EXPECT_EQ(record[14], 0x00);
}

TEST(MouseSettings, AShortRecordSetsOnlyTheSettingsItCovers) {
    MouseSettings settings;
    const std::uint8_t firstThree[] = {1, 0x80, 0x05};
    // Only bytes 0 to 2 are given, so every other byte keeps the value a fresh object builds by
    // default.
    settings.ShowSettings(firstThree);
    MouseSettingsRecord expected = DefaultMouseSettingsRecord;
    expected[0] = 1;
    expected[1] = 0x80;
    expected[2] = 0x05;
    EXPECT_EQ(settings.BuildSettings(), expected);

    // An empty span leaves every setting as it was.
    settings.ShowSettings({});
    EXPECT_EQ(settings.BuildSettings(), expected);
}

} // namespace
} // namespace r27
