/*
 * Pins the contents of KeyUsageTable and MacroKeyTable and the lookups over them. Both tables
 * start with the "None" row of usage 0xFFFF, after which usages rise strictly. Given that ascent,
 * the anchor rows and the scan-code count fix every row. Texts, scan codes and the rows where the
 * macro table differs are compared exactly, so any edit to a table shows up here. FindRowByUsage,
 * FindRowByScanCode and the modifier lookups are checked on hits, misses and edge values.
 */
#include "model/KeyUsageTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace r27 {
namespace {

// Builds runs of spaces so the padded descriptions below state their width as a count rather than
// as a literal run of blanks.
std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

// The EXPECT reports a missing usage, and value_or(NoneRow) then returns the None row, so the test
// goes on instead of throwing.
const KeyUsageEntry& KeyRow(std::uint16_t usage) {
    const auto row = FindRowByUsage(KeyUsageTable, usage);
    EXPECT_TRUE(row.has_value()) << std::hex << usage;
    return KeyUsageTable[row.value_or(NoneRow)];
}

// Gives each table the name used in SCOPED_TRACE and its expected last description, so BothTables
// can drive the shared checks.
struct TableFacts {
    const char* name;
    KeyTableView table;
    std::string_view lastDescription;
};

const TableFacts BothTables[] = {
    {"KeyUsageTable", KeyUsageTable, "Mouse Button 8"},
    {"MacroKeyTable", MacroKeyTable, "Keyboard RightGUI (Windows/Command)"},
};

TEST(KeyTables, StartWithNoneThenAscendStrictly) {
    for (const auto& facts : BothTables) {
        SCOPED_TRACE(facts.name);
        const auto& none = facts.table.front();
        EXPECT_EQ(none.usage, 0xFFFF);
        EXPECT_EQ(none.description, "None");
        EXPECT_EQ(none.label, "");
        EXPECT_EQ(none.keyStroke, 0u);
        // The loop starts at row 2 because row 0 holds 0xFFFF, which is higher than any usage
        // after it. ASSERT_LT stops at the first fault instead of reporting every later row.
        for (std::size_t row = 2; row < facts.table.size(); ++row) {
            ASSERT_LT(facts.table[row - 1].usage, facts.table[row].usage) << "row " << row;
        }
        // The last description pins where each table ends. MacroKeyTable stops at the right GUI
        // row (0xE7, row 215, as FindRowByUsage below expects), while KeyUsageTable runs on to the
        // mouse buttons.
        EXPECT_EQ(facts.table.back().description, facts.lastDescription);
    }
}

// Together with the strict ascent these pin every usage: each range between two anchors has no room for
// a gap or a stray row.
TEST(KeyUsageTable, RangesStartAndEndAtTheirRows) {
    // Between two anchors, equal steps in row and usage leave no gap: rows 1 and 161 hold 0x04 and
    // 0xA4, which is 160 rows for 160 usages. Where the usage jumps between neighbouring rows, as
    // from 0xA4 at 161 to 0xB0 at 162, the usages in between have no row.
    const struct {
        std::size_t row;
        std::uint16_t usage;
    } anchors[] = {
        {1, 0x04},    {161, 0xA4},  {162, 0xB0},  {207, 0xDD},  {208, 0xE0},  {215, 0xE7},
        {216, 0xE8},  {239, 0xFF},  {240, 0x100}, {271, 0x11F}, {272, 0x300}, {275, 0x303},
        {276, 0x305}, {277, 0x306}, {278, 0x309}, {279, 0x30A}, {280, 0x310}, {287, 0x317},
    };
    for (const auto& anchor : anchors) {
        EXPECT_EQ(KeyUsageTable[anchor.row].usage, anchor.usage) << "row " << anchor.row;
    }
}

TEST(KeyTables, ScanCodesAreUniqueAndOnlyWhereAVirtualKeyIsNoted) {
    for (const auto& facts : BothTables) {
        SCOPED_TRACE(facts.name);
        std::set<std::uint16_t> seen;
        for (const auto& entry : facts.table) {
            const auto scan = ScanCodeOf(entry);
            // A scan code of 0 means the row has none, and then the whole keyStroke must be 0.
            // Otherwise its upper 16 bits, which the test name calls the virtual key, must be set.
            if (scan == 0) {
                EXPECT_EQ(entry.keyStroke, 0u) << std::hex << entry.usage;
                continue;
            }
            EXPECT_NE(entry.keyStroke >> 16, 0u) << std::hex << entry.usage;
            EXPECT_TRUE(seen.insert(scan).second) << "scan code shared: " << std::hex << scan;
        }
        // Each table holds 105 scan codes, matching the 105 pairs listed in
        // ScanCodesMatchTheirKeys.
        EXPECT_EQ(seen.size(), 105u);
    }
}

TEST(KeyUsageTable, ScanCodesMatchTheirKeys) {
    // Usage 0x32 is left out of this list, so together with the count check below it must have no
    // scan code. Scan codes above 0xFF, such as 0x152, are compared whole.
    const struct {
        std::uint16_t usage;
        std::uint16_t scan;
    } expected[] = {{0x04, 0x1E},  {0x05, 0x30},  {0x06, 0x2E},  {0x07, 0x20},  {0x08, 0x12},  {0x09, 0x21},
                    {0x0A, 0x22},  {0x0B, 0x23},  {0x0C, 0x17},  {0x0D, 0x24},  {0x0E, 0x25},  {0x0F, 0x26},
                    {0x10, 0x32},  {0x11, 0x31},  {0x12, 0x18},  {0x13, 0x19},  {0x14, 0x10},  {0x15, 0x13},
                    {0x16, 0x1F},  {0x17, 0x14},  {0x18, 0x16},  {0x19, 0x2F},  {0x1A, 0x11},  {0x1B, 0x2D},
                    {0x1C, 0x15},  {0x1D, 0x2C},  {0x1E, 0x02},  {0x1F, 0x03},  {0x20, 0x04},  {0x21, 0x05},
                    {0x22, 0x06},  {0x23, 0x07},  {0x24, 0x08},  {0x25, 0x09},  {0x26, 0x0A},  {0x27, 0x0B},
                    {0x28, 0x1C},  {0x29, 0x01},  {0x2A, 0x0E},  {0x2B, 0x0F},  {0x2C, 0x39},  {0x2D, 0x0C},
                    {0x2E, 0x0D},  {0x2F, 0x1A},  {0x30, 0x1B},  {0x31, 0x2B},  {0x33, 0x27},  {0x34, 0x28},
                    {0x35, 0x29},  {0x36, 0x33},  {0x37, 0x34},  {0x38, 0x35},  {0x39, 0x3A},  {0x3A, 0x3B},
                    {0x3B, 0x3C},  {0x3C, 0x3D},  {0x3D, 0x3E},  {0x3E, 0x3F},  {0x3F, 0x40},  {0x40, 0x41},
                    {0x41, 0x42},  {0x42, 0x43},  {0x43, 0x44},  {0x44, 0x57},  {0x45, 0x58},  {0x46, 0x54},
                    {0x47, 0x46},  {0x48, 0x45},  {0x49, 0x152}, {0x4A, 0x147}, {0x4B, 0x149}, {0x4C, 0x153},
                    {0x4D, 0x14F}, {0x4E, 0x151}, {0x4F, 0x14D}, {0x50, 0x14B}, {0x51, 0x150}, {0x52, 0x148},
                    {0x53, 0x145}, {0x54, 0x135}, {0x55, 0x37},  {0x56, 0x4A},  {0x57, 0x4E},  {0x58, 0x11C},
                    {0x59, 0x4F},  {0x5A, 0x50},  {0x5B, 0x51},  {0x5C, 0x4B},  {0x5D, 0x4C},  {0x5E, 0x4D},
                    {0x5F, 0x47},  {0x60, 0x48},  {0x61, 0x49},  {0x62, 0x52},  {0x63, 0x53},  {0x64, 0x56},
                    {0x65, 0x15D}, {0xE0, 0x1D},  {0xE1, 0x2A},  {0xE2, 0x38},  {0xE3, 0x15B}, {0xE4, 0x11D},
                    {0xE5, 0x36},  {0xE6, 0x138}, {0xE7, 0x15C}};
    std::size_t rowsWithScanCode = 0;
    for (const auto& entry : KeyUsageTable) {
        rowsWithScanCode += ScanCodeOf(entry) != 0 ? 1 : 0;
    }
    // Counting over the whole table ties it to the list: a scan code on any row the list leaves
    // out makes the count differ.
    ASSERT_EQ(rowsWithScanCode, std::size(expected));
    for (const auto& key : expected) {
        EXPECT_EQ(ScanCodeOf(KeyRow(key.usage)), key.scan) << std::hex << key.usage;
    }
    // These are two spot checks of the upper 16 bits of keyStroke, which the earlier test only
    // requires to be non-zero.
    EXPECT_EQ(KeyRow(0x04).keyStroke >> 16, 0x41u);
    EXPECT_EQ(KeyRow(0x3A).keyStroke >> 16, 0x70u);
}

struct TextCase {
    std::uint16_t usage;
    std::string label;
    std::string description;
};

TEST(KeyUsageTable, TextsWithOddCharactersAndBlanksAreExact) {
    // Texts are compared byte for byte, so trailing blanks, as after "(non US) # and ~" and
    // "(Menu)", and the padding built with Blanks all count.
    const TextCase cases[] = {
        {0x1F, "2", "Keyboard 2 and @ - German: 2 and \""},
        {0x20, "3", "Keyboard 3 and # - German: 3 and \u00A7"},
        {0x2D, "-", "Keyboard - and _ - German: \u00DF and ?"},
        {0x2E, "=", "Keyboard = and + - German: \u00B4 and \u0060"},
        {0x31, "\\", "Keyboard \\ and | - German: # and \\"},
        {0x32, "#2", "Keyboard (non US) # and ~ "},
        {0x34, "\"", "Keyboard ' and \" - German: \u00E4 and \u00C4"},
        {0x35, "\u0060", "Keyboard \u0060 and ~ - German: ^ and \u00B0"},
        {0x36, ",", "Keyboard , and < - German: , and ;"},
        {0x37, ".", "Keyboard . and > - German: . and :"},
        {0x46, "PrtScr", "Keyboard Print Screen (Mac: F13)"},
        {0x64, "\\", "Keyboard non US \\ and | German: < and >"},
        {0x65, "App", "Keyboard Application (Menu) "},
        {0x84, "LockScroll", "Keyboard Locking Scroll Lock"},
        {0x8F, "Intl9", "Keyboard Kanji9"},
        {0x97, "Lang8", "Keyboard LANG8"},
        {0x98, "Lang9", "Keyboard LANG9 "},
        {0x9B, "Cancel", "Keyboard Cancel"},
        {0x9E, "Return", "Keyboard Return"},
        {0xE7, "R-Win", "Keyboard RightGUI (Windows/Command)"},
        {0xEF, "Lock R-GUI", "Locking RightGUI (Windows/Command)"},
        {0xF7, "Sticky R-GUI", "Sticky RightGUI (Windows/Command)"},
        {0xF8, "", "Reserved"},
        {0x119, "Calendar", "Launch Calendar"},
        {0x305, "Mouse Down/Right", "Mouse Down/Right" + Blanks(6) + "(Rev. >= 101A)"},
        {0x306, "Mouse Down/Left", "Mouse Down/Left" + Blanks(8) + "(Rev. >= 101A)"},
        {0x309, "Mouse Up/Right", "Mouse Up/Right" + Blanks(11) + "(Rev. >= 101A)"},
        {0x30A, "Mouse Up/Left", "Mouse Up/Left" + Blanks(13) + "(Rev. >= 101A)"},
    };
    for (const auto& expected : cases) {
        const auto& entry = KeyRow(expected.usage);
        EXPECT_EQ(entry.label, expected.label) << std::hex << expected.usage;
        EXPECT_EQ(entry.description, expected.description) << std::hex << expected.usage;
    }
}

// The keypad function keys are the longest run of rows typed one by one; a slip in any of them shows here.
TEST(KeyUsageTable, KeypadFunctionRowsAreExact) {
    const struct {
        std::uint16_t usage;
        std::string_view label;
        std::string_view description;
    } expected[] = {
        {0xB0, "Keypad 00", "Keypad 00"},
        {0xB1, "Keypad 000", "Keypad 000"},
        {0xB2, "Tsd. sep.", "Thousands Separator"},
        {0xB3, "Dec. sep.", "Decimal Separator"},
        {0xB4, "Currency", "Currency Unit"},
        {0xB5, "Sub currency", "Currency Sub-unit"},
        {0xB6, "Keypad (", "Keypad ("},
        {0xB7, "Keypad )", "Keypad )"},
        {0xB8, "Keypad {", "Keypad {"},
        {0xB9, "Keypad }", "Keypad }"},
        {0xBA, "Keypad Tab", "Keypad Tab"},
        {0xBB, "Keypad Back", "Keypad Backspace"},
        {0xBC, "Keypad A", "Keypad A"},
        {0xBD, "Keypad B", "Keypad B"},
        {0xBE, "Keypad C", "Keypad C"},
        {0xBF, "Keypad D", "Keypad D"},
        {0xC0, "Keypad E", "Keypad E"},
        {0xC1, "Keypad F", "Keypad F"},
        {0xC2, "Keypad XOR", "Keypad XOR"},
        {0xC3, "Keypad ^", "Keypad ^"},
        {0xC4, "Keypad %", "Keypad %"},
        {0xC5, "Keypad <", "Keypad <"},
        {0xC6, "Keypad >", "Keypad >"},
        {0xC7, "Keypad &", "Keypad &"},
        {0xC8, "Keypad &&", "Keypad &&"},
        {0xC9, "Keypad |", "Keypad |"},
        {0xCA, "Keypad ||", "Keypad ||"},
        {0xCB, "Keypad :", "Keypad :"},
        {0xCC, "Keypad #", "Keypad #"},
        {0xCD, "Keypad Space", "Keypad Space"},
        {0xCE, "Keypad @", "Keypad @"},
        {0xCF, "Keypad !", "Keypad !"},
        {0xD0, "Keypad MS", "Keypad Memory Store"},
        {0xD1, "Keypad MR", "Keypad Memory Recall"},
        {0xD2, "Keypad MC", "Keypad Memory Clear"},
        {0xD3, "Keypad M+", "Keypad Memory Add"},
        {0xD4, "Keypad M-", "Keypad Memory Subtract"},
        {0xD5, "Keypad M*", "Keypad Memory Multiply "},
        {0xD6, "Keypad M/", "Keypad Memory Divide"},
        {0xD7, "Keypad +/-", "Keypad +/-"},
        {0xD8, "Keypad Clr", "Keypad Clear"},
        {0xD9, "Keypad Clr 2", "Keypad Clear Entry"},
        {0xDA, "Keypad BIN", "Keypad Binary"},
        {0xDB, "Keypad OCT", "Keypad Octal"},
        {0xDC, "Keypad DEC", "Keypad Decimal"},
        {0xDD, "Keypad HEX", "Keypad Hexadecimal"},
    };
    // value() throws if 0xB0 is missing. The rows are then read by position, so the usage check
    // proves the run has no gap, and keyStroke 0 proves none of these rows has a scan code.
    const auto first = FindRowByUsage(KeyUsageTable, 0xB0).value();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& entry = KeyUsageTable[first + i];
        EXPECT_EQ(entry.usage, expected[i].usage);
        EXPECT_EQ(entry.label, expected[i].label) << std::hex << expected[i].usage;
        EXPECT_EQ(entry.description, expected[i].description) << std::hex << expected[i].usage;
        EXPECT_EQ(entry.keyStroke, 0u) << std::hex << expected[i].usage;
    }
}

TEST(MacroKeyTable, DiffersFromTheKeyRowsInThreeFieldsOnly) {
    std::vector<std::string> differences;
    // Rows are paired by index up to the macro table's length, so this also proves that table
    // matches the start of KeyUsageTable in usage and keyStroke.
    for (std::size_t row = 0; row < MacroKeyTable.size(); ++row) {
        const auto& key = KeyUsageTable[row];
        const auto& step = MacroKeyTable[row];
        // The usage goes into the message in decimal, so the expected 31, 54 and 155 are 0x1F,
        // 0x36 and 0x9B.
        const auto where = std::to_string(key.usage) + " ";
        if (step.usage != key.usage) {
            differences.push_back(where + "usage");
        }
        if (step.keyStroke != key.keyStroke) {
            differences.push_back(where + "keyStroke");
        }
        if (step.label != key.label) {
            differences.push_back(where + "label " + std::string(step.label));
        }
        if (step.description != key.description) {
            differences.push_back(where + "description " + std::string(step.description));
        }
    }
    // The three rows differ only in text. 0x1F's description ends in a backslash instead of a
    // quote, 0x36's label is ';' instead of ',', and 0x9B's label is cut to "Cance".
    const std::vector<std::string> expected = {
        "31 description Keyboard 2 and @ - German: 2 and \\",
        "54 label ;",
        "155 label Cance",
    };
    EXPECT_EQ(differences, expected);
}

struct UsageSearch {
    const char* table;
    KeyTableView rows;
    std::uint16_t usage;
    std::optional<std::size_t> row;
};

TEST(FindRowByUsage, ComparesAllSixteenBits) {
    // 0xFF is found, yet 0x1FF is not, and 0x0 does not land on row 0 (0xFFFF), so all 16 bits
    // take part. The macro table misses 0xE8 and 0x100 because it ends at 0xE7.
    const UsageSearch cases[] = {
        {"key", KeyUsageTable, 0xFFFF, 0},
        {"key", KeyUsageTable, 0x04, 1},
        {"key", KeyUsageTable, 0xFF, 239},
        {"key", KeyUsageTable, 0x317, 287},
        {"key", KeyUsageTable, 0x0, std::nullopt},
        {"key", KeyUsageTable, 0xA5, std::nullopt},
        {"key", KeyUsageTable, 0x304, std::nullopt},
        {"key", KeyUsageTable, 0x400, std::nullopt},
        {"key", KeyUsageTable, 0x1FF, std::nullopt},
        {"macro", MacroKeyTable, 0xFFFF, 0},
        {"macro", MacroKeyTable, 0xE7, 215},
        {"macro", MacroKeyTable, 0xE8, std::nullopt},
        {"macro", MacroKeyTable, 0x100, std::nullopt},
    };
    for (const auto& search : cases) {
        EXPECT_EQ(FindRowByUsage(search.rows, search.usage), search.row)
            << search.table << " " << std::hex << search.usage;
    }
}

TEST(FindRowByScanCode, FindsTheOneKeyOrNone) {
    // FindRowByScanCode returns a row, not an optional. Unknown codes give the None row, and so
    // must 0, although rows without a scan code report 0 from ScanCodeOf. 0x1C and 0x11C name
    // different keys, so the high byte is compared too.
    const struct {
        const char* table;
        KeyTableView rows;
        std::uint16_t scan;
        std::uint16_t usage;
    } cases[] = {
        {"key", KeyUsageTable, 0x11C, 0x58},    {"key", KeyUsageTable, 0x1C, 0x28},
        {"key", KeyUsageTable, 0x145, 0x53},    {"key", KeyUsageTable, 0x45, 0x48},
        {"key", KeyUsageTable, 0x15C, 0xE7},    {"key", KeyUsageTable, 0x1E, 0x04},
        {"key", KeyUsageTable, 0x64, 0xFFFF},   {"key", KeyUsageTable, 0, 0xFFFF},
        {"key", KeyUsageTable, 0xFFFF, 0xFFFF}, {"macro", MacroKeyTable, 0x11C, 0x58},
        {"macro", MacroKeyTable, 0x138, 0xE6},  {"macro", MacroKeyTable, 0x64, 0xFFFF},
    };
    for (const auto& search : cases) {
        const auto row = FindRowByScanCode(search.rows, search.scan);
        // ASSERT_LT keeps the indexing on the next line inside the table.
        ASSERT_LT(row, search.rows.size());
        EXPECT_EQ(search.rows[row].usage, search.usage) << search.table << " " << std::hex << search.scan;
    }
}

TEST(ModifierNameTable, NamesTheEightModifiersInOrder) {
    // Only 0xE0 to 0xE7 have a row, numbered 0 to 7 in that order. 0x1E0, whose low byte is 0xE0,
    // gets none, so the whole usage is compared.
    const struct {
        std::uint16_t usage;
        std::optional<std::size_t> row;
        std::optional<std::string_view> text;
    } cases[] = {
        {0xE0, 0, "L-CTRL"},
        {0xE1, 1, "L-Shift"},
        {0xE2, 2, "L-ALT"},
        {0xE3, 3, "L-GUI"},
        {0xE4, 4, "R-CTRL"},
        {0xE5, 5, "R-Shift"},
        {0xE6, 6, "R-ALT"},
        {0xE7, 7, "R-GUI"},
        {0xE8, std::nullopt, std::nullopt},
        {0xDF, std::nullopt, std::nullopt},
        {0x1E0, std::nullopt, std::nullopt},
        {0x00, std::nullopt, std::nullopt},
    };
    for (const auto& modifier : cases) {
        EXPECT_EQ(FindModifierRow(modifier.usage), modifier.row) << std::hex << modifier.usage;
        EXPECT_EQ(FindModifierName(modifier.usage), modifier.text) << std::hex << modifier.usage;
    }
}

} // namespace
} // namespace r27
