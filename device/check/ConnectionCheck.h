#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/check/SystemFiles.h"
#include "device/link/KeypadPresence.h"

namespace r27 {

// The connection check (`r27ctl doctor`, and "Check connection..." in the editor): what stands between
// the user and the keypad, in the order a user would look, each check with what it found and, where
// something is wrong, what fixes it. It reads sysfs, the device nodes, udev's rules and logind's session
// records below a root folder (the system's "/" unless a test points it at a made-up tree), or the
// emulator's state file when the emulator is in use; it sends nothing to any device.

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
    // Commands or steps that fix what is wrong; empty when nothing is.
    std::string fix;
};

// The one cause that keeps the keypad from being used, the first in the order of the checks.
enum class ConnectionVerdict {
    Ready,
    NoKeypad,
    // The emulated keypad's cable is pulled (r27ctl emulator unplug).
    Unplugged,
    // The keypad is on the bus, but not all of its interfaces have a hidraw node.
    Incomplete,
    NoAccessNoRule,
    NoAccessUdevNotRunning,
    NoAccessSessionNotServed,
    // The rule is there, but the node's rights do not show it yet (rules not reloaded, not triggered).
    NoAccessRuleNotApplied,
    // The node cannot be opened for another reason than its rights.
    NoAccessOther,
    // The emulator's state file or fault cannot be used.
    EmulatorUnusable,
};

struct ConnectionReport {
    std::vector<CheckResult> checks;
    ConnectionVerdict verdict = ConnectionVerdict::NoKeypad;

    const CheckResult* Find(CheckName name) const;
};

// What the window's status says for a verdict: a keypad that is there but cannot be used has no access.
KeypadPresence PresenceOf(ConnectionVerdict verdict);
// r27ctl doctor's exit status: 0 usable, 3 no keypad found, 4 found but not usable.
int ExitStatusOf(ConnectionVerdict verdict);
// Names for scripts ("usb-bus", "no-access-no-rule") and for people ("USB bus", one sentence).
std::string_view CheckKey(CheckName name);
std::string_view CheckLabel(CheckName name);
std::string_view StatusKey(CheckStatus status);
std::string_view VerdictKey(ConnectionVerdict verdict);
std::string_view VerdictText(ConnectionVerdict verdict);

// The report as r27ctl doctor prints it: one line a check ("[ ok ] USB bus: ..."), the fix indented
// below a check that has one, and the verdict last.
std::string FormatConnectionReport(const ConnectionReport& report);

struct ConnectionCheckSetup {
    // Where "/" is: sys/, dev/, etc/, run/, usr/ and lib/ are read below it.
    std::filesystem::path root = "/";
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // Whose access is checked.
    UserIdentity user;
    // The logind session the user is in (XDG_SESSION_ID); empty when there is none.
    std::string sessionId;
    // The emulator's state file and fault (R27_EMULATOR, R27_EMULATOR_FAULT) when the emulator is in use.
    std::optional<std::filesystem::path> emulatorFile;
    std::string emulatorFault;

    // The keypad of this build, this process's user and session, and the emulator if the environment
    // names one.
    static ConnectionCheckSetup FromEnvironment(std::filesystem::path root = "/");
};

ConnectionReport CheckConnection(const ConnectionCheckSetup& setup);

// Whether udev runs below root: it announces devices and applies its rules only then.
bool UdevRunning(const std::filesystem::path& root);

} // namespace r27
