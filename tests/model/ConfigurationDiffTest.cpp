/*
 * Tests CompareConfigurations by building two EditorFileStates from defaults, applying an optional
 * edit to each, and checking either the text lines of the differences or the fields each
 * difference entry carries. SetKey reaches a cell through a key number, SetMacro fills a whole
 * macro record, and Lines turns the result into the strings the cases list. The expected lines
 * show the order: layer cells, then macros, lock keys, pointing-device settings and custom bytes.
 */
#include "model/ConfigurationDiff.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ConfigurationText.h"
#include "model/KeyPositions.h"

namespace r27 {
namespace {

using Edit = std::function<void(EditorFileState&)>;

// KeyPositionOf turns a key number into its matrix place; for key 7 that is column 13, row 4, as
// the entry test checks.
void SetKey(EditorFileState& state, std::size_t layer, std::size_t key, KeyAssignmentCode code) {
    const KeyPosition position = KeyPositionOf(key);
    state.configuration.SetCell(layer, position.column, position.row, code);
}

void SetMacro(EditorFileState& state, std::size_t macro, std::vector<std::uint8_t> bytes) {
    // A short list is padded with 0xFF, the byte a fresh record holds, so the untouched tail
    // matches the other state. A longer list is cut, so copy stays inside the record.
    bytes.resize(MacroRecordSize, 0xFF);
    std::copy(bytes.begin(), bytes.end(), state.configuration.macros[macro].begin());
}

// Keeps the order CompareConfigurations returns, since the cases compare whole vectors.
std::vector<std::string> Lines(const EditorFileState& before, const EditorFileState& after,
                               TextLanguage language = TextLanguage::English) {
    std::vector<std::string> lines;
    for (const auto& difference : CompareConfigurations(before, after, language)) {
        lines.push_back(difference.Line());
    }
    return lines;
}

// An empty Edit leaves its side at the defaults; empty lines means the two states must compare as
// equal.
struct Case {
    const char* name;
    Edit before; // each applied to a fresh state, when given
    Edit after;
    std::vector<std::string> lines;
};

TEST(ConfigurationDiff, ListsEachDifferenceAsALine) {
    const Edit none;
    const Case cases[] = {
        {"equal", none, none, {}},
        {"a key",
         [](auto& s) { SetKey(s, 1, 7, 0x0004); },
         [](auto& s) { SetKey(s, 1, 7, 0x0203); },
         {"FN1 key 7: A -> Macro: 3"}},
        {"a cleared key and a two-line caption",
         [](auto& s) { SetKey(s, 0, 0, 0xE2FA); },
         none,
         {"Default key 0: L-ALT / Sticky FN2 -> not assigned"}},
        {"a cell that is no key",
         none,
         [](auto& s) { s.configuration.SetCell(2, 1, 5, 0x0005); },
         {"FN2 matrix row 5 column 1: not assigned -> B"}},
        {"two codes with the same caption",
         [](auto& s) { SetKey(s, 0, 29, 0x0028); },
         [](auto& s) { SetKey(s, 0, 29, 0x009E); },
         {"Default key 29: Return (0028) -> Return (009E)"}},
        {"a code without a caption",
         none,
         [](auto& s) { SetKey(s, 0, 3, 0x0000); },
         {"Default key 3: not assigned -> 0000"}},
        {"a macro taken into use",
         none,
         [](auto& s) {
             // Byte 0 is the mode and byte n is step n; 0xFF shows as "empty", 0x2C as "Space".
             SetMacro(s, 12, {1, 0x04, 0x05, 0xFF, 0x2C});
         },
         {"macro 12: not in use -> Typing: A, B, empty, Space"}},
        {"a macro no longer in use",
         [](auto& s) {
             // With mode 2 (Cell), step 1 shows as a time: 3 reads as 300 ms.
             SetMacro(s, 0, {2, 3});
         },
         none,
         {"macro 0: Cell: 300 ms -> not in use"}},
        {"a step and the mode",
         [](auto& s) {
             SetMacro(s, 175, {0, 0x04, 0x05, 0x06, 0x07});
         },
         [](auto& s) {
             SetMacro(s, 175, {7, 0x04, 0x05, 0x06, 0xFF, 0x03});
         },
         {"macro 175 mode: Stable -> mode 7", "macro 175 step 4: D -> empty",
          "macro 175 step 5: empty -> [03]"}},
        {"the time-out of a Cell macro",
         [](auto& s) {
             SetMacro(s, 5, {2, 3, 0x04});
         },
         [](auto& s) {
             // Only the mode stays the same, so step 1 is reported as the time-out; 255 reads as
             // no time-out.
             SetMacro(s, 5, {2, 255, 0x04});
         },
         {"macro 5 time-out: 300 ms -> no time-out"}},
        {"step 1 of a macro that became Cell",
         [](auto& s) {
             SetMacro(s, 5, {0, 0x04});
         },
         [](auto& s) {
             // Here the mode changes too, so the same byte is reported as "step 1" instead of a
             // time-out.
             SetMacro(s, 5, {2, 3});
         },
         {"macro 5 mode: Stable -> Cell", "macro 5 step 1: A -> 300 ms"}},
        {"lock keys",
         none,
         [](auto& s) {
             s.lockKeys.fn1 = 2;
             // 2 has a list entry (Caps); 0x0A has none and is shown through its key caption.
             s.lockKeys.fn2 = 0x0A;
         },
         {"lock key FN1: None -> Caps", "lock key FN2: None -> (no selection: A)"}},
        // Both have no list entry, but the keypad and a file tell them apart.
        {"lock keys without an entry",
         [](auto& s) { s.lockKeys.fn1 = 0x0A; },
         [](auto& s) { s.lockKeys.fn1 = 0x0B; },
         {"lock key FN1: (no selection: A) -> (no selection: B)"}},
        {"a cleared macro is no longer in use",
         [](auto& s) {
             SetMacro(s, 9, {1, 0x04});
         },
         [](auto& s) { SetMacro(s, 9, {0}); },
         {"macro 9: Typing: A -> not in use"}},
        {"pointing device",
         none,
         [](auto& s) {
             s.mouse.function = 0;
             s.mouse.options[5] = true;
             s.mouse.deadZoneZ = 12;
             s.mouse.ballisticOptions[3] = true;
             // Ballistic table index 2 is printed as "table 3", counting from one, against a
             // default of 8.
             s.mouse.ballisticTable[2] = 9;
         },
         {"pointing device, function: Off -> Trackball", "pointing device, inverted X axis: off -> on",
          "pointing device, dead zone Z: 10 -> 12",
          "pointing device, ballistic option Z slow mode: off -> on",
          "pointing device, ballistic table 3: 8 -> 9"}},
        // Both save as the same byte, so the keypad and a file cannot tell them apart.
        {"pointing-device values that save alike",
         [](auto& s) { s.mouse.axisMinimum = 300; },
         [](auto& s) { s.mouse.axisMinimum = 44; },
         {}},
        {"custom bytes",
         none,
         [](auto& s) {
             s.customBytes[3] = 0x0A;
             // Custom bytes start as FF and print as two hex digits, zero included.
             s.customBytes[15] = 0x00;
         },
         {"custom byte 3: FF -> 0A", "custom byte 15: FF -> 00"}},
        {"everything, in order",
         none,
         [](auto& s) {
             // The edits run in the reverse of the expected line order, so that order comes from
             // the comparison, not from when fields were set.
             s.customBytes[0] = 1;
             s.mouse.deadZoneXY = 1;
             s.lockKeys.fn2 = 1;
             SetMacro(s, 1, {0});
             SetKey(s, 2, 0, 0x0004);
             // Cell row 0, column 0 of Default is not a key, yet its line follows key 29's: key
             // cells come first.
             s.configuration.SetCell(0, 0, 0, 0x0004);
             SetKey(s, 0, 29, 0x0004);
         },
         {"Default key 29: not assigned -> A", "Default matrix row 0 column 0: not assigned -> A",
          "FN2 key 0: not assigned -> A", "macro 1 mode: not in use -> Stable", "lock key FN2: None -> Num",
          "pointing device, dead zone X/Y: 30 -> 1", "custom byte 0: FF -> 01"}},
    };
    for (const Case& c : cases) {
        // Fresh states per case, so no edit carries over to the next one.
        EditorFileState before;
        EditorFileState after;
        if (c.before) {
            c.before(before);
        }
        if (c.after) {
            c.after(after);
        }
        EXPECT_EQ(Lines(before, after), c.lines) << c.name;
    }
}

TEST(ConfigurationDiff, GermanLinesUseThePagesWords) {
    EditorFileState before;
    EditorFileState after;
    SetKey(after, 1, 7, 0x0203);
    SetMacro(before, 12, {1, 0x04, 0x05, 0x06, 0x07});
    // Only byte 4 changes, 0x07 to 0xFF, giving the single step line "Schritt 4: D -> leer".
    SetMacro(after, 12, {1, 0x04, 0x05, 0x06, 0xFF});
    after.mouse.deadZoneZ = 12;
    after.mouse.options[0] = true;
    after.lockKeys.fn1 = 0x0B;
    after.customBytes[3] = 0x0A;
    // Options[0] is listed before the dead zone although it is set after it, as in English.
    EXPECT_EQ(Lines(before, after, TextLanguage::German),
              (std::vector<std::string>{
                  "FN1 Taste 7: nicht belegt -> Macro: 3", "Makro 12 Schritt 4: D -> leer",
                  "Lock Taste FN1: Keine -> (keine Auswahl: B)", "Mausoptionen, Analoges Rad: aus -> an",
                  "Mausoptionen, Totzone Z: 10 -> 12", "Benutzerdefiniertes Byte 3: FF -> 0A"}));
}

TEST(ConfigurationDiff, EntriesCarryWhereAndTheStoredValues) {
    EditorFileState before;
    EditorFileState after;
    SetKey(after, 1, 7, 0x0203);
    SetMacro(before, 12, {0, 0x04});
    // Bytes 2 and 3 are 0xFF on both sides after padding, so only step 4 (0xFF to 0x05) differs.
    SetMacro(after, 12, {0, 0x04, 0xFF, 0xFF, 0x05});
    after.mouse.options[6] = true;
    const auto differences = CompareConfigurations(before, after, TextLanguage::English);
    // The three entries are one key cell, one macro step and one pointing-device option.
    ASSERT_EQ(differences.size(), 3u);

    using Kind = ConfigurationDifference::Kind;
    EXPECT_EQ(differences[0].kind, Kind::KeyCell);
    EXPECT_EQ(differences[0].layer, 1u);
    EXPECT_EQ(differences[0].key, 7u);
    EXPECT_EQ(differences[0].column, 13u);
    EXPECT_EQ(differences[0].row, 4u);
    // Stored values are raw: an unassigned cell holds 0xFFFF, which the lines show as "not
    // assigned".
    EXPECT_EQ(differences[0].before, 0xFFFF);
    EXPECT_EQ(differences[0].after, 0x0203);

    EXPECT_EQ(differences[1].kind, Kind::MacroStep);
    EXPECT_EQ(differences[1].macro, 12u);
    EXPECT_EQ(differences[1].step, 4u);
    EXPECT_EQ(differences[1].before, 0xFF);
    EXPECT_EQ(differences[1].after, 0x05);

    EXPECT_EQ(differences[2].kind, Kind::PointingDevice);
    // Options[6] is named by setting and index within it, "invertY" index 1, not by its position
    // in the options array.
    EXPECT_EQ(differences[2].setting, "invertY");
    EXPECT_EQ(differences[2].index, 1u);
    EXPECT_EQ(differences[2].before, 0);
    EXPECT_EQ(differences[2].after, 1);
}

} // namespace
} // namespace r27
