/*
 * Entry point of r27ctl. main first fills closed standard descriptors and ignores SIGPIPE; Run
 * then dispatches on the first argument through the Commands table. Standard output goes through a
 * StdoutBuffer, so a failed write can be reported with its errno, while errors go unbuffered to
 * std::cerr. After a command runs, Run flushes the output and maps the command's status to the
 * process exit status.
 */
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "model/PrintableText.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ExitCodes.h"
#include "tools/r27ctl/StdoutBuffer.h"

namespace r27ctl {
namespace {

// Usage is printed in table order, and names are matched exactly against the first argument. The
// last field is the status returned when a command succeeded but its output could not be written:
// ExitInvalidFile for the file commands and ExitOutputLost for the keypad ones.
constexpr std::array Commands{
    Command{"show", "r27ctl show [--json] [--lang de|en] FILE",
            "list the configuration that the editor holds after opening FILE", RunShow, ExitInvalidFile},
    Command{"normalize", "r27ctl normalize IN OUT", "write OUT as the editor saves IN after opening it",
            RunNormalize, ExitInvalidFile},
    Command{"diff", "r27ctl diff [--json] [--lang de|en] [--layers-and-macros] A B",
            "list how B differs from A, each a keytable file or the word keypad (read as a download would);\n"
            "      --layers-and-macros: only what an upload writes",
            RunDiff, ExitInvalidFile},
    Command{"sheet", "r27ctl sheet [--lang de|en] FILE OUT.pdf|OUT.png", SheetSummary, RunSheet,
            ExitInvalidFile},
    Command{"info", "r27ctl info", "show the keypad's information", RunInfo, ExitOutputLost},
    Command{"upload", "r27ctl upload FILE [--yes] [--no-backup]",
            "keep the keypad's configuration in a backup file, erase the keypad, write the key layers and\n"
            "      macros of FILE into it and read them back",
            RunUpload, ExitOutputLost},
    Command{
        "download", "r27ctl download FILE",
        "write FILE with the keypad's configuration, pointing-device settings, custom bytes and lock keys",
        RunDownload, ExitOutputLost},
    Command{"erase", "r27ctl erase [--yes]", "erase the keypad's configuration memory", RunErase,
            ExitOutputLost},
    Command{"doctor", "r27ctl doctor [--json] [--root DIR]",
            "check what stands between this user and the keypad (USB bus, interfaces, access, udev rule,\n"
            "      udev, session, emulator) and say what fixes it; exit 0 usable, 3 none found, 4 found but\n"
            "      not usable; --root: read the system's files (sys/, dev/, etc/, ...) below DIR, not /",
            RunDoctor, ExitInvalidFile},
    Command{"emulator", "r27ctl emulator plug|unplug",
            "plug the emulated keypad of R27_EMULATOR in or pull it out; while it is out, every keypad\n"
            "      command finds no keypad",
            RunEmulator, ExitOutputLost},
};

void PrintUsage(std::ostream& stream) {
    stream << "usage:\n";
    for (const auto& command : Commands) {
        stream << "  " << command.usage << "\n      " << command.summary << "\n";
    }
    stream << "  r27ctl --help | --version\n      print this text, or the version and the license\n";
    stream << "exit status: 0 success (diff: equal), 1 wrong usage (diff: also the two differ),\n"
              "             2 file cannot be read or written or is no keytable file,\n"
              "             3 no keypad found, 4 USB error (doctor: found but not usable; also a damaged\n"
              "             emulator state file), 5 keypad refused the request,\n"
              "             6 the keypad command was carried out but its output could not be written\n";
}

void PrintVersion(std::ostream& stream) {
    stream << "r27ctl " R27_VERSION "\n"
              "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Whether everything written to the output reached it; says why not on stderr.
bool OutputWritten(std::ostream& out, const StdoutBuffer& buffer) {
    // The flush drives StdoutBuffer::sync, and a failure there leaves the stream bad. An Error of
    // 0 adds no reason to the message.
    out.flush();
    if (out) {
        return true;
    }
    const int error = buffer.Error();
    std::cerr << "r27ctl: cannot write the output"
              << (error != 0 ? ": " + std::generic_category().message(error) : std::string()) << "\n";
    return false;
}

int Run(std::span<const std::string_view> args) {
    StdoutBuffer buffer;
    std::ostream out(&buffer);
    // Help and version are recognized only as the sole argument. "r27ctl --help x" reaches the
    // command loop and is reported as an unknown command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        PrintUsage(out);
        return OutputWritten(out, buffer) ? ExitOk : ExitInvalidFile;
    }
    if (args.size() == 1 && args[0] == "--version") {
        PrintVersion(out);
        return OutputWritten(out, buffer) ? ExitOk : ExitInvalidFile;
    }
    if (!args.empty()) {
        for (const auto& command : Commands) {
            if (command.name == args[0]) {
                // The command receives the words after its name.
                const int status = command.run(args.subspan(1), out, std::cerr);
                if (status == ExitUsage) {
                    PrintUsage(std::cerr);
                }
                // Only a success or a "differs" result is replaced by outputLost. A failed command
                // keeps its own status even if its output was lost as well.
                if (!OutputWritten(out, buffer) && (status == ExitOk || status == ExitDiffers)) {
                    return command.outputLost;
                }
                // ExitDeclined and ExitDiffers both leave the process as ExitUsage, which matches
                // the help text's "1 … (diff: also the two differ)". A diff that finds differences
                // and writes them fully exits with ExitUsage.
                return status == ExitDeclined || status == ExitDiffers ? ExitUsage : status;
            }
        }
        std::cerr << "r27ctl: unknown command " << r27::EscapeControlCharacters(args[0]) << "\n";
    }
    // Reached with no arguments or with an unknown command.
    PrintUsage(std::cerr);
    return ExitUsage;
}

// A descriptor of 0, 1 or 2 that the caller closed would be handed to the next file opened, and the output
// would end up in a keytable or lock file. Each is taken by /dev/null opened the wrong way round, so that
// using it fails as using a closed descriptor does.
void OccupyClosedStandardDescriptors() {
    // F_GETFD fails with EBADF only for a closed descriptor. open returns the lowest free
    // descriptor, and lower ones were filled in earlier rounds, so it lands on fd. If stdout was
    // closed, for example, it becomes a read-only /dev/null, and writes to it fail.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            // A descriptor that landed elsewhere is closed again, so only the standard slots stay
            // taken.
            if (opened != fd && opened >= 0) {
                ::close(opened);
            }
        }
    }
}

} // namespace
} // namespace r27ctl

int main(int argc, char** argv) {
    r27ctl::OccupyClosedStandardDescriptors();
    // A reader that went away is an output error like any other, reported after the keypad command is done,
    // not a death by signal in the middle of it.
    std::signal(SIGPIPE, SIG_IGN);
    // Drops the program name; Run sees only the words after it.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return r27ctl::Run(args);
}
