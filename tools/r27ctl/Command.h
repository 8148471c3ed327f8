#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace r27ctl {

// The arguments after the command name.
using CommandArgs = std::span<const std::string_view>;

// One command of the tool. `run` returns an exit code; on ExitUsage the caller prints the usage text, so a
// command reports only errors of its own on `err`.
struct Command {
    std::string_view name;
    std::string_view usage; // the synopsis line, without "usage: "
    std::string_view summary;
    int (*run)(CommandArgs args, std::ostream& out, std::ostream& err);
    // The exit status when the command succeeded but its output could not be written.
    int outputLost;
};

// Keytable file commands (FileCommands.cpp).
int RunShow(CommandArgs args, std::ostream& out, std::ostream& err);
int RunNormalize(CommandArgs args, std::ostream& out, std::ostream& err);
// Compares two configurations, each a keytable file or the keypad (DiffCommand.cpp).
int RunDiff(CommandArgs args, std::ostream& out, std::ostream& err);

// Draws the keymap sheet of a keytable file (SheetCommand.cpp); only a build with Qt can.
int RunSheet(CommandArgs args, std::ostream& out, std::ostream& err);
#if R27CTL_WITH_SHEET
inline constexpr std::string_view SheetSummary =
    "draw FILE's keymap sheet (layers, macros, lock keys) as a PDF or a PNG, by OUT's extension";
#else
inline constexpr std::string_view SheetSummary =
    "not available: this r27ctl was built without Qt (R27_BUILD_UI=OFF) and cannot draw";
#endif

// Keypad commands (DeviceCommands.cpp).
int RunInfo(CommandArgs args, std::ostream& out, std::ostream& err);
int RunUpload(CommandArgs args, std::ostream& out, std::ostream& err);
int RunDownload(CommandArgs args, std::ostream& out, std::ostream& err);
int RunErase(CommandArgs args, std::ostream& out, std::ostream& err);

// What stands between the user and the keypad, and plugging the emulated keypad in and out
// (DoctorCommand.cpp).
int RunDoctor(CommandArgs args, std::ostream& out, std::ostream& err);
int RunEmulator(CommandArgs args, std::ostream& out, std::ostream& err);

} // namespace r27ctl
