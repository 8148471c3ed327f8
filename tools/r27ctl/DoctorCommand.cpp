/*
 * Implements doctor and emulator. Doctor runs the connection checks against "/" or the folder
 * given by "--root". It prints the report as text, or as JSON with one entry per check, and exits
 * with the status of the verdict. Emulator plugs the emulated keypad named by R27_EMULATOR in or
 * out, and reports waiting on `err`.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "device/check/ConnectionCheck.h"
#include "device/emulator/EmulatorPlug.h"
#include "model/PrintableText.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/DeviceMessages.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {

int RunDoctor(CommandArgs args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::optional<std::filesystem::path> root;
    // Each option may be given once. "--root" consumes the next argument, so a trailing "--root",
    // a repeated option or any operand is a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json" && !json) {
            json = true;
        } else if (args[i] == "--root" && !root && i + 1 < args.size()) {
            root = std::filesystem::path(args[++i]);
        } else {
            return ExitUsage;
        }
    }
    if (root) {
        std::error_code error;
        // With an error_code, a path that cannot be examined counts as no folder instead of
        // throwing.
        if (!std::filesystem::is_directory(*root, error)) {
            err << "r27ctl: --root: " << r27::DisplayPath(*root) << " is no folder\n";
            return ExitUsage;
        }
    }
    const r27::ConnectionReport report =
        r27::CheckConnection(r27::ConnectionCheckSetup::FromEnvironment(root.value_or("/")));
    const int status = r27::ExitStatusOf(report.verdict);
    if (!json) {
        out << r27::FormatConnectionReport(report);
        return status;
    }
    nlohmann::ordered_json result;
    // "usable" is true only when the verdict maps to ExitOk, so a script can test one field
    // instead of the status number.
    result["usable"] = status == ExitOk;
    result["exitStatus"] = status;
    result["verdict"] = r27::VerdictKey(report.verdict);
    result["summary"] = r27::VerdictText(report.verdict);
    result["checks"] = nlohmann::ordered_json::array();
    for (const r27::CheckResult& check : report.checks) {
        // An empty fix is written as null, so a check with nothing to do is told apart from one
        // with a fix text.
        result["checks"].push_back({{"check", r27::CheckKey(check.name)},
                                    {"status", r27::StatusKey(check.status)},
                                    {"found", check.found},
                                    {"fix", check.fix.empty() ? nlohmann::ordered_json(nullptr)
                                                              : nlohmann::ordered_json(check.fix)}});
    }
    // What the system's files hold need not be UTF-8.
    out << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return status;
}

int RunEmulator(CommandArgs args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 1 || (args[0] != "plug" && args[0] != "unplug")) {
        return ExitUsage;
    }
    const char* stateFile = std::getenv("R27_EMULATOR");
    // An unset variable and an empty one both mean there is no emulator. ExitDeclined makes the
    // tool exit 1 without usage text, since the reason is already printed.
    if (stateFile == nullptr || *stateFile == '\0') {
        err << "r27ctl: emulator: R27_EMULATOR names no state file, so there is no emulated keypad to "
            << args[0] << "\n";
        return ExitDeclined;
    }
    std::string error;
    // Unlike Connect's note, this one has no once-guard, so it prints on every call of the
    // callback.
    const auto waiting = [&err](const r27::KeypadHolder& holder) { err << WaitingText(holder) << std::endl; };
    if (!r27::PlugEmulatedKeypad(stateFile, args[0] == "plug", error, waiting)) {
        err << "r27ctl: " << error << "\n";
        return ExitUsbError;
    }
    return ExitOk;
}

} // namespace r27ctl
