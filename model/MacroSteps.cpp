/*
 * Edits a macro record in place: byte 0 holds the mode and the following bytes the steps. Insert
 * and delete first check the step with IsKeyStep against the record's mode, so a Cell macro's
 * time-out in step 1 never shifts. SetMacroStep only checks the step range, so it can also write
 * step 1.
 */
#include "model/MacroSteps.h"

#include <algorithm>

#include "model/KeyUsageTable.h"

namespace r27 {

std::size_t FirstKeyStep(std::uint8_t mode) {
    return mode == MacroModeCell ? FirstMacroStep + 1 : FirstMacroStep;
}

bool IsKeyStep(std::uint8_t mode, std::size_t step) {
    return step >= FirstKeyStep(mode) && step <= LastMacroStep;
}

std::size_t RecordingStartStep(const MacroRecord& record, std::size_t selected) {
    const std::size_t first = FirstKeyStep(record[0]);
    // Scans from the first key step to the record's end, so a Cell record that holds only its
    // time-out counts as having no key.
    const bool anyKey = std::any_of(record.begin() + std::ptrdiff_t(first), record.end(),
                                    [](std::uint8_t step) { return step != EmptyStep; });
    return anyKey && IsKeyStep(record[0], selected) ? selected : first;
}

bool InsertMacroStep(MacroRecord& record, std::size_t step) {
    if (!IsKeyStep(record[0], step)) {
        return false;
    }
    const auto at = record.begin() + std::ptrdiff_t(step);
    // Moves every byte from the step up to the second-to-last one byte on, so the last step's byte
    // is lost. For example, inserting at step 30 moves step 30 into step 31.
    std::copy_backward(at, record.end() - 1, record.end());
    *at = EmptyStep;
    return true;
}

bool DeleteMacroStep(MacroRecord& record, std::size_t step) {
    if (!IsKeyStep(record[0], step)) {
        return false;
    }
    const auto at = record.begin() + std::ptrdiff_t(step);
    std::copy(at + 1, record.end(), at);
    record.back() = EmptyStep;
    return true;
}

bool SetMacroStep(MacroRecord& record, std::size_t step, std::uint8_t code) {
    if (step < FirstMacroStep || step > LastMacroStep) {
        return false;
    }
    // Only MacroNotInUse is replaced; any other mode byte is kept as it is.
    if (record[0] == MacroNotInUse) {
        record[0] = MacroModeStable;
    }
    record[step] = code;
    return true;
}

void SetCellTimeout(MacroRecord& record, std::uint8_t timeout) {
    record[0] = MacroModeCell;
    record[FirstMacroStep] = timeout;
}

void ClearMacroRecord(MacroRecord& record) {
    record.fill(EmptyStep);
    record[0] = MacroModeStable;
}

std::size_t MacroStepsInUse(const MacroRecord& record) {
    // Counting starts at byte 1, past the mode, so a Cell time-out counts as a step in use.
    return std::size_t(
        std::count_if(record.begin() + 1, record.end(), [](std::uint8_t step) { return step != EmptyStep; }));
}

KeyAssignmentCode KeyCodeOfMacroStep(std::uint8_t step) {
    return step == EmptyStep ? NoAssignment : KeyAssignmentCode(step);
}

std::optional<std::uint8_t> MacroStepOfKeyCode(KeyAssignmentCode code) {
    if (code == NoAssignment) {
        return EmptyStep;
    }
    // A code at or above EmptyStep cannot be a step byte other than the empty marker. This covers
    // every code with a set high byte, such as one that carries a modifier.
    if (code >= EmptyStep || !FindRowByUsage(MacroKeyTable, code)) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(code);
}

std::optional<std::uint8_t> CellTimeoutOfMilliseconds(long long milliseconds) {
    if (milliseconds < 0 || milliseconds > MaxCellTimeoutMilliseconds) {
        return std::nullopt;
    }
    // Adding 50 before dividing by 100 rounds halves up: 149 ms gives 1, 150 ms gives 2, and 25400
    // ms gives 254.
    return static_cast<std::uint8_t>((milliseconds + 50) / CellTimeoutMilliseconds(1));
}

} // namespace r27
