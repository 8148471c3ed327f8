/*
 * Implements the show and normalize commands. Both start from OpenFresh, so they see the
 * configuration as the editor holds it right after opening a keytable file. show prints either a
 * worded listing in German or English (Listing) or one line of JSON (PrintJson). normalize writes
 * the keytable that the editor state rebuilds to a second file. A read or write failure is
 * reported on err with an "r27ctl:" prefix and becomes ExitInvalidFile.
 */
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "files/KeytableFiles.h"
#include "model/ConfigurationText.h"
#include "model/EditorFileState.h"
#include "model/FnLayers.h"
#include "model/KeyAssignmentCode.h"
#include "model/KeyPositions.h"
#include "model/PrintableText.h"
#include "tools/r27ctl/Arguments.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ConfigurationSources.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {
namespace {

using r27::EditorFileState;

using r27::LayerNames;

// Masks to the low byte before formatting, so a value above 255 prints only its last two hex
// digits: 0x1AB gives "AB".
std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

// Same as Hex2 for the low 16 bits: 0x12345 gives "2345".
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

using r27::TextLanguage;

// The words of the listing in German and English; the values in it are worded by the model.
struct ListingWords {
    std::string_view keytableFile;
    std::string_view customBytes;
    std::string_view lockKeys;
    std::string_view byte;
    std::string_view pointingDevice;
    std::string_view function;
    std::string_view options;
    std::string_view axisMinimum;
    std::string_view axisMaximum;
    std::string_view deadZoneXY;
    std::string_view deadZoneZ;
    std::string_view ballisticOptions;
    std::string_view ballisticTable;
    std::string_view none;
    std::string_view noSelection;
    std::string_view layer;
    std::string_view key;
    std::string_view column;
    std::string_view row;
    std::string_view macrosInUse;
    std::string_view macro;
    std::string_view noListEntry;
    std::string_view noSteps;
};

// The initializers are positional, so each word set must list its strings in the order of the
// ListingWords members.
constexpr ListingWords German{"Keytable-Datei",
                              "Benutzerdefinierte Bytes",
                              "Lock Tasten",
                              "Byte",
                              "Mausoptionen",
                              "Funktion",
                              "Optionen",
                              "Achsen Min",
                              "Achsen Max",
                              "Totzone X/Y",
                              "Totzone Z",
                              "Ballistische Optionen",
                              "Ballistische Tabelle",
                              "keine",
                              "(keine Auswahl)",
                              "Ebene",
                              "Taste",
                              "Spalte",
                              "Zeile",
                              "Makros in Verwendung",
                              "Makro",
                              "ohne Listeneintrag",
                              "keine Schritte"};
constexpr ListingWords English{"Keytable file",
                               "Custom bytes",
                               "Lock keys",
                               "byte",
                               "Pointing device",
                               "Function",
                               "Options",
                               "Axis minimum",
                               "Axis maximum",
                               "Dead zone X/Y",
                               "Dead zone Z",
                               "Ballistic options",
                               "Ballistic table",
                               "none",
                               "(no selection)",
                               "Layer",
                               "key",
                               "column",
                               "row",
                               "Macros in use",
                               "Macro",
                               "no list entry",
                               "no steps"};

// Prints the human-readable listing. The header lines, the lock keys and the pointing device come
// first, then one block per layer and finally the macros. It holds a reference to one of the two
// constexpr word sets, and both of those live for the whole program.
class Listing {
public:
    // Any language other than German gets the English words, while the language value itself is
    // still passed to the model's text functions.
    explicit Listing(TextLanguage language)
        : language(language), words(language == TextLanguage::German ? German : English) {}

    void Print(std::string_view file, EditorFileState& state, std::ostream& out) const {
        // The custom bytes and the lock-key byte come from the keytable as the editor would save
        // it, not from separate fields of the state.
        const r27::KeytableData saved = state.BuildKeytable();

        out << words.keytableFile << " " << r27::EscapeControlCharacters(file) << "\n";
        out << words.customBytes << ":";
        for (auto b : saved.customBytes) {
            out << ' ' << Hex2(b);
        }
        // FromByte splits the byte into the FN1 and FN2 selections. The raw byte is also printed
        // in hex after the two names.
        const auto lockKeys = r27::LockKeySelection::FromByte(saved.lockKeyByte);
        out << "\n"
            << words.lockKeys << ": FN1 " << r27::LockKeyText(lockKeys.fn1, language) << ", FN2 "
            << r27::LockKeyText(lockKeys.fn2, language) << " (" << words.byte << " "
            << Hex2(saved.lockKeyByte) << ")\n";

        const r27::MouseSettings& mouse = state.mouse;
        out << words.pointingDevice << ":\n"
            << "  " << words.function << ": " << FunctionText(mouse.function) << "\n"
            << "  " << words.options << ": " << CheckedNames(mouse.options, r27::MouseOptionName) << "\n"
            << "  " << words.axisMinimum << ": " << mouse.axisMinimum << "\n"
            << "  " << words.axisMaximum << ": " << mouse.axisMaximum << "\n"
            << "  " << words.deadZoneXY << ": " << mouse.deadZoneXY << "\n"
            << "  " << words.deadZoneZ << ": " << mouse.deadZoneZ << "\n"
            << "  " << words.ballisticOptions << ": "
            << CheckedNames(mouse.ballisticOptions, r27::MouseBallisticOptionName) << "\n"
            << "  " << words.ballisticTable << ":";
        // The ballistic table entries follow the colon as space-separated decimals on one line.
        for (int value : mouse.ballisticTable) {
            out << ' ' << value;
        }
        out << "\n";

        // Keys are visited in key-index order. KeyPositionOf gives the column and row by which the
        // configuration cell is addressed.
        for (std::size_t layer = 0; layer < r27::LayerCount; ++layer) {
            out << words.layer << " " << LayerNames[layer] << ":\n";
            for (std::size_t key = 0; key < r27::KeypadKeyCount; ++key) {
                const auto [column, row] = r27::KeyPositionOf(key);
                const auto code = state.configuration.Cell(layer, column, row);
                char cell[96];
                // The string_view words are not null-terminated, so they go through %.*s with
                // their size. %2zu and %2u pad the key and column numbers so that the hex codes
                // line up, as in "  key  5  column  1 row 2  ". A longer result is cut at 96 bytes
                // by snprintf.
                std::snprintf(cell, sizeof cell, "  %.*s %2zu  %.*s %2u %.*s %u  ", int(words.key.size()),
                              words.key.data(), key, int(words.column.size()), words.column.data(), column,
                              int(words.row.size()), words.row.data(), row);
                out << cell << Hex4(code);
                const std::string caption = r27::KeyCaptionOnOneLine(code);
                // The two separating spaces are written only when there is a caption, so a code
                // without one leaves no trailing blanks.
                out << (caption.empty() ? "" : "  ") << caption << "\n";
            }
        }

        out << words.macrosInUse << ":";
        // When no macro is in use, the header line ends in the "none" word, as in "Macros in use:
        // none". Otherwise each macro in use gets its own indented line and a final newline closes
        // the list.
        bool any = false;
        for (std::size_t m = 0; m < r27::MacroCount; ++m) {
            const auto& record = state.configuration.macros[m];
            if (r27::IsMacroInUse(record)) {
                out << "\n  " << words.macro << " #" << m << ": " << MacroText(record);
                any = true;
            }
        }
        out << (any ? "\n" : " " + std::string(words.none) + "\n");
    }

private:
    // Both cases print the "no selection" word: an empty optional, and a position for which the
    // model returns an empty name.
    std::string FunctionText(std::optional<int> position) const {
        const std::string_view name =
            position ? r27::MouseFunctionName(*position, language) : std::string_view{};
        return name.empty() ? std::string(words.noSelection) : std::string(name);
    }

    // Joins the names of the set flags with ", " in index order: {true, false, true} gives "name0,
    // name2". When no flag is set, the result is the "none" word.
    template <std::size_t N>
    std::string CheckedNames(const std::array<bool, N>& bits,
                             std::string_view (*name)(std::size_t, TextLanguage)) const {
        std::string text;
        for (std::size_t i = 0; i < N; ++i) {
            if (bits[i]) {
                text += (text.empty() ? "" : ", ") + std::string(name(i, language));
            }
        }
        return text.empty() ? std::string(words.none) : text;
    }

    std::string MacroText(const r27::MacroRecord& record) const {
        // Byte 0 of a record is its mode; the step bytes follow from index 1.
        const std::uint8_t mode = record[0];
        // A mode without a list entry keeps its number, and says so.
        std::string text = r27::MacroModeText(mode, language);
        if (mode > r27::MacroModeCell) {
            text += " (" + std::string(words.noListEntry) + ")";
        }
        std::string steps;
        // The printed step numbers are record indices. Skipped EmptyStep entries do not renumber
        // later steps, so bytes at indices 1 and 3 print as "  1:…  3:…".
        for (std::size_t step = 1; step < record.size(); ++step) {
            const std::uint8_t code = record[step];
            // In the cell mode, byte 1 is worded as a timeout rather than as a step, and it is
            // printed even if it equals EmptyStep.
            if (step == 1 && mode == r27::MacroModeCell) {
                steps += "  1:" + r27::CellTimeoutText(code, language);
            } else if (code != r27::EmptyStep) {
                steps += "  " + std::to_string(step) + ":" + r27::MacroStepText(code, language);
            }
        }
        // The result ends in ", no steps" when nothing was collected. Otherwise a comma is
        // followed by each "  n:…" entry.
        return text + (steps.empty() ? ", " + std::string(words.noSteps) : "," + steps);
    }

    TextLanguage language;
    const ListingWords& words;
};

// Writes one compact line of JSON. ordered_json keeps the keys in insertion order. Lock-key names
// are always English, and a nibble without a name becomes null. The mouse values come from the
// rebuilt keytable; the layers and macros come from the state's configuration.
void PrintJson(EditorFileState& state, std::ostream& out) {
    const r27::KeytableData saved = state.BuildKeytable();
    const auto lockName = [](std::uint8_t nibble) -> nlohmann::ordered_json {
        const std::string_view name = r27::LockKeyName(nibble, TextLanguage::English);
        return name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(name);
    };
    const auto lockKeys = r27::LockKeySelection::FromByte(saved.lockKeyByte);
    nlohmann::ordered_json json;
    json["customBytes"] = saved.customBytes;
    json["lockKeys"] = {
        {"byte", saved.lockKeyByte}, {"fn1", lockName(lockKeys.fn1)}, {"fn2", lockName(lockKeys.fn2)}};
    json["mouse"] = saved.mouse;
    json["layers"] = state.configuration.layers;
    json["macros"] = state.configuration.macros;
    out << json.dump() << "\n";
}

} // namespace

// Reads the file, builds the editor state from it as opening the file does, and then completes the
// FN copies. On a read failure it writes the reader's error to err and returns nullopt, which each
// caller turns into ExitInvalidFile.
std::optional<EditorFileState> OpenFresh(std::string_view file, std::ostream& err) {
    const auto result = r27::ReadKeytableFile(std::string(file));
    if (!result) {
        err << "r27ctl: " << result.error << "\n";
        return std::nullopt;
    }
    EditorFileState state = EditorFileState::FromKeytable(*result.content);
    r27::CompleteFnCopies(state.configuration);
    return state;
}

int RunShow(CommandArgs args, std::ostream& out, std::ostream& err) {
    // On failure this returns ExitUsage, and Run then prints the full usage on stderr.
    const auto arguments = ParseArguments(args, {"--json"}, 1, LanguageOption::Taken);
    if (!arguments) {
        return ExitUsage;
    }
    const std::string_view file = arguments->operands[0];
    auto state = OpenFresh(file, err);
    if (!state) {
        return ExitInvalidFile;
    }
    // With --json, the language option has no effect on the output.
    if (arguments->Has("--json")) {
        PrintJson(*state, out);
    } else {
        Listing(arguments->language).Print(file, *state, out);
    }
    return ExitOk;
}

// Takes exactly IN and OUT and parses no options. An option word therefore counts toward the two
// arguments, and a third word is a usage error. out is unused; nothing goes to standard output.
int RunNormalize(CommandArgs args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 2) {
        return ExitUsage;
    }
    auto state = OpenFresh(args[0], err);
    if (!state) {
        return ExitInvalidFile;
    }
    // The keytable written is the one rebuilt from the state, not the bytes that were read. A
    // non-empty string reports a write failure.
    const std::string error = r27::WriteKeytableFile(std::string(args[1]), state->BuildKeytable());
    if (!error.empty()) {
        err << "r27ctl: " << error << "\n";
        return ExitInvalidFile;
    }
    return ExitOk;
}

} // namespace r27ctl
