/*
 * Tests how a lock-key byte maps to the FN1 and FN2 selections. FromByte splits the byte into two
 * nibbles, FN1 from the low one, and ToByte rebuilds the same byte even when a nibble has no list
 * entry. LockKeyListPosition, LockKeyName and LockKeyText give the list position and the wording.
 * The second test sends all 256 byte values through save, open, comparison and equality against a
 * fresh state.
 */
#include "model/LockKeys.h"

#include <gtest/gtest.h>

#include "model/ConfigurationDiff.h"
#include "model/ConfigurationText.h"
#include "model/EditorFileState.h"
#include "model/KeytableFile.h"

namespace r27 {
namespace {

struct LockCase {
    std::uint8_t byte;
    std::optional<int> fn1; // the list positions shown
    std::optional<int> fn2;
    const char* text; // FN1 and FN2 as the sheet, show and diff word them
};

// Nibbles 0, 1, 2, 3 and 5 have list entries here; A, F and 6 have none, and such a nibble is
// worded with its hex digit.
const LockCase LockCases[] = {
    {0x00, 0, 0, "None / None"},
    {0x52, 2, 5, "Caps / Kana"},
    {0x31, 1, 3, "Num / Scroll"},
    {0x5A, std::nullopt, 5, "(no selection: A) / Kana"},
    {0xA5, 5, std::nullopt, "Kana / (no selection: A)"},
    {0xFF, std::nullopt, std::nullopt, "(no selection: F) / (no selection: F)"},
    {0x66, std::nullopt, std::nullopt, "(no selection: 6) / (no selection: 6)"},
};

std::string Worded(const LockKeySelection& selection) {
    return LockKeyText(selection.fn1, TextLanguage::English) + " / " +
           LockKeyText(selection.fn2, TextLanguage::English);
}

TEST(LockKeySelection, ShowsTheEntriesAndKeepsANibbleWithoutOne) {
    for (const auto& c : LockCases) {
        const auto selection = LockKeySelection::FromByte(c.byte);
        EXPECT_EQ(LockKeyListPosition(selection.fn1), c.fn1) << int(c.byte);
        EXPECT_EQ(LockKeyListPosition(selection.fn2), c.fn2) << int(c.byte);
        EXPECT_EQ(selection.ToByte(), c.byte) << int(c.byte);
        EXPECT_EQ(Worded(selection), c.text) << int(c.byte);
    }
    EXPECT_EQ(LockKeyName(4, TextLanguage::German), "Compose");
    EXPECT_EQ(LockKeyName(0, TextLanguage::German), "Keine");
    // Nibble 6 has an empty name, which is why 0x66 shows no selection.
    EXPECT_EQ(LockKeyName(6, TextLanguage::English), "");
    EXPECT_EQ(LockKeyText(0x0C, TextLanguage::German), "(keine Auswahl: C)");
}

// Every lock-key byte a file can hold opens, saves back unchanged, is equal only to itself, and is worded
// as its two lists show it.
TEST(LockKeySelection, EveryByteSurvivesOpenAndSaveAndComparesByItsBytes) {
    EditorFileState fresh;
    for (unsigned byte = 0; byte < 256; ++byte) {
        KeytableData data = fresh.BuildKeytable();
        data.lockKeyByte = static_cast<std::uint8_t>(byte);
        const auto read = ParseKeytable(SerializeKeytable(data));
        ASSERT_TRUE(read) << byte;
        EditorFileState opened = EditorFileState::FromKeytable(*read.content);
        EXPECT_EQ(opened.BuildKeytable().lockKeyByte, byte);

        // Only 0x00 matches a fresh state, so every other byte must both compare unequal and
        // produce differences.
        const bool sameAsFresh = byte == 0x00;
        EXPECT_EQ(CompareConfigurations(fresh, opened, TextLanguage::English).empty(), sameAsFresh) << byte;
        EXPECT_EQ(opened == fresh, sameAsFresh) << byte;
        for (const auto& difference : CompareConfigurations(fresh, opened, TextLanguage::English)) {
            // Each difference covers one nibble: layer 1 is FN1's low nibble, any other layer the
            // high one. For example, 0x5A gives A for layer 1 and 5 for FN2.
            const std::uint8_t nibble = difference.layer == 1 ? byte & 0x0F : byte >> 4;
            EXPECT_EQ(difference.after, nibble);
            EXPECT_EQ(difference.afterText, LockKeyText(nibble, TextLanguage::English));
        }
    }
}

} // namespace
} // namespace r27
