/*
 * Converts key assignment codes to and from the three selections of the key dialog and into button
 * captions, looking usages up in KeyUsageTable and ModifierNameTable. The high byte chooses the
 * kind of code. The usage that is looked up is the low byte, or the whole code for media and
 * pointing-device functions.
 */
#include "model/KeyAssignmentCode.h"

#include "model/DebugOutput.h"
#include "model/KeyUsageTable.h"

#include <optional>
#include <string_view>

namespace r27 {
namespace {

constexpr int MacroChoiceCount = 176;

constexpr std::uint8_t HighByte(KeyAssignmentCode code) {
    return static_cast<std::uint8_t>(code >> 8);
}

constexpr std::uint8_t LowByte(KeyAssignmentCode code) {
    return static_cast<std::uint8_t>(code & 0xFF);
}

constexpr bool InRange(int choice, std::size_t count) {
    return choice >= 1 && static_cast<std::size_t>(choice) <= count;
}

// A choice that no list entry has (the dialog never produces one) counts as "None".
std::uint16_t UsageOfKeyChoice(int key) {
    // A negative or too large row falls back to the usage of NoneRow.
    if (key < 0 || static_cast<std::size_t>(key) >= KeyUsageTable.size()) {
        return KeyUsageTable[NoneRow].usage;
    }
    return KeyUsageTable[static_cast<std::size_t>(key)].usage;
}

int KeyChoiceOf(std::uint16_t usage) {
    return static_cast<int>(FindRowByUsage(KeyUsageTable, usage).value_or(NoneRow));
}

std::string_view LabelOf(std::uint16_t usage) {
    if (const auto row = FindRowByUsage(KeyUsageTable, usage)) {
        return KeyUsageTable[*row].label;
    }
    return {};
}

std::string KindCaption(std::string_view kind, KeyAssignmentCode code) {
    std::string caption(kind);
    caption += '\n';
    caption += LabelOf(code);
    return caption;
}

} // namespace

bool IsAssignableChoice(const KeyChoices& choices) {
    // A macro choice, or no valid modifier, always assigns. Only a modifier together with a key
    // whose usage has high byte 0x01 to 0x04 is refused, for example a usage 0x0310.
    if (InRange(choices.macro, MacroChoiceCount) || !InRange(choices.modifier, ModifierNameTable.size())) {
        return true;
    }
    const std::uint8_t high = HighByte(UsageOfKeyChoice(choices.key));
    return !(high >= 0x01 && high <= 0x04);
}

KeyAssignmentCode CodeFromChoices(const KeyChoices& choices) {
    if (InRange(choices.macro, MacroChoiceCount)) {
        // Macro choice 1 gives 0x0200, and choice 176 gives 0x02AF.
        return static_cast<KeyAssignmentCode>(0x0200 + (choices.macro - 1));
    }
    const std::uint16_t usage = UsageOfKeyChoice(choices.key);
    if (InRange(choices.modifier, ModifierNameTable.size())) {
        if (!IsAssignableChoice(choices)) {
            DebugOutput("Modifier und Sondertasten gleichzeitig nicht möglich\n");
            return 0x0000;
        }
        const auto modifier = ModifierNameTable[static_cast<std::size_t>(choices.modifier - 1)].usage;
        // The modifier's usage goes into the high byte: a modifier usage 0xE1 with key usage 0x04
        // gives 0xE104.
        return static_cast<KeyAssignmentCode>((modifier << 8) | usage);
    }
    return usage;
}

KeyChoices ChoicesFromCode(KeyAssignmentCode code) {
    KeyChoices choices;
    if (code == NoAssignment) {
        return choices;
    }
    switch (HighByte(code)) {
    case 0x02:
        // Macro numbers above the last macro can arrive with a file; like other codes without a list
        // entry they reopen as "None" instead of as a choice the macro list does not have.
        if (LowByte(code) < MacroChoiceCount) {
            // Choices are 1-based, so code 0x0200 reopens as macro choice 1.
            choices.macro = LowByte(code) + 1;
        }
        break;
    case 0x01:
    case 0x03:
        // Media and pointing-device codes are looked up whole, high byte included.
        choices.key = KeyChoiceOf(code);
        break;
    case 0x04:
    case 0x05:
        // LED and user-macro codes have no dialog entry and reopen with every selection at "None".
        break;
    default:
        // A high byte with no modifier row leaves the modifier at "None", and the low byte is
        // still looked up: 0xE104 reopens as the row of 0xE1 and the key row of 0x04.
        if (const auto row = FindModifierRow(HighByte(code))) {
            choices.modifier = static_cast<int>(*row) + 1;
        }
        choices.key = KeyChoiceOf(LowByte(code));
        break;
    }
    return choices;
}

std::string FormatKeyCaption(KeyAssignmentCode code) {
    if (code == NoAssignment) {
        return {};
    }
    switch (HighByte(code)) {
    case 0x02:
        // Unlike the dialog's choices, the caption shows the 0-based macro number: 0x0200 reads
        // "Macro: 0".
        return "Macro: " + std::to_string(LowByte(code));
    case 0x01:
        return KindCaption("Media", code);
    case 0x03:
        return KindCaption("Mouse", code);
    case 0x04:
        return KindCaption("LED", code);
    case 0x05:
        return KindCaption("Usermacro", code);
    default:
        break;
    }
    std::string caption;
    if (const auto modifier = FindModifierName(HighByte(code))) {
        caption += *modifier;
        caption += '\n';
    }
    caption += LabelOf(LowByte(code));
    return caption;
}

// The empty code 0xFFFF would pass the FN1 test on its low byte; it is no function at all.
bool IsFn1Function(KeyAssignmentCode code) {
    const auto low = LowByte(code);
    return code != NoAssignment && (low == 0xFB || low == 0xFD || low == 0xFF);
}

bool IsFn2Function(KeyAssignmentCode code) {
    const auto low = LowByte(code);
    return low == 0xFA || low == 0xFC || low == 0xFE;
}

} // namespace r27
