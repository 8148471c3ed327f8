#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "device/check/EmulatorLook.h"
#include "device/check/KeypadNodes.h"
#include "device/check/LoginSession.h"
#include "device/check/SystemFiles.h"
#include "device/check/UdevRules.h"
#include "device/link/KeypadPresence.h"

namespace r27 {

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

// Everything the connection check gathered, before anything is decided.
struct ConnectionFacts {
    // What was checked, and for whom.
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    UserIdentity user;
    // The look that the window's status takes too: it decides whether the keypad is there and ready; the
    // other facts only explain why it is not.
    KeypadSighting sighting;
    // Set when the emulator stands in for the USB bus; the machine's facts below are then not gathered.
    std::optional<EmulatorFacts> emulator;
    // The machine's: the USB devices with the keypad's ids (the first is the one looked at), its nodes, the
    // udev rules, udev itself and the login session.
    std::vector<UsbDeviceFacts> keypads;
    KeypadNodeFacts nodes;
    UdevRuleFacts rules;
    bool udevRunning = false;
    SessionFacts session;
};

// What the installed rules do for the keypad's hidraw nodes.
enum class RuleStanding {
    // A rule gives them access, in time.
    Serves,
    // The rule that would serve gives only the uaccess tag, from a file that sorts after
    // SeatLateRules, which turns the tag into access.
    TooLate,
    // A rule names them but gives them nothing.
    GivesNoAccess,
    // A rule names the USB device, not its hidraw nodes.
    UsbDeviceOnly,
    None,
};
struct RuleAssessment {
    RuleStanding standing = RuleStanding::None;
    // The rule that the standing is about; none for None.
    const InstalledKeypadRule* rule = nullptr;
};
// udev's rule that turns the uaccess tag into access for the user at the seat.
inline constexpr std::string_view SeatLateRules = "73-seat-late.rules";
RuleAssessment AssessRules(const UdevRuleFacts& rules);

// Decides from the facts alone. The sighting's presence decides the class: a keypad that the window's status
// shows as ready is ready, one it does not find is not found, and every other verdict names why a keypad
// that is there cannot be used; so PresenceOf(DecideVerdict(facts)) is always facts.sighting.presence.
ConnectionVerdict DecideVerdict(const ConnectionFacts& facts);

// What the window's status says for a verdict: a keypad that is there but cannot be used has no access.
KeypadPresence PresenceOf(ConnectionVerdict verdict);
// r27ctl doctor's exit status: 0 usable, 3 no keypad found, 4 found but not usable.
int ExitStatusOf(ConnectionVerdict verdict);

} // namespace r27
