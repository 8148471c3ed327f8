#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {
namespace {

constexpr std::array Commands{
    Command{"show", "r27ctl show [--json] FILE",
            "list the configuration that the editor holds after opening FILE", RunShow},
    Command{"normalize", "r27ctl normalize IN OUT", "write OUT as the editor saves IN after opening it",
            RunNormalize},
    Command{"info", "r27ctl info", "show the keypad's information", RunInfo},
    Command{"upload", "r27ctl upload FILE [--yes]",
            "erase the keypad and write the key layers and macros of FILE into it", RunUpload},
    Command{
        "download", "r27ctl download FILE",
        "write FILE with the keypad's configuration, pointing-device settings, custom bytes and lock keys",
        RunDownload},
    Command{"erase", "r27ctl erase [--yes]", "erase the keypad's configuration memory", RunErase},
};

void PrintUsage(std::ostream& stream) {
    stream << "usage:\n";
    for (const auto& command : Commands) {
        stream << "  " << command.usage << "\n      " << command.summary << "\n";
    }
    stream
        << "exit status: 0 success, 1 wrong usage, 2 file cannot be read or written or is no keytable file,\n"
           "             3 no keypad found, 4 USB error, 5 keypad refused the request\n";
}

int Run(std::span<const std::string_view> args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        PrintUsage(std::cout);
        return ExitOk;
    }
    if (!args.empty()) {
        for (const auto& command : Commands) {
            if (command.name == args[0]) {
                const int status = command.run(args.subspan(1), std::cout, std::cerr);
                if (status == ExitUsage) {
                    PrintUsage(std::cerr);
                }
                std::cout.flush();
                if (status == ExitOk && !std::cout) {
                    std::cerr << "r27ctl: cannot write the output\n";
                    return ExitInvalidFile;
                }
                return status;
            }
        }
        std::cerr << "r27ctl: unknown command " << args[0] << "\n";
    }
    PrintUsage(std::cerr);
    return ExitUsage;
}

} // namespace
} // namespace r27ctl

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return r27ctl::Run(args);
}
