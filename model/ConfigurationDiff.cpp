/*
 * Compares two editor file states field by field and turns each mismatch into a
 * ConfigurationDifference that carries the stored values, readable texts and a place.
 * CompareConfigurations builds one Comparison for a language and calls its passes in a fixed
 * order: key layers, macros, lock keys, pointing-device settings, custom bytes. Every pass appends
 * to the one shared vector through Add, so the result lists differences in the order of those
 * calls. Words supplies the labels that say where a difference lies, and the helpers of
 * ConfigurationText supply the value texts. Result moves the vector out, so it comes last.
 */
#include "model/ConfigurationDiff.h"

#include <array>
#include <cstdio>

#include "model/ConfigurationText.h"
#include "model/KeyPositions.h"
#include "model/LockKeys.h"
#include "model/MouseSettings.h"

namespace r27 {
namespace {

using Kind = ConfigurationDifference::Kind;

// The words that place a difference, in German and English.
struct Words {
    std::string_view key;
    std::string_view matrixRow;
    std::string_view column;
    std::string_view macro;
    std::string_view step;
    std::string_view mode;
    std::string_view timeout;
    std::string_view lockKey;
    std::string_view pointingDevice;
    std::string_view customByte;
    std::string_view on;
    std::string_view off;
};

// Aggregate initialization fills the fields by position, so both lists must give their twelve
// words in the declaration order of Words.
constexpr Words German{"Taste", "Matrix Zeile", "Spalte",     "Makro",        "Schritt",
                       "Modus", "Timeout",      "Lock Taste", "Mausoptionen", "Benutzerdefiniertes Byte",
                       "an",    "aus"};
constexpr Words English{"key",      "matrix row", "column",          "macro",       "step", "mode",
                        "time-out", "lock key",   "pointing device", "custom byte", "on",   "off"};

// Masks to the low byte, so the text is always two digits and fits the buffer with its terminator;
// for example 0x1A5 gives "A5".
std::string Hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string Text(std::string_view words) {
    return std::string(words);
}

// Which of the 30 keys lies in a matrix cell.
std::optional<std::size_t> KeyAt(unsigned column, unsigned row) {
    for (std::size_t key = 0; key < KeypadKeyCount; ++key) {
        const KeyPosition position = KeyPositionOf(key);
        if (position.column == column && position.row == row) {
            return key;
        }
    }
    return std::nullopt;
}

class Comparison {
public:
    // The words member binds to one of the two namespace-scope Words objects, which outlive any
    // Comparison.
    Comparison(TextLanguage language)
        : language(language), words(language == TextLanguage::German ? German : English) {}

    // Each layer is walked twice: first the keys in key order, then every other cell row by row.
    // The KeyAt test skips cells that belong to a key, so no cell is compared twice.
    void Layers(const DeviceConfiguration& before, const DeviceConfiguration& after) {
        for (std::size_t layer = 0; layer < LayerCount; ++layer) {
            for (std::size_t key = 0; key < KeypadKeyCount; ++key) {
                const KeyPosition position = KeyPositionOf(key);
                Cell(before, after, layer, position.column, position.row);
            }
            for (unsigned row = 0; row < LayerRows; ++row) {
                for (unsigned column = 0; column < LayerColumns; ++column) {
                    if (!KeyAt(column, row)) {
                        Cell(before, after, layer, column, row);
                    }
                }
            }
        }
    }

    void Macros(const DeviceConfiguration& before, const DeviceConfiguration& after) {
        for (std::size_t macro = 0; macro < MacroCount; ++macro) {
            Macro(macro, before.macros[macro], after.macros[macro]);
        }
    }

    void LockKeys(const LockKeySelection& before, const LockKeySelection& after) {
        // As the byte carries them, whatever a field held beyond its nibble.
        const auto old = LockKeySelection::FromByte(before.ToByte());
        const auto now = LockKeySelection::FromByte(after.ToByte());
        // The numbers 1 and 2 index LayerNames, so the place reads as the FN1 or FN2 layer.
        LockKey(1, old.fn1, now.fn1);
        LockKey(2, old.fn2, now.fn2);
    }

    // A field with a bit number of 0 or more is one flag in its byte, so both sides are reduced to
    // that bit before comparing. For example, bit 3 of 0x08 against 0x00 compares 1 with 0.
    // Otherwise the whole byte is compared. Each field is checked on its own, so two changed bits
    // of one byte give two differences.
    void PointingDevice(const MouseSettingsRecord& before, const MouseSettingsRecord& after) {
        for (const MouseSettingField& setting : MouseSettingFields) {
            int old = before[setting.byte];
            int now = after[setting.byte];
            if (setting.bit >= 0) {
                old = (old >> setting.bit) & 1;
                now = (now >> setting.bit) & 1;
            }
            if (old == now) {
                continue;
            }
            auto& difference = Add(Kind::PointingDevice);
            difference.setting = setting.name;
            difference.index = setting.byte;
            difference.before = old;
            difference.after = now;
            difference.where = Text(words.pointingDevice) + ", " +
                               Text(language == TextLanguage::German ? setting.german : setting.english);
            difference.beforeText = MouseValueText(setting, old);
            difference.afterText = MouseValueText(setting, now);
        }
    }

    // Values are shown as two hexadecimal digits, so a byte of 10 reads "0A".
    void CustomBytes(const std::array<std::uint8_t, CustomByteCount>& before,
                     const std::array<std::uint8_t, CustomByteCount>& after) {
        for (std::size_t index = 0; index < CustomByteCount; ++index) {
            if (before[index] == after[index]) {
                continue;
            }
            auto& difference = Add(Kind::CustomByte);
            difference.index = index;
            difference.before = before[index];
            difference.after = after[index];
            difference.where = Text(words.customByte) + " " + std::to_string(index);
            difference.beforeText = Hex2(before[index]);
            difference.afterText = Hex2(after[index]);
        }
    }

    // Rvalue-qualified: the collected list is moved out, which leaves the Comparison empty, so
    // this is its last call.
    std::vector<ConfigurationDifference> Result() && { return std::move(differences); }

private:
    // Appends a difference with only its kind set and returns it for the caller to fill. The
    // reference is valid only until the next Add, because the vector may reallocate.
    ConfigurationDifference& Add(Kind kind) {
        differences.emplace_back().kind = kind;
        return differences.back();
    }

    // The place is the layer name, then either the key number or the row and column for a cell
    // without a key, for example "FN1 key 7".
    void Cell(const DeviceConfiguration& before, const DeviceConfiguration& after, std::size_t layer,
              unsigned column, unsigned row) {
        const KeyAssignmentCode old = before.Cell(layer, column, row);
        const KeyAssignmentCode now = after.Cell(layer, column, row);
        if (old == now) {
            return;
        }
        auto& difference = Add(Kind::KeyCell);
        difference.layer = layer;
        difference.column = column;
        difference.row = row;
        difference.key = KeyAt(column, row);
        difference.before = old;
        difference.after = now;
        difference.where = Text(LayerNames[layer]) + " ";
        difference.where += difference.key ? Text(words.key) + " " + std::to_string(*difference.key)
                                           : Text(words.matrixRow) + " " + std::to_string(row) + " " +
                                                 Text(words.column) + " " + std::to_string(column);
        difference.beforeText = KeyText(old, language);
        difference.afterText = KeyText(now, language);
        // Two codes can show the same caption (0x0028 and 0x009E are both "Return"); then the codes tell them
        // apart.
        if (difference.beforeText == difference.afterText) {
            // Each buffer fits " (", four hexadecimal digits, ")" and the terminator.
            char codes[2][8];
            std::snprintf(codes[0], sizeof codes[0], " (%04X)", old);
            std::snprintf(codes[1], sizeof codes[1], " (%04X)", now);
            difference.beforeText += codes[0];
            difference.afterText += codes[1];
        }
    }

    // Three cases are told apart. Records that are equal give nothing. A macro in use on one side
    // only gives one Kind::Macro line with its whole summary. Otherwise the mode byte and every
    // step byte 1 onward that differs each give their own line.
    void Macro(std::size_t macro, const MacroRecord& before, const MacroRecord& after) {
        if (before == after) {
            return;
        }
        const std::string where = Text(words.macro) + " " + std::to_string(macro);
        // A macro taken into use or out of use is told whole; two that are not in use differ in their
        // mode alone, which the steps below tell.
        if (IsMacroInUse(before) != IsMacroInUse(after)) {
            auto& difference = Add(Kind::Macro);
            difference.macro = macro;
            difference.before = before[0];
            difference.after = after[0];
            difference.where = where;
            difference.beforeText = IsMacroInUse(before) ? MacroSummary(before, language)
                                                         : MacroModeText(MacroNotInUse, language);
            difference.afterText =
                IsMacroInUse(after) ? MacroSummary(after, language) : MacroModeText(MacroNotInUse, language);
            return;
        }
        if (before[0] != after[0]) {
            auto& difference = Add(Kind::MacroMode);
            difference.macro = macro;
            difference.before = before[0];
            difference.after = after[0];
            difference.where = where + " " + Text(words.mode);
            difference.beforeText = MacroModeText(before[0], language);
            difference.afterText = MacroModeText(after[0], language);
        }
        for (std::size_t step = 1; step < MacroRecordSize; ++step) {
            if (before[step] == after[step]) {
                continue;
            }
            // Step 1 is called the time-out only when both sides are Cell macros. If only one side
            // is Cell, the place says "step 1", but that side's value is still shown as a
            // time-out.
            const bool beforeTimeout = step == 1 && before[0] == MacroModeCell;
            const bool afterTimeout = step == 1 && after[0] == MacroModeCell;
            auto& difference = Add(Kind::MacroStep);
            difference.macro = macro;
            difference.step = step;
            difference.before = before[step];
            difference.after = after[step];
            difference.where =
                where + " " +
                (beforeTimeout && afterTimeout ? Text(words.timeout)
                                               : Text(words.step) + " " + std::to_string(step));
            difference.beforeText = beforeTimeout ? CellTimeoutText(before[step], language)
                                                  : MacroStepText(before[step], language);
            difference.afterText =
                afterTimeout ? CellTimeoutText(after[step], language) : MacroStepText(after[step], language);
        }
    }

    // The layer number indexes LayerNames for the place and is kept in the difference as given.
    void LockKey(std::size_t layer, std::uint8_t before, std::uint8_t after) {
        if (before == after) {
            return;
        }
        auto& difference = Add(Kind::LockKey);
        difference.layer = layer;
        difference.before = before;
        difference.after = after;
        difference.where = Text(words.lockKey) + " " + Text(LayerNames[layer]);
        difference.beforeText = LockKeyText(before, language);
        difference.afterText = LockKeyText(after, language);
    }

    // Bit fields read as on or off. The Function byte is named through its position in the
    // function list. Any other byte reads as its decimal number.
    std::string MouseValueText(const MouseSettingField& setting, int value) const {
        if (setting.bit >= 0) {
            return Text(value != 0 ? words.on : words.off);
        }
        if (setting.byte == MouseSettingsByte::Function) {
            return Text(MouseFunctionName(MouseFunctionPosition(static_cast<std::uint8_t>(value)), language));
        }
        return std::to_string(value);
    }

    TextLanguage language;
    // A reference, so the Comparison cannot be copy-assigned; it is only built and used once.
    const Words& words;
    std::vector<ConfigurationDifference> differences;
};

} // namespace

std::vector<ConfigurationDifference>
CompareConfigurations(const EditorFileState& before, const EditorFileState& after, TextLanguage language) {
    Comparison comparison(language);
    comparison.Layers(before.configuration, after.configuration);
    comparison.Macros(before.configuration, after.configuration);
    comparison.LockKeys(before.lockKeys, after.lockKeys);
    // The pointing-device settings are compared as the records BuildSettings produces, not as the
    // editor state holds them.
    comparison.PointingDevice(before.mouse.BuildSettings(), after.mouse.BuildSettings());
    comparison.CustomBytes(before.customBytes, after.customBytes);
    return std::move(comparison).Result();
}

} // namespace r27
