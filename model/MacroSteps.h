#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/DeviceConfiguration.h"
#include "model/KeyAssignmentCode.h"

namespace r27 {

// What the steps of a macro record hold and how they move. Steps are numbered 1 to 31 (byte n of the
// record is step n). In mode Cell step 1 is the time-out, not a key, so there the keys start at step 2 and
// only they move when a step is inserted or deleted; the time-out stays where the keypad reads it.

inline constexpr std::size_t FirstMacroStep = 1;
inline constexpr std::size_t LastMacroStep = MacroStepCount;

// The modes of the mode list, by their list position; a record's byte 0 holds it (MacroNotInUse: none).
inline constexpr std::uint8_t MacroModeStable = 0;
inline constexpr std::uint8_t MacroModeTyping = 1;
inline constexpr std::uint8_t MacroModeCell = 2;
inline constexpr std::uint8_t MacroModeCount = 3;

// The first step that holds a key in a macro of mode `mode`: 2 in mode Cell, 1 otherwise.
std::size_t FirstKeyStep(std::uint8_t mode);
// Whether `step` (1 to 31) holds a key in a macro of mode `mode`, rather than the Cell time-out.
bool IsKeyStep(std::uint8_t mode, std::size_t step);

// The step a recording of keys into `record` starts at: the first key step when no key step holds a key
// yet (an empty macro, or a Cell macro with only its time-out), and otherwise `selected`, the step the user
// chose in this macro; no choice (0) or the time-out step gives the first key step too.
std::size_t RecordingStartStep(const MacroRecord& record, std::size_t selected);

// Inserts an empty step at `step`: the key steps from there on move one on, and what step 31 held is
// dropped. False, and the record unchanged, when `step` is no key step of the record's mode.
bool InsertMacroStep(MacroRecord& record, std::size_t step);
// Deletes `step`: the key steps after it move one back, and step 31 becomes empty. False, and the record
// unchanged, when `step` is no key step of the record's mode.
bool DeleteMacroStep(MacroRecord& record, std::size_t step);

// Gives step `step` (1 to 31) the byte `code`. A macro gets its mode with its first step: one not in use
// becomes Stable, and a mode it already has, even one the mode list does not name, stays. False, and the
// record unchanged, for a step outside 1 to 31.
bool SetMacroStep(MacroRecord& record, std::size_t step, std::uint8_t code);
// Makes the macro a Cell macro with the time-out `timeout` in step 1 (EmptyStep: none).
void SetCellTimeout(MacroRecord& record, std::uint8_t timeout);
// Clear: every step empty, mode Stable. The macro is then not in use, though it has a mode.
void ClearMacroRecord(MacroRecord& record);

// How many of the 31 steps hold something: a key, or a Cell macro's time-out. A macro is in use when one
// does.
std::size_t MacroStepsInUse(const MacroRecord& record);

// A macro step and a key of the key pages hold the same keys: a step's byte is the usage that the key code
// 0x00uu carries. The key code of a step: NoAssignment for an empty step.
KeyAssignmentCode KeyCodeOfMacroStep(std::uint8_t step);
// The step that types the key `code`, 0xFF (empty) for NoAssignment; none for a code that no step can
// hold (a key with a modifier, a media or pointing-device function, a macro, a key the macro key table
// does not list).
std::optional<std::uint8_t> MacroStepOfKeyCode(KeyAssignmentCode code);

// A Cell time-out is kept in tenths of a second: 0 to 254 for 0 to 25400 ms.
inline constexpr int MaxCellTimeoutMilliseconds = 25400;
// The time a Cell time-out step stands for, 0 to 25400 ms (EmptyStep, which sets none, aside).
constexpr int CellTimeoutMilliseconds(std::uint8_t timeout) {
    return int(timeout) * 100;
}
// The time-out step for a time in milliseconds, rounded to the nearest 100 ms (50 goes up); none for a time
// outside 0 to 25400 ms.
std::optional<std::uint8_t> CellTimeoutOfMilliseconds(long long milliseconds);

} // namespace r27
