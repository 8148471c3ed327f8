/*
 * Words the gathered connection facts as a list of checks, each with a status, what was found and,
 * where something fails, a fix, and formats that list as text. A Description holds the facts and
 * the verdict and appends its results in report order. Both the machine path and the emulator path
 * add each of the seven checks exactly once, in the same order: USB bus, interfaces, access, udev
 * rule, udev, session, emulator. Only after that does the machine path adjust results by verdict.
 * Names taken from devices, rules files and the user database are shown through
 * EscapeControlCharacters. The key and label functions give each check, status and verdict a fixed
 * key for machines and a text for people.
 */
#include "device/check/ConnectionReport.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

#include "device/check/ShellWords.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

// Four lowercase hex digits each, e.g. vendor 0x0001 and product 0x00ab give "0001:00ab"; the
// 16-byte buffer holds the 9 characters and the terminator.
std::string IdText(std::uint16_t vendorId, std::uint16_t productId) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", static_cast<unsigned>(vendorId),
                  static_cast<unsigned>(productId));
    return text;
}

std::string Octal(std::uint32_t mode) {
    char text[16];
    // Keeps only the permission, set-id and sticky bits, e.g. a character device's mode 020660
    // becomes "0660".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// "1000 (alice)"
std::string UserId(std::uint32_t uid) {
    // The number is always shown. The name is added only when the password database has an entry
    // that fits the 4096-byte buffer; otherwise only the number remains.
    std::string text = std::to_string(uid);
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        text += " (" + EscapeControlCharacters(found->pw_name) + ")";
    }
    return text;
}

// Same as UserId for a group, e.g. "group 0 (root)", or only "group 1234" when no entry is found.
std::string GroupText(std::uint32_t gid) {
    std::string text = "group " + std::to_string(gid);
    std::array<char, 4096> buffer{};
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        text += " (" + EscapeControlCharacters(found->gr_name) + ")";
    }
    return text;
}

// The separator goes only between items, so an empty list gives an empty string and one item gives
// just that item.
std::string Joined(const std::vector<std::string>& items, std::string_view separator = ", ") {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : std::string(separator)) + item;
    }
    return text;
}

// Joins the rules folders as "a, b or c"; two folders give "a or b" and one gives just "a".
std::string JoinedDirectories() {
    std::string text;
    for (std::size_t i = 0; i < RulesDirectories.size(); ++i) {
        text += std::string(i == 0                             ? ""
                            : i + 1 == RulesDirectories.size() ? " or "
                                                               : ", ") +
                std::string(RulesDirectories[i]);
    }
    return text;
}

// Only the last path part, e.g. "/dev/hidraw3" shows as "hidraw3".
std::string NodeName(const std::string& node) {
    return EscapeControlCharacters(std::filesystem::path(node).filename().native());
}

// Collects the checks for one report. It keeps a reference to the facts, so it must not outlive
// them. Machine and Emulator each move the collected checks out, so only one of them is called,
// and only once.
class Description {
public:
    // The id text is formatted once and reused in several messages.
    Description(const ConnectionFacts& facts, ConnectionVerdict verdict)
        : facts(facts), verdict(verdict), ids(IdText(facts.vendorId, facts.productId)) {}

    // The order of the Describe calls is the order of the report.
    std::vector<CheckResult> Machine() {
        const bool onBus = !facts.keypads.empty();
        DescribeBus();
        // Interfaces and access need a keypad. Without one they are still added, as skipped, so
        // that every check appears and Result can find it.
        if (onBus) {
            DescribeInterfaces();
            DescribeAccess();
        } else {
            Add(CheckName::Interfaces, CheckStatus::Skipped, "no keypad on the bus");
            Add(CheckName::Access, CheckStatus::Skipped, "no keypad on the bus");
        }
        // Assessed once because both the rule check and the session check depend on it: the
        // session matters only when the rule relies on uaccess.
        const RuleAssessment rule = AssessRules(facts.rules);
        DescribeRule(rule);
        DescribeUdev();
        DescribeSession(rule);
        Add(CheckName::Emulator, CheckStatus::Passed, "not in use (R27_EMULATOR is not set)");

        // Runs after every check has been added, so Result always finds its check. The fuller help
        // replaces the fix only when the rule check still carries the install text. A too-late
        // rule keeps its rename fix, and a passing rule keeps its empty fix.
        if (verdict == ConnectionVerdict::NoAccessNoRule) {
            if (CheckResult& check = Result(CheckName::UdevRule); check.fix == UdevRuleInstall) {
                check.fix = std::string(UdevRuleHelp);
            }
        } else if (verdict == ConnectionVerdict::NoAccessRuleNotApplied) {
            // This overwrites the access fix; DescribeAccess itself never sets one.
            Result(CheckName::Access).fix =
                "The rule is installed but has not been applied to the keypad yet:\n"
                "\n"
                "    sudo udevadm control --reload\n"
                "    sudo udevadm trigger\n"
                "\n"
                "Replugging the keypad does the same as the last command.";
        } else if (verdict == ConnectionVerdict::Ready) {
            // What is not in the way of a keypad that can be used is only worth knowing.
            for (CheckResult& check : checks) {
                // For example, a failed udev check on a keypad that can be opened anyway is shown
                // as a warning, so a ready verdict never comes with [FAIL] lines.
                if (check.status == CheckStatus::Failed) {
                    check.status = CheckStatus::Warning;
                }
            }
        }
        // Moves the list out, which ends this Description's use.
        return std::move(checks);
    }

    // Precondition: the facts hold emulator facts, which are dereferenced without a check.
    std::vector<CheckResult> Emulator() {
        const EmulatorFacts& emulator = *facts.emulator;
        // Escaped once here, then reused in each message that names the fault.
        const std::string fault = EscapeControlCharacters(emulator.fault);
        std::string inUse = "in use instead of the USB bus: R27_EMULATOR=" + DisplayPath(emulator.file);
        if (!emulator.fault.empty()) {
            inUse += ", R27_EMULATOR_FAULT=" + fault;
        }
        // An unusable emulator skips every other check. Only one reason is shown: a fault problem
        // takes precedence over a state-file problem.
        if (!emulator.Usable()) {
            for (const CheckName name : {CheckName::UsbBus, CheckName::Interfaces, CheckName::Access,
                                         CheckName::UdevRule, CheckName::Udev, CheckName::Session}) {
                Add(name, CheckStatus::Skipped, "the emulator cannot be used");
            }
            if (!emulator.faultProblem.empty()) {
                Add(CheckName::Emulator, CheckStatus::Failed,
                    inUse + "; R27_EMULATOR_FAULT: " + emulator.faultProblem,
                    "Leave R27_EMULATOR_FAULT unset for a keypad without faults.");
            } else {
                Add(CheckName::Emulator, CheckStatus::Failed, inUse + "; " + emulator.stateProblem,
                    "Repair the state file, or remove it to start with an erased keypad.");
            }
            return std::move(checks);
        }
        const KeypadSighting& sighting = facts.sighting;
        // Adds the last four checks and returns the list. Each usable path ends by returning
        // through it, so these checks are always added last and in the same order.
        const auto skipTheSystem = [&] {
            const std::string notNeeded = "not needed: the emulated keypad has no device node";
            Add(CheckName::UdevRule, CheckStatus::Skipped, notNeeded);
            Add(CheckName::Udev, CheckStatus::Skipped, notNeeded);
            Add(CheckName::Session, CheckStatus::Skipped, notNeeded);
            Add(CheckName::Emulator, CheckStatus::Info, inUse);
            return std::move(checks);
        };
        // The plugged flag tells apart a keypad that the state file reports as unplugged from one
        // that is plugged in but was not sighted.
        if (!sighting.found) {
            Add(CheckName::UsbBus, CheckStatus::Failed,
                emulator.plugged ? "the emulated keypad is not on the bus"
                                 : "the emulated keypad is unplugged (its state file says so)",
                "r27ctl emulator plug");
            Add(CheckName::Interfaces, CheckStatus::Skipped, "no keypad on the bus");
            Add(CheckName::Access, CheckStatus::Skipped, "no keypad on the bus");
            return skipTheSystem();
        }
        Add(CheckName::UsbBus, CheckStatus::Passed, "emulated keypad " + ids + ", plugged in");
        std::vector<std::string> missing;
        // A slot without a path counts as missing, named by its entry in InterfaceNames.
        for (std::size_t slot = 0; slot < InterfaceSlotCount; ++slot) {
            if (sighting.paths[slot].empty()) {
                missing.emplace_back(InterfaceNames[slot]);
            }
        }
        if (!missing.empty()) {
            Add(CheckName::Interfaces, CheckStatus::Failed,
                "missing: " + Joined(missing) + " (R27_EMULATOR_FAULT=" + fault + ")",
                "Leave R27_EMULATOR_FAULT unset for a keypad with all its interfaces.");
            Add(CheckName::Access, CheckStatus::Skipped, "no ConfigInterface to open");
            return skipTheSystem();
        }
        Add(CheckName::Interfaces, CheckStatus::Passed, "all six");
        // An access answer that is not there is treated like any other open failure.
        switch (sighting.access.value_or(HidOpenError::Other)) {
        case HidOpenError::None:
            Add(CheckName::Access, CheckStatus::Passed, "this user may open the emulated ConfigInterface");
            break;
        case HidOpenError::PermissionDenied:
            Add(CheckName::Access, CheckStatus::Failed,
                "the emulated ConfigInterface refuses this user, as without the udev rule "
                "(R27_EMULATOR_FAULT=" +
                    fault + ")",
                std::string(UdevRuleHelp));
            break;
        case HidOpenError::Other:
            Add(CheckName::Access, CheckStatus::Failed,
                "the emulated ConfigInterface cannot be opened for reading and writing (R27_EMULATOR_FAULT=" +
                    fault + ")",
                "Leave R27_EMULATOR_FAULT unset for a keypad that can be opened.");
            break;
        }
        return skipTheSystem();
    }

private:
    // Appends in call order, which becomes the report's order. The fix defaults to empty, which
    // means no fix line is printed.
    void Add(CheckName name, CheckStatus status, std::string found, std::string fix = {}) {
        checks.push_back({name, status, std::move(found), std::move(fix)});
    }
    // Precondition: the check has already been added. This holds after Machine has added all seven
    // checks, which is the only point where this is called.
    CheckResult& Result(CheckName name) {
        return *std::find_if(checks.begin(), checks.end(),
                             [name](const CheckResult& check) { return check.name == name; });
    }
    // An exact string match against the nodes that were found to be absent below the root.
    bool NodeMissing(const std::string& node) const {
        return std::find(facts.nodes.missing.begin(), facts.nodes.missing.end(), node) !=
               facts.nodes.missing.end();
    }

    // Only the first keypad is described; when there are more, their count is noted. Bus and
    // device numbers are shown only when both are known.
    void DescribeBus() {
        if (facts.keypads.empty()) {
            Add(CheckName::UsbBus, CheckStatus::Failed, "no USB device with the keypad's ids " + ids,
                "Plug the keypad in (if it still does not show, try another cable or port); `lsusb -d " +
                    ids + "` lists it once it is on the bus.");
            return;
        }
        const UsbDeviceFacts& keypad = facts.keypads.front();
        std::string found = "keypad " + ids + " at " + EscapeControlCharacters(keypad.place);
        if (!keypad.busNumber.empty() && !keypad.deviceNumber.empty()) {
            found += " (bus " + EscapeControlCharacters(keypad.busNumber) + ", device " +
                     EscapeControlCharacters(keypad.deviceNumber) + ")";
        }
        if (!keypad.product.empty()) {
            found += ": \"" + EscapeControlCharacters(keypad.product) + "\"";
        }
        if (facts.keypads.size() > 1) {
            found +=
                "; " + std::to_string(facts.keypads.size()) + " keypads are on the bus, the first is checked";
        }
        Add(CheckName::UsbBus, CheckStatus::Passed, found);
    }

    // Sorts each slot into one of three groups: missing (the keypad lists no interface of that
    // name), without a hidraw node (named, but no node path), or listed. A listed node that is
    // absent below the root is also noted as having no device node. The check passes only when all
    // three problem lists are empty.
    void DescribeInterfaces() {
        const UsbDeviceFacts& keypad = facts.keypads.front();
        std::vector<std::string> listed;
        std::vector<std::string> missing;
        std::vector<std::string> withoutHidraw;
        std::vector<std::string> withoutNode;
        for (std::size_t slot = 0; slot < InterfaceSlotCount; ++slot) {
            const std::string name(InterfaceNames[slot]);
            const std::string& node = facts.sighting.paths[slot];
            if (node.empty()) {
                const bool named = std::any_of(keypad.interfaces.begin(), keypad.interfaces.end(),
                                               [&](const UsbInterfaceFacts& i) { return i.name == name; });
                (named ? withoutHidraw : missing).push_back(name);
                continue;
            }
            listed.push_back(name + " " + NodeName(node));
            if (NodeMissing(node)) {
                withoutNode.push_back(EscapeControlCharacters(node));
            }
        }
        if (missing.empty() && withoutHidraw.empty() && withoutNode.empty()) {
            Add(CheckName::Interfaces, CheckStatus::Passed, "all six, with hidraw nodes: " + Joined(listed));
            return;
        }
        std::vector<std::string> found;
        if (!missing.empty()) {
            found.push_back("missing: " + Joined(missing));
        }
        if (!withoutHidraw.empty()) {
            found.push_back("without a hidraw node: " + Joined(withoutHidraw));
        }
        if (!withoutNode.empty()) {
            found.push_back("no device node " + Joined(withoutNode));
        }
        std::string text = Joined(found, "; ");
        if (!listed.empty()) {
            text += " (found: " + Joined(listed) + ")";
        }
        // When only device nodes are absent, udev is at fault. For example, every slot has a path
        // but /dev/hidraw3 does not exist: the result is "no device node /dev/hidraw3 (found:
        // ...)" with the udev hint. Any missing interface or hidraw node points to the driver
        // instead.
        const std::string fix =
            missing.empty() && withoutHidraw.empty()
                ? "udev makes the device nodes; see the udev check below, then replug the keypad."
                : "Replug the keypad. If its hidraw nodes still do not appear, load the kernel's "
                  "hidraw driver:\n\n    sudo modprobe hidraw";
        Add(CheckName::Interfaces, CheckStatus::Failed, text, fix);
    }

    // Skipped without a path, without the node, or without rights facts for the ConfigInterface.
    // Otherwise the status follows the system's answer in the sighting, and the rights are weighed
    // separately to explain it.
    void DescribeAccess() {
        const std::string& node = facts.sighting.paths[ConfigInterfaceSlot];
        if (node.empty() || NodeMissing(node) || !facts.nodes.config) {
            Add(CheckName::Access, CheckStatus::Skipped, "no hidraw node of the ConfigInterface to open");
            return;
        }
        const bool granted = facts.sighting.access == HidOpenError::None;
        const CheckStatus status = granted ? CheckStatus::Passed : CheckStatus::Failed;
        const std::string shown = EscapeControlCharacters(node) + " (ConfigInterface)";
        const NodeRightsFacts& config = *facts.nodes.config;
        // The status still follows the system's answer. The reason is the errno text, e.g. EACCES
        // reads "Permission denied".
        if (!config.rights) {
            Add(CheckName::Access, status,
                shown + " cannot be examined: " + std::generic_category().message(config.error));
            return;
        }
        const NodeAccessRights& rights = *config.rights;
        const AccessDecision decision = DecideReadWriteAccess(rights, facts.user);
        // The system has the last word; where the rights alone say otherwise (a security module, a file
        // system mounted read-only), both are told.
        std::string because = decision.because;
        if (decision.readWrite != granted) {
            because = std::string(granted ? "the system allows it" : "the system refuses it") +
                      ", although " + because;
        }
        // An empty ACL text is shown as ", no ACL".
        const std::string acl = FormatAclEntries(rights.acl);
        Add(CheckName::Access, status,
            "user " + UserId(facts.user.uid) + (granted ? " may open " : " may not open ") + shown +
                " for reading and writing: " + because + " (owner " + UserId(rights.uid) + ", " +
                GroupText(rights.gid) + ", mode " + Octal(rights.mode) +
                (acl.empty() ? ", no ACL" : ", ACL " + acl) + ")");
    }

    // Rules files that could not be read are appended to every failing message; a passing rule
    // does not mention them.
    void DescribeRule(const RuleAssessment& assessment) {
        std::string notRead;
        for (const UnreadRulesFile& file : facts.rules.unread) {
            notRead += (notRead.empty() ? "; not read: " : ", ") + file.folder + "/" +
                       EscapeControlCharacters(file.fileName) + " (" + file.problem + ")";
        }
        // No rule names the ids in any folder. The short install text is the fix, which Machine
        // may replace with the full help.
        if (assessment.standing == RuleStanding::None) {
            Add(CheckName::UdevRule, CheckStatus::Failed,
                "no rule for " + ids + " in " + JoinedDirectories() + notRead, std::string(UdevRuleInstall));
            return;
        }
        // Precondition: every standing other than None comes with the rule that was found.
        const InstalledKeypadRule& found = *assessment.rule;
        const UdevKeypadRule& rule = found.rule;
        const std::string file = found.folder + "/" + EscapeControlCharacters(found.fileName) + " line " +
                                 std::to_string(rule.line);
        if (assessment.standing == RuleStanding::GivesNoAccess ||
            assessment.standing == RuleStanding::UsbDeviceOnly) {
            Add(CheckName::UdevRule, CheckStatus::Failed,
                file + " names " + ids + ", but " +
                    (assessment.standing == RuleStanding::GivesNoAccess
                         ? "gives its hidraw nodes no access"
                         : "matches the USB device, not its hidraw nodes (SUBSYSTEM==\"hidraw\")") +
                    notRead,
                std::string(UdevRuleInstall));
            return;
        }
        // Lists what the rule gives, e.g. a rule with uaccess and MODE "0660" gives "the uaccess
        // tag, mode 0660".
        std::vector<std::string> what;
        if (rule.uaccess) {
            what.emplace_back("the uaccess tag");
        }
        if (!rule.mode.empty()) {
            what.push_back("mode " + EscapeControlCharacters(rule.mode));
        }
        if (!rule.group.empty()) {
            what.push_back("group " + EscapeControlCharacters(rule.group));
        }
        const std::string gives = file + " gives the keypad's hidraw nodes " + Joined(what);
        // The rename fix quotes the current path for the shell because the file name is read from
        // disk. The new name goes under /etc/udev/rules.d; the reload and trigger commands then
        // apply it.
        if (assessment.standing == RuleStanding::TooLate) {
            Add(CheckName::UdevRule, CheckStatus::Failed,
                gives + ", but it sorts after " + std::string(SeatLateRules) +
                    ", which turns the tag into access, so it comes too late" + notRead,
                "Give it a name that sorts before " + std::string(SeatLateRules) + ", e.g.:\n\n    sudo mv " +
                    QuoteForShell(found.folder + "/" + found.fileName) +
                    " /etc/udev/rules.d/60-r27-keypad.rules\n    sudo udevadm control --reload\n    sudo "
                    "udevadm "
                    "trigger");
            return;
        }
        Add(CheckName::UdevRule, CheckStatus::Passed, gives);
    }

    // Judged only by the gathered udevRunning fact.
    void DescribeUdev() {
        if (facts.udevRunning) {
            Add(CheckName::Udev, CheckStatus::Passed, "running (/run/udev/control is there)");
            return;
        }
        Add(CheckName::Udev, CheckStatus::Failed,
            "not running (no /run/udev/control): it applies no rules and announces no keypad that comes or "
            "goes",
            "sudo systemctl start systemd-udevd.service, then replug the keypad. (In a container udev does "
            "not "
            "run as a rule: give the container the keypad's hidraw nodes with the rights it needs.)");
    }

    // A serving rule without uaccess makes the session irrelevant. In every other case, including
    // when there is no rule at all, the session is examined.
    void DescribeSession(const RuleAssessment& rule) {
        if (rule.standing == RuleStanding::Serves && !rule.rule->rule.uaccess) {
            Add(CheckName::Session, CheckStatus::Skipped,
                "not needed: the rule gives access without uaccess");
            return;
        }
        const SessionFacts& session = facts.session;
        // The id comes from the environment and the type and seat from logind's records, so each
        // is escaped.
        const std::string shownId = EscapeControlCharacters(session.id);
        const std::string type =
            session.type.empty() ? "" : " (" + EscapeControlCharacters(session.type) + ")";
        const std::string named = "session " + shownId + type;
        const std::string seat = EscapeControlCharacters(session.seat);
        std::string found;
        // Only InFront passes. Every other standing builds its own text, which then gets the same
        // "so uaccess gives it no access" ending and the same fix.
        switch (session.standing) {
        case SessionStanding::InFront:
            Add(CheckName::Session, CheckStatus::Passed,
                named + " is the one in front at " + seat + ", which uaccess gives access");
            return;
        case SessionStanding::NoSession:
            found = "not in a login session (XDG_SESSION_ID is not set; over SSH, in a container or from a "
                    "service)";
            break;
        case SessionStanding::NotAName:
            found = "XDG_SESSION_ID \"" + shownId + "\" names no session";
            break;
        case SessionStanding::NotKnown:
            found = "session " + shownId + " is not known to systemd-logind (" +
                    (session.unreadable.empty()
                         ? "no /run/systemd/sessions/" + shownId
                         : "/run/systemd/sessions/" + shownId + " cannot be read: " + session.unreadable) +
                    ")";
            break;
        case SessionStanding::Remote:
            found = named + " is a remote one";
            break;
        case SessionStanding::NoSeat:
            found = named + " has no seat";
            break;
        case SessionStanding::NotInFront:
            found = named + " at " + seat + " is not the one in front";
            break;
        }
        Add(CheckName::Session, CheckStatus::Failed, found + ", so uaccess gives it no access",
            "Use the keypad from the session in front at its seat (the desktop or console of the computer it "
            "is "
            "plugged into). For other sessions, a rule with GROUP=\"<a group of yours>\" and MODE=\"0660\" "
            "instead of the uaccess tag gives that group access.");
    }

    // Borrowed, not copied: the facts must outlive this Description.
    const ConnectionFacts& facts;
    const ConnectionVerdict verdict;
    const std::string ids;
    std::vector<CheckResult> checks;
};

} // namespace

// nullptr when the report has no check of that name, e.g. for a report built by hand.
const CheckResult* ConnectionReport::Find(CheckName name) const {
    const auto found = std::find_if(checks.begin(), checks.end(),
                                    [name](const CheckResult& check) { return check.name == name; });
    return found == checks.end() ? nullptr : &*found;
}

// The emulator facts decide the path; when they are present, any machine facts are ignored.
std::vector<CheckResult> DescribeConnection(const ConnectionFacts& facts, ConnectionVerdict verdict) {
    Description description(facts, verdict);
    return facts.emulator ? description.Emulator() : description.Machine();
}

// A fixed, lowercase key for each check, apart from the label shown to people; a value outside the
// enum gives an empty string.
std::string_view CheckKey(CheckName name) {
    switch (name) {
    case CheckName::UsbBus:
        return "usb-bus";
    case CheckName::Interfaces:
        return "interfaces";
    case CheckName::Access:
        return "access";
    case CheckName::UdevRule:
        return "udev-rule";
    case CheckName::Udev:
        return "udev";
    case CheckName::Session:
        return "session";
    case CheckName::Emulator:
        return "emulator";
    }
    return "";
}

// The text printed before each check's finding; it differs from the key only in its spaces.
std::string_view CheckLabel(CheckName name) {
    switch (name) {
    case CheckName::UsbBus:
        return "USB bus";
    case CheckName::Interfaces:
        return "interfaces";
    case CheckName::Access:
        return "access";
    case CheckName::UdevRule:
        return "udev rule";
    case CheckName::Udev:
        return "udev";
    case CheckName::Session:
        return "session";
    case CheckName::Emulator:
        return "emulator";
    }
    return "";
}

// The status as a fixed key; FormatConnectionReport uses its own bracketed marks instead.
std::string_view StatusKey(CheckStatus status) {
    switch (status) {
    case CheckStatus::Passed:
        return "ok";
    case CheckStatus::Failed:
        return "failed";
    case CheckStatus::Warning:
        return "warning";
    case CheckStatus::Skipped:
        return "skipped";
    case CheckStatus::Info:
        return "info";
    }
    return "";
}

// The verdict as a fixed key; an unknown value gives an empty string.
std::string_view VerdictKey(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return "ready";
    case ConnectionVerdict::NoKeypad:
        return "no-keypad";
    case ConnectionVerdict::Unplugged:
        return "unplugged";
    case ConnectionVerdict::Incomplete:
        return "incomplete";
    case ConnectionVerdict::NoAccessNoRule:
        return "no-access-no-rule";
    case ConnectionVerdict::NoAccessUdevNotRunning:
        return "no-access-udev-not-running";
    case ConnectionVerdict::NoAccessSessionNotServed:
        return "no-access-session";
    case ConnectionVerdict::NoAccessRuleNotApplied:
        return "no-access-rule-not-applied";
    case ConnectionVerdict::NoAccessOther:
        return "no-access-other";
    case ConnectionVerdict::EmulatorUnusable:
        return "emulator-unusable";
    }
    return "";
}

// The one-sentence verdict printed on the report's last "result:" line.
std::string_view VerdictText(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return "the keypad can be used";
    case ConnectionVerdict::NoKeypad:
        return "no keypad found";
    case ConnectionVerdict::Unplugged:
        return "no keypad found: the emulated keypad is unplugged";
    case ConnectionVerdict::Incomplete:
        return "the keypad was found, but not all of its interfaces can be reached";
    case ConnectionVerdict::NoAccessNoRule:
        return "the keypad was found, but this user may not open it: no udev rule gives access";
    case ConnectionVerdict::NoAccessUdevNotRunning:
        return "the keypad was found, but this user may not open it: udev is not running";
    case ConnectionVerdict::NoAccessSessionNotServed:
        return "the keypad was found, but this user may not open it: uaccess does not serve this session";
    case ConnectionVerdict::NoAccessRuleNotApplied:
        return "the keypad was found, but this user may not open it: the udev rule has not been applied yet";
    case ConnectionVerdict::NoAccessOther:
        return "the keypad was found, but it could not be opened for reading and writing";
    case ConnectionVerdict::EmulatorUnusable:
        return "the emulator cannot be used";
    }
    return "";
}

// Prints each check as "[mark] label: found". Each line of its fix follows: the first prefixed
// with "       fix: ", later lines with seven spaces, and blank lines left empty. For example, the
// fix "a\n\nb" gives "       fix: a", an empty line, then "       b".
std::string FormatConnectionReport(const ConnectionReport& report) {
    constexpr std::string_view FixIndent = "       ";
    std::string text;
    for (const CheckResult& check : report.checks) {
        std::string_view mark;
        switch (check.status) {
        case CheckStatus::Passed:
            mark = "[ ok ] ";
            break;
        case CheckStatus::Failed:
            mark = "[FAIL] ";
            break;
        case CheckStatus::Warning:
            mark = "[warn] ";
            break;
        case CheckStatus::Skipped:
            mark = "[skip] ";
            break;
        case CheckStatus::Info:
            mark = "[info] ";
            break;
        }
        text += std::string(mark) + std::string(CheckLabel(check.name)) + ": " + check.found + "\n";
        if (check.fix.empty()) {
            continue;
        }
        std::string_view fix = check.fix;
        bool first = true;
        while (true) {
            // Without a newline, the rest of the fix is the last line; the loop ends after
            // appending it.
            const std::size_t end = fix.find('\n');
            const std::string_view line = fix.substr(0, end);
            text += first          ? std::string("       fix: ")
                    : line.empty() ? std::string()
                                   : std::string(FixIndent);
            text += std::string(line) + "\n";
            first = false;
            if (end == std::string_view::npos) {
                break;
            }
            // Skips past the newline. A fix that ends in a newline therefore adds one final empty
            // line.
            fix.remove_prefix(end + 1);
        }
    }
    // The verdict comes last, after every check.
    text += "result: " + std::string(VerdictText(report.verdict)) + "\n";
    return text;
}

} // namespace r27
