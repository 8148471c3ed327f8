#pragma once

#include <cstdint>
#include <string>

namespace r27 {

// What one key does in one layer. H = code >> 8, L = code & 0xFF:
//   0xFFFF       no assignment (every empty cell)
//   H 0x00       L is a key usage 0x04..0xFF (keys, modifiers, locking/sticky modifiers, FN functions)
//   H 0xE0-0xE7  L as above, sent with the modifier whose usage is H
//   H 0x01       media function: the whole code is a usage 0x100..0x11F
//   H 0x02       macro L (0..175)
//   H 0x03       pointing-device function: the whole code is a usage 0x300..0x317
//   H 0x04/0x05  LED function / user macro: shown, never produced by the editor
//   0x0000       a modifier combined with a media or pointing-device function (refused combination)
// Codes of any other form are kept and passed on unchanged.
using KeyAssignmentCode = std::uint16_t;

inline constexpr KeyAssignmentCode NoAssignment = 0xFFFF;

// The three selections of the key selection dialog; 0 means "None" in each.
struct KeyChoices {
    int macro = 0;    // 1..176 = macro (macro - 1)
    int modifier = 0; // 1..8 = row (modifier - 1) of ModifierNameTable
    int key = 0;      // row of KeyUsageTable

    friend bool operator==(const KeyChoices&, const KeyChoices&) = default;
};

// Whether the choices make a key: a modifier goes along with keyboard keys only, so with a media,
// pointing-device, LED or user-macro function (for which CodeFromChoices gives 0x0000, an empty key) the
// choices are refused. A macro choice ignores the other two.
bool IsAssignableChoice(const KeyChoices& choices);
KeyAssignmentCode CodeFromChoices(const KeyChoices& choices);
KeyChoices ChoicesFromCode(KeyAssignmentCode code);
// Caption of a key button; a "\n" splits it into two lines.
std::string FormatKeyCaption(KeyAssignmentCode code);
// Whether a code is one of the FN1 (or FN2) functions, plain, locking or sticky, with or without a modifier:
// decided by its low byte alone. The empty code is none.
bool IsFn1Function(KeyAssignmentCode code);
bool IsFn2Function(KeyAssignmentCode code);

} // namespace r27
