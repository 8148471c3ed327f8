/*
 * Tests the translation between a key assignment code and the three dialog choices (macro,
 * modifier, key row), the caption shown for a code, and the FN function checks. CodeFromChoices
 * and ChoicesFromCode are checked on fixed cases and as a round trip. Refused combinations must
 * also write one line to the debug output, which DebugCapture collects. Key rows are named by
 * usage through RowOf, so the cases do not depend on row numbers.
 */
#include "model/KeyAssignmentCode.h"

#include "model/DebugOutput.h"
#include "model/KeyUsageTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace r27 {
namespace {

// value() throws std::bad_optional_access for a usage without a row, so a mistyped usage in a case
// fails the test instead of selecting some other row.
int RowOf(std::uint16_t usage) {
    return static_cast<int>(FindRowByUsage(KeyUsageTable, usage).value());
}

// Collects what goes to the debug output while it lives, and puts the previous sink back afterwards.
class DebugCapture {
public:
    DebugCapture() : previous_(SetDebugSink([this](std::string_view text) { lines_.emplace_back(text); })) {}
    ~DebugCapture() { SetDebugSink(std::move(previous_)); }
    // The installed sink captures this. A copy's lines() would therefore stay empty, and both
    // destructors would reinstall the previous sink.
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    DebugSink previous_;
};

const std::string RefusedLine = "Modifier und Sondertasten gleichzeitig nicht m\u00F6glich\n";

TEST(CodeFromChoices, BuildsTheCodeOfEachKind) {
    // From the cases: macro n gives 0x0200 + n - 1, so 176 gives 0x02AF. Modifier m with a key
    // whose usage fits in a byte gives high byte 0xE0 + m - 1 and the usage below it, so 8 with
    // 0xFF gives 0xE7FF. A modifier with a wider usage is refused with code 0.
    const struct {
        KeyChoices choices;
        KeyAssignmentCode code;
        bool refused;
    } cases[] = {
        {{1, 0, 0}, 0x0200, false},
        {{176, 0, 0}, 0x02AF, false},
        {{5, 3, RowOf(0x04)}, 0x0204, false}, // a macro wins over modifier and key
        {{0, 1, RowOf(0x04)}, 0xE004, false},
        {{0, 8, RowOf(0xFF)}, 0xE7FF, false},
        {{0, 3, RowOf(0xE0)}, 0xE2E0, false},
        {{0, 2, RowOf(0x100)}, 0x0000, true},
        {{0, 2, RowOf(0x310)}, 0x0000, true},
        {{0, 8, RowOf(0x11F)}, 0x0000, true},
        {{0, 5, 0}, 0xFFFF, false}, // a modifier without a key is no assignment
        {{0, 0, 0}, 0xFFFF, false},
        {{0, 0, RowOf(0x100)}, 0x0100, false},
        {{0, 0, RowOf(0x30A)}, 0x030A, false},
        {{0, 0, RowOf(0xE3)}, 0x00E3, false},
        // Choices that no list has count as "None".
        {{-1, 0, RowOf(0x04)}, 0x0004, false},
        {{177, 0, RowOf(0x04)}, 0x0004, false},
        {{0, 9, RowOf(0x04)}, 0x0004, false},
        {{0, -1, RowOf(0x04)}, 0x0004, false},
        {{0, 0, 288}, 0xFFFF, false},
        {{0, 0, -1}, 0xFFFF, false},
        {{0, 1, 288}, 0xFFFF, false},
        {{INT_MIN, INT_MAX, INT_MIN}, 0xFFFF, false},
    };
    for (const auto& example : cases) {
        // A new capture for each iteration keeps one case's lines out of the next and puts the
        // previous sink back when the iteration ends.
        DebugCapture capture;
        const auto& c = example.choices;
        SCOPED_TRACE(testing::Message()
                     << "macro " << c.macro << " modifier " << c.modifier << " key " << c.key);
        EXPECT_EQ(CodeFromChoices(c), example.code);
        // The dialog asks this first, so that it never stores the empty key of a refused combination.
        EXPECT_EQ(IsAssignableChoice(c), !example.refused);
        // Both calls run under the capture, yet a refused case expects exactly one line, so only
        // one of them may report it.
        EXPECT_EQ(capture.lines(), example.refused ? std::vector{RefusedLine} : std::vector<std::string>{});
    }
}

TEST(ChoicesFromCode, PreselectsWhatTheCodeNames) {
    // 0x02B0 lies past macro 176. 0x1234 and 0xFF04 reopen as the plain key of their low byte,
    // while 0x0120, 0x0304, 0x0412, 0x0507 and 0x0000 reopen with nothing chosen.
    const struct {
        KeyAssignmentCode code;
        KeyChoices choices;
    } cases[] = {
        {0xFFFF, {0, 0, 0}},
        {0x0200, {1, 0, 0}},
        {0x02AF, {176, 0, 0}},
        {0x02B0, {0, 0, 0}}, // no such macro
        {0x0100, {0, 0, RowOf(0x100)}},
        {0x030A, {0, 0, RowOf(0x30A)}},
        {0x0120, {0, 0, 0}},
        {0x0304, {0, 0, 0}},
        {0x0412, {0, 0, 0}},
        {0x0507, {0, 0, 0}},
        {0x0000, {0, 0, 0}},
        {0x00FF, {0, 0, RowOf(0xFF)}}, // FN1, not the "None" row
        {0xE004, {0, 1, RowOf(0x04)}},
        {0xE7FF, {0, 8, RowOf(0xFF)}},
        {0xE0A5, {0, 1, 0}},
        {0x1234, {0, 0, RowOf(0x34)}},
        {0xFF04, {0, 0, RowOf(0x04)}},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(ChoicesFromCode(example.code), example.choices) << std::hex << example.code;
    }
}

// Modifiers are combined only with rows whose usage fits in a byte, since wider ones are refused.
// Row 0 is also skipped, because a modifier without a key builds 0xFFFF, which reopens as {0, 0,
// 0}.
TEST(ChoicesFromCode, ReopensEveryCodeTheDialogProduces) {
    for (int macro = 1; macro <= 176; ++macro) {
        const KeyChoices choices{macro, 0, 0};
        EXPECT_EQ(ChoicesFromCode(CodeFromChoices(choices)), choices) << "macro " << macro;
    }
    for (int key = 0; key < static_cast<int>(KeyUsageTable.size()); ++key) {
        const KeyChoices plain{0, 0, key};
        EXPECT_EQ(ChoicesFromCode(CodeFromChoices(plain)), plain) << "key " << key;
        if (key == 0 || KeyUsageTable[static_cast<std::size_t>(key)].usage > 0xFF) {
            continue;
        }
        for (int modifier = 1; modifier <= 8; ++modifier) {
            const KeyChoices combined{0, modifier, key};
            EXPECT_EQ(ChoicesFromCode(CodeFromChoices(combined)), combined)
                << "modifier " << modifier << " key " << key;
        }
    }
}

// Such codes reopen as all-zero choices, so saving the dialog unchanged turns them into
// NoAssignment.
TEST(ChoicesFromCode, CodesWithoutAListEntryComeBackAsNoAssignment) {
    for (const KeyAssignmentCode code : {0x0000, 0x0412, 0x0507, 0x0120, 0x0304, 0x02FF}) {
        EXPECT_EQ(CodeFromChoices(ChoicesFromCode(code)), NoAssignment) << std::hex << code;
    }
}

TEST(FormatKeyCaption, ShowsKindModifierAndLabel) {
    // Kinds other than plain keys put a prefix line before the label, and an unknown part leaves
    // the label empty, so 0x0120 gives "Media\n". 0x02FF still shows macro 255 though no list has
    // it, and 0x1234 shows only the label of 0x34.
    const struct {
        KeyAssignmentCode code;
        std::string caption;
    } cases[] = {
        {0xFFFF, ""},
        {0x0200, "Macro: 0"},
        {0x02AF, "Macro: 175"},
        {0x02FF, "Macro: 255"},
        {0xE004, "L-CTRL\nA"},
        {0xE7FF, "R-GUI\nFN1"},
        {0x0000, ""},
        {0x0004, "A"},
        {0x0036, ","},
        {0x009B, "Cancel"},
        {0x00F8, ""},
        {0xE5F8, "R-Shift\n"},
        {0xE0A5, "L-CTRL\n"},
        {0x0100, "Media\nPlay"},
        {0x0120, "Media\n"},
        {0x030A, "Mouse\nMouse Up/Left"},
        {0x0304, "Mouse\n"},
        {0x0412, "LED\n"},
        {0x0507, "Usermacro\n"},
        {0x1234, "\""},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(FormatKeyCaption(example.code), example.caption) << std::hex << example.code;
    }
}

// The empty code, whose low byte is FN1's, is no function.
TEST(FnFunctions, AreTestedOnTheLowByteAlone) {
    // FN1 is expected on the odd low bytes 0xFB, 0xFD, 0xFF and FN2 on the even 0xFA, 0xFC, 0xFE,
    // whatever the high byte, as 0xE7FF and 0x12FE show. 0xF9 is neither.
    const struct {
        KeyAssignmentCode code;
        bool fn1;
        bool fn2;
    } cases[] = {
        {0x00FA, false, true},  {0x00FB, true, false},  {0x00FC, false, true},  {0x00FD, true, false},
        {0x00FE, false, true},  {0x00FF, true, false},  {0xE7FF, true, false},  {0x12FE, false, true},
        {0xFFFF, false, false}, {0x0000, false, false}, {0x00F9, false, false}, {0x0004, false, false},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(IsFn1Function(example.code), example.fn1) << std::hex << example.code;
        EXPECT_EQ(IsFn2Function(example.code), example.fn2) << std::hex << example.code;
    }
}

} // namespace
} // namespace r27
