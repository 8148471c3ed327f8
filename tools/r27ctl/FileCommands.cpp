#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/ConfigurationText.h"
#include "model/EditorFileState.h"
#include "model/FnLayers.h"
#include "model/KeyAssignmentCode.h"
#include "model/KeyPositions.h"
#include "model/KeytableFile.h"
#include "model/PrintableText.h"
#include "tools/r27ctl/Arguments.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ConfigurationSources.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {
namespace {

using r27::EditorFileState;

using r27::LayerNames;

std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

std::string MouseFunctionText(std::optional<int> position) {
    if (!position || *position < 0 ||
        static_cast<std::size_t>(*position) >= r27::MouseFunctionEntries.size()) {
        return "(no selection)";
    }
    return std::string(r27::MouseFunctionEntries[static_cast<std::size_t>(*position)]);
}

template <std::size_t N>
std::string CheckedNames(const std::array<bool, N>& bits, const std::array<std::string_view, N>& names) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (bits[i]) {
            text += (text.empty() ? "" : ", ") + std::string(names[i]);
        }
    }
    return text.empty() ? "none" : text;
}

std::string MacroText(const r27::MacroRecord& record) {
    const std::uint8_t mode = record[0];
    // A mode without a list entry keeps its number, and says so.
    std::string text = r27::MacroModeText(mode, r27::TextLanguage::English);
    if (mode > r27::MacroModeCell) {
        text += " (no list entry)";
    }
    std::string steps;
    for (std::size_t step = 1; step < record.size(); ++step) {
        const std::uint8_t code = record[step];
        if (step == 1 && mode == r27::MacroModeCell) {
            steps += "  1:" + r27::CellTimeoutText(code, r27::TextLanguage::English);
        } else if (code != r27::EmptyStep) {
            steps += "  " + std::to_string(step) + ":" + r27::MacroStepText(code, r27::TextLanguage::English);
        }
    }
    return text + (steps.empty() ? ", no steps" : "," + steps);
}

void PrintListing(std::string_view file, EditorFileState& state, std::ostream& out) {
    const r27::KeytableData saved = state.BuildKeytable();

    out << "Keytable file " << r27::EscapeControlCharacters(file) << "\n";
    out << "Custom bytes:";
    for (auto b : saved.customBytes) {
        out << ' ' << Hex2(b);
    }
    const auto lockKeys = r27::LockKeySelection::FromByte(saved.lockKeyByte);
    out << "\nLock keys: FN1 " << r27::LockKeyText(lockKeys.fn1, r27::TextLanguage::English) << ", FN2 "
        << r27::LockKeyText(lockKeys.fn2, r27::TextLanguage::English) << " (byte " << Hex2(saved.lockKeyByte)
        << ")\n";

    const r27::MouseSettings& mouse = state.mouse;
    out << "Pointing device:\n"
        << "  Function: " << MouseFunctionText(mouse.function) << "\n"
        << "  Options: " << CheckedNames(mouse.options, r27::MouseOptionTexts) << "\n"
        << "  Axis minimum: " << mouse.axisMinimum << "\n"
        << "  Axis maximum: " << mouse.axisMaximum << "\n"
        << "  Dead zone X/Y: " << mouse.deadZoneXY << "\n"
        << "  Dead zone Z: " << mouse.deadZoneZ << "\n"
        << "  Ballistic options: " << CheckedNames(mouse.ballisticOptions, r27::MouseBallisticOptionTexts)
        << "\n"
        << "  Ballistic table:";
    for (int value : mouse.ballisticTable) {
        out << ' ' << value;
    }
    out << "\n";

    for (std::size_t layer = 0; layer < r27::LayerCount; ++layer) {
        out << "Layer " << LayerNames[layer] << ":\n";
        for (std::size_t key = 0; key < r27::KeypadKeyCount; ++key) {
            const auto [column, row] = r27::KeyPositionOf(key);
            const auto code = state.configuration.Cell(layer, column, row);
            char cell[64];
            std::snprintf(cell, sizeof cell, "  key %2zu  column %2u row %u  ", key, column, row);
            out << cell << Hex4(code);
            const std::string caption = r27::KeyCaptionOnOneLine(code);
            out << (caption.empty() ? "" : "  ") << caption << "\n";
        }
    }

    out << "Macros in use:";
    bool any = false;
    for (std::size_t m = 0; m < r27::MacroCount; ++m) {
        const auto& record = state.configuration.macros[m];
        if (r27::IsMacroInUse(record)) {
            out << "\n  Macro #" << m << ": " << MacroText(record);
            any = true;
        }
    }
    out << (any ? "\n" : " none\n");
}

void PrintJson(EditorFileState& state, std::ostream& out) {
    const r27::KeytableData saved = state.BuildKeytable();
    const auto lockName = [](std::uint8_t nibble) -> nlohmann::ordered_json {
        const std::string_view name = r27::LockKeyName(nibble);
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
    const auto arguments = ParseArguments(args, {"--json"}, 1);
    if (!arguments) {
        return ExitUsage;
    }
    const std::string_view file = arguments->operands[0];
    auto state = OpenFresh(file, err);
    if (!state) {
        return ExitInvalidFile;
    }
    if (arguments->Has("--json")) {
        PrintJson(*state, out);
    } else {
        PrintListing(file, *state, out);
    }
    return ExitOk;
}

int RunNormalize(CommandArgs args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 2) {
        return ExitUsage;
    }
    auto state = OpenFresh(args[0], err);
    if (!state) {
        return ExitInvalidFile;
    }
    const std::string error = r27::WriteKeytableFile(std::string(args[1]), state->BuildKeytable());
    if (!error.empty()) {
        err << "r27ctl: " << error << "\n";
        return ExitInvalidFile;
    }
    return ExitOk;
}

} // namespace r27ctl
