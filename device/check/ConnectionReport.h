#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device/check/ConnectionVerdict.h"

namespace r27 {

// How a user gives access after building from source: the editor's English text of this explanation, word
// for word (the editor shows it behind its USB error, r27ctl prints it).
inline constexpr std::string_view UdevRuleHelp =
    "The keypad was found, but this user may not open it. The udev rule 60-r27-keypad.rules gives the user "
    "at the seat access; the r27-editor package installs it. After a build from source, install it from the "
    "source folder with:\n"
    "\n"
    "    sudo cp build/release/resources/linux/60-r27-keypad.rules /etc/udev/rules.d/\n"
    "    sudo udevadm control --reload\n"
    "    sudo udevadm trigger\n"
    "\n"
    "Replugging the keypad does the same as the last command; no reboot is needed.";
// The same without its first sentence, for when no keypad is there to be refused.
inline constexpr std::string_view UdevRuleInstall = UdevRuleHelp.substr(UdevRuleHelp.find("The udev rule"));

// When the keypad's interfaces could not be opened for a reason other than permissions.
inline constexpr std::string_view OpenFailedText =
    "The keypad was found, but it could not be opened for reading and writing.";

enum class CheckName { UsbBus, Interfaces, Access, UdevRule, Udev, Session, Emulator };

enum class CheckStatus {
    Passed,
    Failed,
    // Not in the way now, but worth knowing (e.g. no udev rule while root uses the keypad).
    Warning,
    // Nothing to check, e.g. the interfaces of a keypad that is not there.
    Skipped,
    // Neither good nor bad: whether the emulator is in use.
    Info,
};

struct CheckResult {
    CheckName name = CheckName::UsbBus;
    CheckStatus status = CheckStatus::Skipped;
    std::string found;
    // Commands or steps that fix what is wrong; empty when nothing is. Every path in a command is quoted for
    // the shell.
    std::string fix;
};

struct ConnectionReport {
    std::vector<CheckResult> checks;
    ConnectionVerdict verdict = ConnectionVerdict::NoKeypad;

    const CheckResult* Find(CheckName name) const;
};

// The checks in the order a user would look (USB bus, interfaces, access, udev rule, udev, session,
// emulator), each with what it found and, where something is wrong, what fixes it; the words of the
// report for the facts and the verdict decided from them.
std::vector<CheckResult> DescribeConnection(const ConnectionFacts& facts, ConnectionVerdict verdict);

// Names for scripts ("usb-bus", "no-access-no-rule") and for people ("USB bus", one sentence).
std::string_view CheckKey(CheckName name);
std::string_view CheckLabel(CheckName name);
std::string_view StatusKey(CheckStatus status);
std::string_view VerdictKey(ConnectionVerdict verdict);
std::string_view VerdictText(ConnectionVerdict verdict);

// The report as r27ctl doctor prints it: one line a check ("[ ok ] USB bus: ..."), the fix indented
// below a check that has one, and the verdict last.
std::string FormatConnectionReport(const ConnectionReport& report);

} // namespace r27
