// r27ctl hands `sheet` to the sheet's own program, which alone loads Qt: every other command starts as a
// small program does. The program is looked for beside r27ctl (a build tree) and then where the package
// installs it, both found from r27ctl's own place, never through PATH, so that no one's environment
// chooses what runs with the user's files.
#include <cerrno>
#include <climits>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "model/PrintableText.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {
namespace {

namespace fs = std::filesystem;

constexpr const char* SheetProgramName = "r27ctl-sheet";

fs::path OwnFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

std::vector<fs::path> SheetProgramPlaces() {
    const fs::path folder = OwnFolder();
    if (folder.empty()) {
        return {};
    }
    return {folder / SheetProgramName, (folder / R27CTL_INSTALLED_SHEET_PROGRAM).lexically_normal()};
}

} // namespace

int RunSheet(CommandArgs args, std::ostream& out, std::ostream& err) {
    const std::vector<fs::path> places = SheetProgramPlaces();
    for (const fs::path& program : places) {
        if (::access(program.c_str(), X_OK) != 0) {
            continue;
        }
        std::vector<std::string> words{"r27ctl", "sheet"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // What r27ctl wrote so far must come before what the sheet's program writes.
        out.flush();
        err.flush();
        ::execv(program.c_str(), argv.data());
        err << "r27ctl: cannot start " << r27::DisplayPath(program) << ": "
            << std::generic_category().message(errno) << "\n";
        return ExitInvalidFile;
    }
    err << "r27ctl: the program that draws keymap sheets (" << SheetProgramName << ") is not installed"
        << (places.empty() ? std::string() : " in " + r27::DisplayPath(places.back().parent_path())) << "\n";
    return ExitInvalidFile;
}

} // namespace r27ctl
