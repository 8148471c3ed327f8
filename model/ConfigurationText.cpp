/*
 * Turns configuration values (key codes, macro steps and modes, Cell time-outs, lock-key nibbles)
 * into one-line text for sheets and comparisons. The text functions first handle the value that
 * means nothing (no assignment, the empty step, not in use) with a word from the chosen language.
 * They then use a known caption or label, and fall back to the raw code in hexadecimal, so their
 * results are never empty. MacroSummary builds a whole macro from the step, time-out and mode
 * texts.
 */
#include "model/ConfigurationText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "model/KeyUsageTable.h"
#include "model/LockKeys.h"
#include "model/MacroSteps.h"

namespace r27 {
namespace {

// The few words around the values, in German and English. A key and a macro that hold nothing are "not
// assigned" and "not in use", as the key pages and the macro list say; in German both are "nicht belegt".
struct Words {
    std::string_view notAssigned;
    std::string_view emptyStep;
    std::string_view notInUse;
    std::string_view mode;
    std::string_view noSteps;
    std::string_view noSelection;
    std::string_view noTimeout;
};

// Aggregate initialization fills the fields by position, so each list must follow the declaration
// order of Words.
constexpr Words German{"nicht belegt",     "leer",        "nicht belegt", "Modus", "keine Schritte",
                       "(keine Auswahl: ", "kein Timeout"};
constexpr Words English{"not assigned", "empty",           "not in use", "mode",
                        "no steps",     "(no selection: ", "no time-out"};

const Words& WordsOf(TextLanguage language) {
    return language == TextLanguage::German ? German : English;
}

// Mode bytes 0, 1 and 2 index these names; MacroModeText checks the range before indexing.
constexpr std::array<std::string_view, 3> MacroModeNames{"Stable", "Typing", "Cell"};

// The asterisk takes digits as the minimum width, padded with zeros. Callers pass 1, 2 or 4, which
// fits the eight-character buffer.
std::string Hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

std::string KeyCaptionOnOneLine(KeyAssignmentCode code) {
    std::string caption = FormatKeyCaption(code);
    // The search resumes at the replaced position, which is safe because " / " holds no newline; a
    // caption "A\nB" becomes "A / B".
    for (std::size_t at = caption.find('\n'); at != std::string::npos; at = caption.find('\n', at)) {
        caption.replace(at, 1, " / ");
    }
    return caption;
}

std::string KeyText(KeyAssignmentCode code, TextLanguage language) {
    if (code == NoAssignment) {
        return std::string(WordsOf(language).notAssigned);
    }
    std::string caption = KeyCaptionOnOneLine(code);
    // A code with no caption shows as four hexadecimal digits, so the text is never empty.
    return caption.empty() ? Hex(code, 4) : caption;
}

std::string MacroStepLabel(std::uint8_t code) {
    if (code == EmptyStep) {
        return {};
    }
    // A code found in no row of the macro key table gives an empty label, just as the empty step
    // does.
    const auto row = FindRowByUsage(MacroKeyTable, code);
    return row ? std::string(MacroKeyTable[*row].label) : std::string();
}

std::string MacroStepText(std::uint8_t code, TextLanguage language) {
    if (code == EmptyStep) {
        return std::string(WordsOf(language).emptyStep);
    }
    std::string label = MacroStepLabel(code);
    // Brackets mark a raw code with no label.
    return label.empty() ? "[" + Hex(code, 2) + "]" : label;
}

std::string CellTimeoutText(std::uint8_t step1, TextLanguage language) {
    if (step1 == EmptyStep) {
        return std::string(WordsOf(language).noTimeout);
    }
    return std::to_string(CellTimeoutMilliseconds(step1)) + " ms";
}

// The list names are checked first, then the not-in-use byte; any other value shows its number,
// for example "mode 7" or "Modus 7".
std::string MacroModeText(std::uint8_t mode, TextLanguage language) {
    if (mode < MacroModeNames.size()) {
        return std::string(MacroModeNames[mode]);
    }
    if (mode == MacroNotInUse) {
        return std::string(WordsOf(language).notInUse);
    }
    return std::string(WordsOf(language).mode) + " " + std::to_string(mode);
}

// Trailing empty steps are trimmed from the end. Trimming stops at step 1 in a Cell macro, so its
// time-out is always listed. Because last is tested before it is decremented, it stops at 0 and
// never wraps. For example, a Typing macro with steps A, empty, C, then only empty steps gives
// "Typing: A, empty, C". A Cell macro with no steps gives "Cell: no time-out". A Stable one gives
// "Stable: no steps".
std::string MacroSummary(const MacroRecord& record, TextLanguage language) {
    const std::uint8_t mode = record[0];
    const bool cell = mode == MacroModeCell;
    std::size_t last = record.size() - 1;
    while (last >= 1 && record[last] == EmptyStep && !(cell && last == 1)) {
        --last;
    }
    std::string steps;
    for (std::size_t step = 1; step <= last; ++step) {
        // A separator goes only between steps, never before the first.
        steps += steps.empty() ? "" : ", ";
        steps += cell && step == 1 ? CellTimeoutText(record[step], language)
                                   : MacroStepText(record[step], language);
    }
    return MacroModeText(mode, language) + ": " +
           (steps.empty() ? std::string(WordsOf(language).noSteps) : steps);
}

bool IsMacroInUse(const MacroRecord& record) {
    return MacroStepsInUse(record) > 0;
}

std::string LockKeyText(std::uint8_t nibble, TextLanguage language) {
    const std::string_view name = LockKeyName(nibble, language);
    if (!name.empty()) {
        return std::string(name);
    }
    // Only the low four bits are shown, as one hexadecimal digit.
    return std::string(WordsOf(language).noSelection) + Hex(nibble & 0x0Fu, 1) + ")";
}

} // namespace r27
