#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/DeviceConfiguration.h"
#include "model/KeyAssignmentCode.h"
#include "model/MacroSteps.h"
#include "model/TextLanguage.h"

namespace r27 {

// Values of a configuration as people read them in the keymap sheet and in comparisons: the key and step
// texts are the ones the pages show (the same in every language), the words around them are German or
// English.

// The layers by their tab texts, the same in every language.
inline constexpr std::array<std::string_view, LayerCount> LayerNames{"Default", "FN1", "FN2"};

// A key caption on one line: the caption the key pages show, its two lines joined by " / ".
std::string KeyCaptionOnOneLine(KeyAssignmentCode code);
// As KeyCaptionOnOneLine, but never empty: "not assigned" for no assignment, the code in hexadecimal
// ("0000") for any other code whose caption is empty.
std::string KeyText(KeyAssignmentCode code, TextLanguage language);

// The label the macro page shows on a step's button; empty for an empty step and for a code that matches
// no row of the macro key table.
std::string MacroStepLabel(std::uint8_t code);
// A step as a word: its label, "empty" for 0xFF, or the code as "[3F]" when it has no label.
std::string MacroStepText(std::uint8_t code, TextLanguage language);
// A Cell macro's time-out: step 1 counts tenths of a second ("300 ms"); 0xFF, the empty step, sets none
// ("no time-out").
std::string CellTimeoutText(std::uint8_t step1, TextLanguage language);
// "Stable", "Typing" and "Cell" (the mode list's entries, the same in every language), "mode 7" for a mode
// without a list entry, and "not in use" for 0xFF.
std::string MacroModeText(std::uint8_t mode, TextLanguage language);
// A whole macro on one line: its mode, then its steps up to the last one that is not empty ("Typing: A, B,
// empty, C"); in mode Cell, step 1 is the time-out.
std::string MacroSummary(const MacroRecord& record, TextLanguage language);
// A macro is in use when one of its steps holds something (a key, or a Cell macro's time-out). A mode
// alone does nothing: Clear leaves a Stable macro without steps, and that one is not in use.
bool IsMacroInUse(const MacroRecord& record);

// The entry of a lock-key nibble ("None" for 0), or "(no selection: A)" with the nibble for one that has no
// entry.
std::string LockKeyText(std::uint8_t nibble, TextLanguage language);

} // namespace r27
