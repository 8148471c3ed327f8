/*
 * Turns the gathered connection facts into one verdict and maps that verdict back onto the
 * window's presence and r27ctl doctor's exit status. DecideVerdict lets the sighting's presence
 * settle the class first, then walks the no-access causes in the order of the checks, and it calls
 * AssessRules to weigh the udev rules. PresenceOf and ExitStatusOf only read a verdict back.
 */
#include "device/check/ConnectionVerdict.h"

#include <algorithm>

namespace r27 {

// The first rule that names hidraw nodes and gives something (the uaccess tag, a mode or a group)
// decides. Only when no rule does is the first rule reported instead: as giving nothing if it
// names hidraw, or else as naming only the USB device.
RuleAssessment AssessRules(const UdevRuleFacts& facts) {
    const auto gives = [](const UdevKeypadRule& rule) {
        return rule.uaccess || !rule.mode.empty() || !rule.group.empty();
    };
    const auto serving =
        std::find_if(facts.rules.begin(), facts.rules.end(), [&](const InstalledKeypadRule& found) {
            return found.rule.hidraw && gives(found.rule);
        });
    if (serving != facts.rules.end()) {
        const UdevKeypadRule& rule = serving->rule;
        const bool tagOnly = rule.uaccess && rule.mode.empty() && rule.group.empty();
        // A rule that gives only the tag needs the seat rules to run after it, and file names
        // compare in byte order. For example, 90-r27.rules sorts at or after 73-seat-late.rules
        // and is TooLate, while 60-r27-keypad.rules serves.
        return {tagOnly && serving->fileName >= SeatLateRules ? RuleStanding::TooLate : RuleStanding::Serves,
                &*serving};
    }
    // No rules at all: the default assessment, None with no rule.
    if (facts.rules.empty()) {
        return {};
    }
    const InstalledKeypadRule& first = facts.rules.front();
    return {first.rule.hidraw ? RuleStanding::GivesNoAccess : RuleStanding::UsbDeviceOnly, &first};
}

ConnectionVerdict DecideVerdict(const ConnectionFacts& facts) {
    // Ready and NoKeypad follow from the presence alone, so the verdict always keeps the
    // sighting's class; only NoAccess goes on to the causes below.
    switch (facts.sighting.presence) {
    case KeypadPresence::Ready:
        return ConnectionVerdict::Ready;
    case KeypadPresence::NoKeypad:
        return facts.emulator && !facts.emulator->plugged ? ConnectionVerdict::Unplugged
                                                          : ConnectionVerdict::NoKeypad;
    case KeypadPresence::NoAccess:
        break;
    }
    // An unusable emulator is sighted as a keypad without access, so it is named before any other
    // cause.
    if (facts.emulator && !facts.emulator->Usable()) {
        return ConnectionVerdict::EmulatorUnusable;
    }
    if (!facts.sighting.Complete() || !facts.nodes.missing.empty()) {
        return ConnectionVerdict::Incomplete;
    }
    if (facts.sighting.access != HidOpenError::PermissionDenied) {
        return ConnectionVerdict::NoAccessOther;
    }
    // With the emulator, the machine's rules, udev and session are not gathered, so there is
    // nothing further to weigh.
    if (facts.emulator) {
        // The emulator's refused open stands for a keypad without the udev rule.
        return ConnectionVerdict::NoAccessNoRule;
    }
    const RuleAssessment rule = AssessRules(facts.rules);
    if (rule.standing != RuleStanding::Serves) {
        return ConnectionVerdict::NoAccessNoRule;
    }
    if (!facts.udevRunning) {
        return ConnectionVerdict::NoAccessUdevNotRunning;
    }
    // Serves always carries a rule, so rule.rule is set here. Only a uaccess rule depends on the
    // session being the one in front; a mode or group rule does not.
    if (rule.rule->rule.uaccess && facts.session.standing != SessionStanding::InFront) {
        return ConnectionVerdict::NoAccessSessionNotServed;
    }
    return ConnectionVerdict::NoAccessRuleNotApplied;
}

KeypadPresence PresenceOf(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return KeypadPresence::Ready;
    case ConnectionVerdict::NoKeypad:
    case ConnectionVerdict::Unplugged:
        return KeypadPresence::NoKeypad;
    default:
        return KeypadPresence::NoAccess;
    }
}

// Goes through PresenceOf, so every no-access verdict, Incomplete and EmulatorUnusable included,
// exits with 4.
int ExitStatusOf(ConnectionVerdict verdict) {
    switch (PresenceOf(verdict)) {
    case KeypadPresence::Ready:
        return 0;
    case KeypadPresence::NoKeypad:
        return 3;
    case KeypadPresence::NoAccess:
        break;
    }
    return 4;
}

} // namespace r27
