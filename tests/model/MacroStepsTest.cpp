/*
 * Tests the step rules of a MacroRecord: byte 0 holds a mode, and steps 1 to 31 hold key bytes or
 * EmptyStep. InsertMacroStep and DeleteMacroStep shift the key steps. MacroStepsInUse and
 * IsMacroInUse count them, and RecordingStartStep picks where a recording begins.
 * MacroStepOfKeyCode and KeyCodeOfMacroStep convert between step bytes and key codes, and
 * CellTimeoutOfMilliseconds turns a typed time-out into tenths of a second. In Cell mode, step 1
 * holds a time-out, so inserts, deletes and recording starts leave it in place.
 */
#include "model/MacroSteps.h"

#include <gtest/gtest.h>

#include "model/ConfigurationText.h"
#include "model/KeyUsageTable.h"
#include "tests/model/MacroText.h"

#include <string>
#include <string_view>

namespace r27 {
namespace {

constexpr std::uint8_t Stable = 0, Typing = 1, Cell = 2, NoMode = 0xFF;

using test::Macro;

// The inverse of Macro for the steps, without the empty ones at the end, for the failure messages.
std::string Steps(const MacroRecord& record) {
    std::string steps;
    for (std::size_t step = 1; step < record.size(); ++step) {
        const std::uint8_t b = record[step];
        // EmptyStep prints as '.', values up to 9 as a digit, and larger values as a letter
        // counted from 0x04.
        steps += b == EmptyStep ? '.' : b <= 9 ? char('0' + b) : char('A' + (b - 0x04));
    }
    // Trailing dots are cut, so an all-empty record prints as the mode and a colon; when
    // find_last_not_of finds nothing, npos + 1 wraps to 0.
    return std::to_string(record[0]) + ":" + steps.substr(0, steps.find_last_not_of('.') + 1);
}

constexpr std::string_view Full = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE";     // 31 keys
constexpr std::string_view FullCell = "7BCDEFGHIJKLMNOPQRSTUVWXYZABCDE"; // a time-out and 30 keys

enum class Action { Insert, Delete };

struct MoveCase {
    const char* name;
    MacroRecord before;
    Action action;
    std::size_t step;
    bool done;
    MacroRecord after;
};

TEST(MacroSteps, InsertAndDeleteMoveTheKeyStepsAndKeepTheModeAndTheTimeOut) {
    // Insert at step s moves steps s to 30 up by one and empties s, dropping step 31. Delete moves
    // steps s+1 to 31 down and empties 31. Both refuse steps outside 1 to 31, and step 1 in Cell
    // mode, returning false with the record unchanged.
    const MoveCase cases[] = {
        {"insert between keys", Macro(Typing, "ABC"), Action::Insert, 2, true, Macro(Typing, "A.BC")},
        {"insert before the first key", Macro(Stable, "ABC"), Action::Insert, 1, true, Macro(Stable, ".ABC")},
        {"insert after the last key changes nothing", Macro(Stable, "ABC"), Action::Insert, 4, true,
         Macro(Stable, "ABC")},
        {"a full macro loses its step 31", Macro(Stable, Full), Action::Insert, 1, true,
         Macro(Stable, "." + std::string(Full.substr(0, 30)))},
        {"insert at step 31 empties it", Macro(Stable, Full), Action::Insert, 31, true,
         Macro(Stable, std::string(Full.substr(0, 30)))},
        {"a macro without a mode keeps none", Macro(NoMode, "AB"), Action::Insert, 1, true,
         Macro(NoMode, ".AB")},
        {"Cell: the keys move, the time-out stays", Macro(Cell, "7AB"), Action::Insert, 2, true,
         Macro(Cell, "7.AB")},
        {"Cell: step 1 is no key step", Macro(Cell, "7AB"), Action::Insert, 1, false, Macro(Cell, "7AB")},
        {"Cell: a full macro loses its step 31, not its time-out", Macro(Cell, FullCell), Action::Insert, 2,
         true, Macro(Cell, "7." + std::string(FullCell.substr(1, 29)))},
        {"the same byte in step 1 of a Typing macro is a key and moves", Macro(Typing, "7AB"), Action::Insert,
         1, true, Macro(Typing, ".7AB")},
        {"no step 0", Macro(Stable, "AB"), Action::Insert, 0, false, Macro(Stable, "AB")},
        {"no step 32", Macro(Stable, "AB"), Action::Insert, 32, false, Macro(Stable, "AB")},

        {"delete between keys", Macro(Typing, "ABC"), Action::Delete, 2, true, Macro(Typing, "AC")},
        {"delete the first key", Macro(Stable, "ABC"), Action::Delete, 1, true, Macro(Stable, "BC")},
        {"delete an empty step closes the gap", Macro(Stable, "A.C"), Action::Delete, 2, true,
         Macro(Stable, "AC")},
        {"step 31 becomes empty", Macro(Stable, Full), Action::Delete, 1, true,
         Macro(Stable, std::string(Full.substr(1)))},
        {"delete step 31", Macro(Stable, Full), Action::Delete, 31, true,
         Macro(Stable, std::string(Full.substr(0, 30)))},
        {"Cell: the keys move back, the time-out stays", Macro(Cell, "7ABC"), Action::Delete, 2, true,
         Macro(Cell, "7BC")},
        {"Cell: the time-out is not deleted", Macro(Cell, "7AB"), Action::Delete, 1, false,
         Macro(Cell, "7AB")},
        {"Cell: a full macro", Macro(Cell, FullCell), Action::Delete, 31, true,
         Macro(Cell, std::string(FullCell.substr(0, 30)))},
        {"no step 32 to delete", Macro(Stable, "AB"), Action::Delete, 32, false, Macro(Stable, "AB")},
    };
    for (const MoveCase& c : cases) {
        MacroRecord record = c.before;
        const bool done =
            c.action == Action::Insert ? InsertMacroStep(record, c.step) : DeleteMacroStep(record, c.step);
        EXPECT_EQ(done, c.done) << c.name;
        // Comparing the printed Steps only gives a readable failure; the record comparison checks
        // the mode and every byte.
        EXPECT_EQ(Steps(record), Steps(c.after)) << c.name;
        EXPECT_EQ(record, c.after) << c.name;
    }
}

// Counts the steps that are not EmptyStep, wherever they are: A.B counts 2, a lone Cell time-out
// counts 1, and a cleared record counts 0 in any mode.
TEST(MacroSteps, TheStepsInUseAreTheRuleOfInUse) {
    const struct {
        MacroRecord record;
        std::size_t steps;
    } cases[] = {
        {Macro(NoMode, ""), 0},    {Macro(Stable, ""), 0}, // a cleared macro
        {Macro(Typing, "A.B"), 2}, {Macro(Cell, "7"), 1},  // a time-out alone
        {Macro(Cell, ".AB"), 2},   {Macro(Stable, Full), 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacroStepsInUse(c.record), c.steps) << Steps(c.record);
        EXPECT_EQ(IsMacroInUse(c.record), c.steps > 0) << Steps(c.record);
    }
}

// A recording goes where the user chose in this macro, unless the macro has no key yet: then it starts at
// its first key step, whatever step is selected.
TEST(MacroSteps, ARecordingStartsAtTheChosenStepOfAMacroWithKeys) {
    // With no key yet, a recording starts at step 1, or at step 2 in Cell mode. Otherwise it
    // starts at the selected step, raised to the first key step when the selection is 0 or the
    // Cell time-out.
    const struct {
        MacroRecord record;
        std::size_t selected;
        std::size_t start;
    } cases[] = {
        {Macro(NoMode, ""), 0, 1},      {Macro(NoMode, ""), 9, 1},  {Macro(Stable, ""), 9, 1},
        {Macro(Cell, ""), 5, 2},        {Macro(Cell, "7"), 5, 2},   {Macro(Typing, "AB"), 0, 1},
        {Macro(Typing, "AB"), 9, 9},    {Macro(Cell, "7AB"), 1, 2}, {Macro(Cell, "7AB"), 3, 3},
        {Macro(Stable, "..C"), 31, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordingStartStep(c.record, c.selected), c.start) << Steps(c.record) << " " << c.selected;
    }
}

// Plain key codes from the table map to their low byte. Codes with a high byte, 0x00FF, and codes
// no row has get no step. NoAssignment maps to EmptyStep.
TEST(MacroSteps, AStepHoldsTheKeysOfTheMacroKeyTableAsTheKeyPagesCodeThem) {
    const struct {
        KeyAssignmentCode code;
        std::optional<std::uint8_t> step;
    } cases[] = {
        {NoAssignment, EmptyStep},
        {0x0004, 0x04},         // A
        {0x00E7, 0xE7},         // R-Win, the last row
        {0x00FF, std::nullopt}, // FN1: its byte would be the empty step
        {0xE104, std::nullopt}, // A with a modifier
        {0x0101, std::nullopt}, // a media function
        {0x0203, std::nullopt}, // macro 3
        {0x0300, std::nullopt}, // a pointing-device function
        {0x0003, std::nullopt}, // a code no row has
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacroStepOfKeyCode(c.code), c.step) << std::hex << c.code;
        if (c.step) {
            EXPECT_EQ(KeyCodeOfMacroStep(*c.step), c.code) << std::hex << c.code;
        }
    }
    // Every key of the macro key table goes there and back.
    for (const KeyUsageEntry& row : MacroKeyTable) {
        if (row.usage != NoAssignment) {
            EXPECT_EQ(MacroStepOfKeyCode(KeyCodeOfMacroStep(std::uint8_t(row.usage))), row.usage)
                << row.label;
        }
    }
}

// Rounds half up to tenths, e.g. 50 gives 1 and 650 gives 7. The range check is on the
// milliseconds, so 25400 gives 254, but 25401 is refused even though it would round to 254.
// Negative and huge values are refused too.
TEST(MacroSteps, ATypedTimeOutIsRoundedToTenthsOfASecondWithinItsRange) {
    const struct {
        long long milliseconds;
        std::optional<std::uint8_t> timeOut;
    } cases[] = {
        {0, 0},
        {49, 0},
        {50, 1},
        {149, 1},
        {650, 7},
        {700, 7},
        {25349, 253},
        {25350, 254},
        {25400, 254},
        {25401, std::nullopt},
        {-1, std::nullopt},
        {1'000'000'000, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CellTimeoutOfMilliseconds(c.milliseconds), c.timeOut) << c.milliseconds;
    }
}

} // namespace
} // namespace r27
