/*
 * Implements diff, which compares two configurations. Each operand is a keytable file, or the
 * keypad when it is the word "keypad". Both are compared with CompareConfigurations in the
 * language of "--lang". Each difference is printed as an escaped text line or, with "--json", as
 * one JSON document. With "--layers-and-macros", the keypad read tolerates unanswered settings
 * requests, and every difference outside the key layers and macros is dropped. Any remaining
 * difference gives ExitDiffers.
 */
#include <vector>

#include <nlohmann/json.hpp>

#include "model/ConfigurationDiff.h"
#include "model/ConfigurationText.h"
#include "model/PrintableText.h"
#include "tools/r27ctl/Arguments.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ConfigurationSources.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {
namespace {

using Difference = r27::ConfigurationDifference;

// The operand that names the keypad instead of a file; a file of that name is "./keypad".
constexpr std::string_view KeypadOperand = "keypad";

// Fills `state` from one operand. A file that OpenFresh refuses has already been reported there,
// so only the exit status is returned.
int Read(std::string_view source, bool settings, r27::EditorFileState& state, std::ostream& err) {
    if (source == KeypadOperand) {
        return ReadKeypad(state, settings, err);
    }
    auto opened = OpenFresh(source, err);
    if (!opened) {
        return ExitInvalidFile;
    }
    state = std::move(*opened);
    return ExitOk;
}

// These names are the JSON "kind" values; an out-of-range kind yields an empty name.
std::string_view KindName(Difference::Kind kind) {
    switch (kind) {
    case Difference::Kind::KeyCell:
        return "key";
    case Difference::Kind::Macro:
        return "macro";
    case Difference::Kind::MacroMode:
        return "macroMode";
    case Difference::Kind::MacroStep:
        return "macroStep";
    case Difference::Kind::PointingDevice:
        return "pointingDevice";
    case Difference::Kind::CustomByte:
        return "customByte";
    case Difference::Kind::LockKey:
        return "lockKey";
    }
    return "";
}

// What an upload writes: the key layers and the macros.
bool IsUploaded(const Difference& difference) {
    // PointingDevice, CustomByte and LockKey are settings, which RunDiff drops under
    // "--layers-and-macros".
    switch (difference.kind) {
    case Difference::Kind::KeyCell:
    case Difference::Kind::Macro:
    case Difference::Kind::MacroMode:
    case Difference::Kind::MacroStep:
        return true;
    default:
        return false;
    }
}

// Writes "kind" first, then the fields that locate that kind (for a key cell: layer name, key,
// column, row). After those come the values and texts of both sides and the printed line.
// ordered_json keeps this insertion order in the output.
nlohmann::ordered_json Json(const Difference& difference) {
    nlohmann::ordered_json json;
    json["kind"] = KindName(difference.kind);
    switch (difference.kind) {
    case Difference::Kind::KeyCell:
        json["layer"] = r27::LayerNames[difference.layer];
        // A missing key is written as null rather than left out, so every key object has the same
        // fields.
        json["key"] =
            difference.key ? nlohmann::ordered_json(*difference.key) : nlohmann::ordered_json(nullptr);
        json["column"] = difference.column;
        json["row"] = difference.row;
        break;
    case Difference::Kind::Macro:
    case Difference::Kind::MacroMode:
        json["macro"] = difference.macro;
        break;
    case Difference::Kind::MacroStep:
        json["macro"] = difference.macro;
        json["step"] = difference.step;
        break;
    case Difference::Kind::PointingDevice:
        json["setting"] = difference.setting;
        break;
    case Difference::Kind::CustomByte:
        json["index"] = difference.index;
        break;
    case Difference::Kind::LockKey:
        json["layer"] = r27::LayerNames[difference.layer];
        break;
    }
    json["before"] = difference.before;
    json["after"] = difference.after;
    json["beforeText"] = difference.beforeText;
    json["afterText"] = difference.afterText;
    json["line"] = difference.Line();
    return json;
}

} // namespace

int RunDiff(CommandArgs args, std::ostream& out, std::ostream& err) {
    const auto arguments = ParseArguments(args, {"--json", "--layers-and-macros"}, 2, LanguageOption::Taken);
    if (!arguments) {
        return ExitUsage;
    }
    // The one flag does two things: a keypad read then ignores unanswered settings, and settings
    // differences are filtered out below.
    const bool settings = !arguments->Has("--layers-and-macros");
    r27::EditorFileState before;
    r27::EditorFileState after;
    // `before` is read fully before `after`. If both operands are "keypad", the keypad is read
    // twice, and a failure of the first read returns before the second.
    for (const auto& [source, state] :
         {std::pair{arguments->operands[0], &before}, std::pair{arguments->operands[1], &after}}) {
        if (const int status = Read(source, settings, *state, err); status != ExitOk) {
            return status;
        }
    }
    auto differences = r27::CompareConfigurations(before, after, arguments->language);
    // Filtering here keeps the dropped settings out of both outputs and out of the exit status.
    if (!settings) {
        std::erase_if(differences, [](const Difference& difference) { return !IsUploaded(difference); });
    }
    if (arguments->Has("--json")) {
        nlohmann::ordered_json json;
        // "equal" and an empty array are still written when nothing differs, so the document
        // always has the same shape.
        json["equal"] = differences.empty();
        json["differences"] = nlohmann::ordered_json::array();
        for (const Difference& difference : differences) {
            json["differences"].push_back(Json(difference));
        }
        out << json.dump() << "\n";
    } else {
        for (const Difference& difference : differences) {
            // Differences may carry control characters from key texts, which are escaped before
            // they reach the terminal.
            out << r27::EscapeControlCharacters(difference.Line()) << "\n";
        }
    }
    return differences.empty() ? ExitOk : ExitDiffers;
}

} // namespace r27ctl
