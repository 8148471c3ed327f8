/*
 * Tests the keypad connection check. The tests cover deciding read/write access from mode bits and
 * ACLs, parsing POSIX ACL bytes, finding the keypad's rules in udev rule text and rule folders,
 * reading logind session records, and deriving a verdict from gathered facts. They also cover
 * quoting paths for a shell and parsing a text table of USB devices. Most tests run a table of
 * cases, with SCOPED_TRACE naming the failing one. Tests that touch files build a fake root inside
 * a TemporaryFolder and pass it to the code under test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "device/check/ConnectionCheck.h"
#include "device/check/ShellWords.h"
#include "device/check/SystemFiles.h"
#include "device/link/Protocol.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

using test::TemporaryFolder;

// The ids are distinct, so each case shows which class (owner, owning group, named entry or
// others) decided access.
constexpr std::uint32_t Owner = 100;
constexpr std::uint32_t OwningGroup = 200;
constexpr std::uint32_t Someone = 1000;
constexpr std::uint32_t Seat = 300;

// The id defaults to 0 for tags that name no one, such as Owner, Mask and Other.
AclEntry Entry(AclTag tag, std::uint8_t permissions, std::uint32_t id = 0) {
    return {tag, permissions, id};
}

// The node's rights as udev leaves them: owner root-like, and an ACL entry for the user at the seat.
std::vector<AclEntry> SeatAcl(std::uint8_t user, std::uint8_t mask) {
    // Permission digits are rwx bits: 6 is rw-, 4 is r--, 0 is ---. Only Someone is named, and the
    // mask passed in caps that named entry.
    return {Entry(AclTag::Owner, 6), Entry(AclTag::User, user, Someone), Entry(AclTag::OwningGroup, 0),
            Entry(AclTag::Mask, mask), Entry(AclTag::Other, 0)};
}

TEST(ConnectionCheck, AccessIsDecidedAsTheKernelDecidesIt) {
    // Each case gives the node's owner, group, mode and ACL, the asking user's uid and groups, the
    // expected outcome, and a fragment that the explanation must contain.
    const struct {
        const char* what;
        NodeAccessRights rights;
        UserIdentity user;
        bool readWrite;
        const char* because;
    } cases[] = {
        {"root", {Owner, OwningGroup, 0000, {}}, {0, {0}}, true, "root may open every device node"},
        {"owner rw", {Owner, OwningGroup, 0600, {}}, {Owner, {1}}, true, "its owner has rw-"},
        {"owner read only, others rw", {Owner, OwningGroup, 0466, {}}, {Owner, {1}}, false, "owner has r--"},
        {"group",
         {Owner, OwningGroup, 0660, {}},
         {Someone, {1, OwningGroup}},
         true,
         "in its group, which has rw-"},
        {"group read only", {Owner, OwningGroup, 0640, {}}, {Someone, {OwningGroup}}, false, "which has r--"},
        {"others", {Owner, OwningGroup, 0600, {}}, {Someone, {1}}, false, "others have ---"},
        {"others rw", {Owner, OwningGroup, 0666, {}}, {Someone, {1}}, true, "others have rw-"},
        {"ACL names the user",
         {Owner, OwningGroup, 0660, SeatAcl(6, 6)},
         {Someone, {1}},
         true,
         "its ACL gives this user rw-"},
        {"ACL masked",
         {Owner, OwningGroup, 0640, SeatAcl(6, 4)},
         {Someone, {1}},
         false,
         "limited by its mask to r--"},
        {"ACL names another user",
         {Owner, OwningGroup, 0660, SeatAcl(6, 6)},
         {Someone + 1, {1}},
         false,
         "nor named in its ACL"},
        {"ACL group grants",
         {Owner,
          OwningGroup,
          0660,
          {Entry(AclTag::Owner, 6), Entry(AclTag::OwningGroup, 0), Entry(AclTag::Group, 6, Seat),
           Entry(AclTag::Mask, 6), Entry(AclTag::Other, 0)}},
         {Someone, {Seat}},
         true,
         "in group 300, which has rw-"},
        // A group that matches but does not grant keeps others' rights from applying.
        {"ACL group refuses",
         {Owner,
          OwningGroup,
          0606,
          {Entry(AclTag::Owner, 6), Entry(AclTag::OwningGroup, 4), Entry(AclTag::Mask, 6),
           Entry(AclTag::Other, 6)}},
         {Someone, {OwningGroup}},
         false,
         "none of the groups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole explanation is printed on failure, so a wrong reason shows up even when the
        // yes/no answer is right.
        const AccessDecision decision = DecideReadWriteAccess(c.rights, c.user);
        EXPECT_EQ(decision.readWrite, c.readWrite);
        EXPECT_NE(decision.because.find(c.because), std::string::npos) << decision.because;
    }
}

TEST(ConnectionCheck, AccessControlListsAreReadFromTheAttributeOrNotAtAll) {
    // Per the comments, a version word is followed by four 8-byte entries. Only entry 1 is checked
    // field by field below.
    const std::vector<std::uint8_t> valid = {2,    0, 0, 0,                         // version
                                             1,    0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF, // owner rw-
                                             2,    0, 6, 0, 0xE8, 0x03, 0,    0,    // user 1000 rw-
                                             0x10, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto acl = ParsePosixAcl(valid);
    ASSERT_TRUE(acl);
    ASSERT_EQ(acl->size(), 4u);
    EXPECT_EQ((*acl)[1], Entry(AclTag::User, 6, 1000));
    // Only two of the four entries appear in the formatted text.
    EXPECT_EQ(FormatAclEntries(*acl), "user:1000:rw-,mask::rw-");

    // Each variant must be rejected outright, not parsed in part. They are: empty input, input one
    // byte short, a different version, and an unknown value at index 12.
    std::vector<std::uint8_t> otherVersion = valid;
    otherVersion[0] = 1;
    std::vector<std::uint8_t> unknownTag = valid;
    unknownTag[12] = 0x40;
    for (const auto& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(valid.begin(), valid.end() - 1),
          otherVersion, unknownTag}) {
        EXPECT_FALSE(ParsePosixAcl(bytes));
    }
    // A version header with no entries still parses, as an empty list.
    EXPECT_TRUE(ParsePosixAcl(std::vector<std::uint8_t>{2, 0, 0, 0}));
}

TEST(ConnectionCheck, UdevRulesAreFoundByTheKeypadsIds) {
    const struct {
        const char* text;
        std::size_t rules;
        // The line where the matching rule starts, counting from 1. A rule continued with
        // backslashes keeps its first line.
        std::size_t line;
        bool hidraw;
        bool uaccess;
        const char* mode;
    } cases[] = {
        {"SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\", TAG+=\"uaccess\"", 1,
         1, true, true, ""},
        {"# comment\n\nKERNEL==\"hidraw*\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\", "
         "MODE=\"0666\"",
         1, 3, true, false, "0666"},
        {"SUBSYSTEM==\"usb\", ATTR{idVendor}==\"1209\", ATTR{idProduct}==\"2727\", TAG+=\"uaccess\"", 1, 1,
         false, true, ""},
        // udev's patterns, any case, continued lines, the ids from the environment.
        {"SUBSYSTEM==\"hidraw\", \\\n  ENV{ID_VENDOR_ID}==\"12[0-9]9|abcd\", ENV{ID_MODEL_ID}==\"27*\", \\\n "
         " "
         "TAG+=\"uaccess\"",
         1, 1, true, true, ""},
        {"SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2728\", TAG+=\"uaccess\"", 0,
         0, false, false, ""},
        {"ATTRS{idVendor}!=\"1209\", ATTRS{idProduct}==\"2727\", GOTO=\"end\"", 0, 0, false, false, ""},
        {"# SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\"", 0, 0, false, false,
         ""},
        // What udev would refuse as well.
        {"SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209, ATTRS{idProduct}==\"2727\"", 0, 0, false, false,
         ""},
        {"SUBSYSTEM=hidraw, ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\"", 0, 0, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The ids are given as numbers, and the rule's hex patterns are matched against them.
        const auto rules = FindKeypadRules(c.text, 0x1209, 0x2727);
        ASSERT_EQ(rules.size(), c.rules);
        if (c.rules == 1) {
            EXPECT_EQ(rules[0].line, c.line);
            EXPECT_EQ(rules[0].hidraw, c.hidraw);
            EXPECT_EQ(rules[0].uaccess, c.uaccess);
            EXPECT_EQ(rules[0].mode, c.mode);
        }
    }
}

// The made-up machine of the tests below: the keypad at 3-1 with its six interfaces and their hidraw nodes.
std::vector<UsbDeviceFacts> KeypadAt31() {
    // The device path, the ids, its name, bus "3" and device "7", which the report later prints as
    // "(bus 3, device 7)".
    UsbDeviceFacts keypad{"3-1", 0x1209, 0x2727, "R27 Keypad", "3", "7", {}};
    const char* names[] = {"Keyboard",     "MediaControls", "ConfigInterface",
                           "Tarvik Mouse", "Tarvik GPIO",   "Tarvik FastIIC"};
    // Interface i gets node /dev/hidraw1i, so the third name, ConfigInterface, sits at
    // /dev/hidraw12, the node the next test restricts.
    for (std::size_t i = 0; i < 6; ++i) {
        keypad.interfaces.push_back(
            {"3-1:1." + std::to_string(i), names[i], "/dev/hidraw1" + std::to_string(i)});
    }
    return {keypad};
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before anything reads it.
    std::ofstream(path) << text;
}

// The user whose access is checked is the setup's, so a made-up node can be checked for anyone.
TEST(ConnectionCheck, TheNodeIsCheckedForTheUserOfTheSetup) {
    // Builds a fake root holding the six nodes, one installed rule and a file at run/udev/control.
    TemporaryFolder folder;
    const fs::path root = folder.path;
    for (std::size_t i = 0; i < 6; ++i) {
        WriteFile(root / ("dev/hidraw1" + std::to_string(i)), "");
    }
    // Only the configuration node is narrowed to rw for owner and group. The test's access checks
    // are about this node.
    fs::permissions(root / "dev/hidraw12", fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::group_write);
    WriteFile(
        root / "etc/udev/rules.d/60-r27-keypad.rules",
        "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\", TAG+=\"uaccess\"\n");
    WriteFile(root / "run/udev/control", "");
    struct stat node {};
    // The node's real owner and group are read back, so the test user can be defined relative to
    // them without running as root.
    ASSERT_EQ(::stat((root / "dev/hidraw12").c_str(), &node), 0);

    UsbDeviceTable devices(KeypadAt31());
    ConnectionCheckSetup setup;
    setup.root = root;
    setup.vendorId = 0x1209;
    setup.productId = 0x2727;
    setup.sessionId = "c2";
    setup.devices = &devices;
    // Not the node's owner, but in its group.
    setup.user = {node.st_uid + 1, {node.st_gid}};
    // Here the user is in the node's group, which has rw-, so the rule, udev and session facts
    // cannot block access.
    ConnectionReport report = CheckConnection(setup);
    EXPECT_EQ(report.verdict, ConnectionVerdict::Ready) << FormatConnectionReport(report);
    // The session is not known, which does not matter while the user has access.
    ASSERT_NE(report.Find(CheckName::Session), nullptr);
    EXPECT_EQ(report.Find(CheckName::Session)->status, CheckStatus::Warning);

    // Now the user is neither the owner nor in the group, and others have no rights. With the rule
    // and the control file in place, the cause left is the unknown session.
    setup.user = {node.st_uid + 1, {node.st_gid + 1}};
    report = CheckConnection(setup);
    EXPECT_EQ(report.verdict, ConnectionVerdict::NoAccessSessionNotServed) << FormatConnectionReport(report);
    // Exit status 4 is what this verdict maps to.
    EXPECT_EQ(ExitStatusOf(report.verdict), 4);
    EXPECT_EQ(PresenceOf(report.verdict), KeypadPresence::NoAccess);
    const std::string text = FormatConnectionReport(report);
    EXPECT_NE(text.find("[ ok ] USB bus: keypad 1209:2727 at 3-1 (bus 3, device 7): \"R27 Keypad\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[FAIL] session: session c2 is not known to systemd-logind"), std::string::npos)
        << text;
    // The report names the node together with its interface name, and gives its mode in octal.
    EXPECT_NE(text.find("may not open /dev/hidraw12 (ConfigInterface)"), std::string::npos) << text;
    EXPECT_NE(text.find("mode 0660"), std::string::npos) << text;
}

// A sighting as the one rule of the presence makes it, of interfaces with these names whose configuration
// interface answers `access`.
KeypadSighting Sighted(bool device, const std::vector<std::string_view>& names,
                       HidOpenError access = HidOpenError::None) {
    // Nodes are numbered /dev/hidraw0, 1, … by position. Each carries the keypad's ids, and the
    // open probe answers `access` for every path. `device` false means no USB device was seen.
    std::vector<HidInterfaceInfo> interfaces;
    for (const std::string_view name : names) {
        interfaces.push_back({"/dev/hidraw" + std::to_string(interfaces.size()),
                              {KeypadVendorId, KeypadProductId, 0},
                              std::string(name)});
    }
    return SightKeypad(interfaces, device, [access](const std::string&) { return access; });
}

// The interface names the keypad is expected to have, in InterfaceNames's order.
const std::vector<std::string_view> AllSix(InterfaceNames.begin(), InterfaceNames.end());

InstalledKeypadRule Rule(std::string fileName, bool hidraw, bool uaccess, std::string mode = {}) {
    return {"/etc/udev/rules.d", std::move(fileName), {1, hidraw, uaccess, std::move(mode), {}}};
}

// A machine where everything is as it should be.
ConnectionFacts Fine() {
    ConnectionFacts facts;
    facts.vendorId = 0x1209;
    facts.productId = 0x2727;
    facts.user = {1000, {1000}};
    facts.sighting = Sighted(true, AllSix);
    facts.keypads = KeypadAt31();
    // The configuration node is root's with mode 0660 and no ACL, so user 1000 would not get
    // access from the mode alone. Readiness comes from the sighting, not from these rights.
    facts.nodes.config = NodeRightsFacts{"/dev/hidraw2", NodeAccessRights{0, 0, 0660, {}}, 0};
    facts.rules.rules = {Rule("60-r27-keypad.rules", true, true)};
    facts.udevRunning = true;
    facts.session = {"2", SessionStanding::InFront, "x11", "seat0", ""};
    return facts;
}

// The presence decides whether the keypad is there and ready, the other facts only why it cannot be used; so
// the verdict always shows the presence that the window's status shows.
TEST(ConnectionCheck, TheVerdictIsDecidedFromTheFactsAndAgreesWithThePresence) {
    // All six interfaces are present, but every open is refused with PermissionDenied. The cases
    // then vary what explains it.
    const auto denied = [](ConnectionFacts& f) {
        f.sighting = Sighted(true, AllSix, HidOpenError::PermissionDenied);
    };
    // Starts from empty facts, so no USB device, rule, udev or session is present, and an emulator
    // that is plugged in stands in for the keypad.
    const auto emulated = [](ConnectionFacts& f) {
        f = ConnectionFacts{};
        f.emulator = EmulatorFacts{"/k.state", "", "", "", true};
        f.sighting = Sighted(false, AllSix);
    };
    const struct {
        const char* what;
        std::function<void(ConnectionFacts&)> change;
        ConnectionVerdict verdict;
    } cases[] = {
        {"ready", [](ConnectionFacts&) {}, ConnectionVerdict::Ready},
        {"ready, though no rule, udev or session would give access",
         [](ConnectionFacts& f) {
             // Missing rules, udev and session do not matter while the sighting shows the keypad
             // opens.
             f.rules = {};
             f.udevRunning = false;
             f.session = {};
         },
         ConnectionVerdict::Ready},
        {"ready, though a node that commands do not write to is missing",
         [](ConnectionFacts& f) { f.nodes.missing = {"/dev/hidraw14"}; }, ConnectionVerdict::Ready},
        {"no keypad",
         [](ConnectionFacts& f) {
             // No keypad needs both no sighting and no USB device in the table.
             f.sighting = Sighted(false, {});
             f.keypads.clear();
         },
         ConnectionVerdict::NoKeypad},
        {"no hidraw nodes", [](ConnectionFacts& f) { f.sighting = Sighted(true, {}); },
         ConnectionVerdict::Incomplete},
        {"an interface missing, the configuration interface open",
         [](ConnectionFacts& f) {
             // Five of the six interfaces give Incomplete, even though the configuration interface
             // opens.
             f.sighting = Sighted(true, {AllSix.begin(), AllSix.end() - 1});
         },
         ConnectionVerdict::Incomplete},
        {"denied, and a node missing",
         [&](ConnectionFacts& f) {
             denied(f);
             // A missing node outweighs the refusal: the verdict is Incomplete, not one of the
             // NoAccess ones.
             f.nodes.missing = {"/dev/hidraw14"};
         },
         ConnectionVerdict::Incomplete},
        {"refused for another reason",
         [](ConnectionFacts& f) { f.sighting = Sighted(true, AllSix, HidOpenError::Other); },
         ConnectionVerdict::NoAccessOther},
        {"denied, no rule",
         [&](ConnectionFacts& f) {
             denied(f);
             // With the rules list cleared, the refusal is blamed on a missing rule.
             f.rules = {};
         },
         ConnectionVerdict::NoAccessNoRule},
        {"denied, a rule for the USB device only",
         [&](ConnectionFacts& f) {
             denied(f);
             // A rule that does not match the hidraw subsystem counts as no rule.
             f.rules.rules = {Rule("60-r27-keypad.rules", false, true)};
         },
         ConnectionVerdict::NoAccessNoRule},
        {"denied, a rule that gives nothing",
         [&](ConnectionFacts& f) {
             denied(f);
             // A hidraw rule with neither uaccess nor a mode grants nothing, so it also counts as
             // no rule.
             f.rules.rules = {Rule("60-r27-keypad.rules", true, false)};
         },
         ConnectionVerdict::NoAccessNoRule},
        {"denied, the uaccess tag too late",
         [&](ConnectionFacts& f) {
             denied(f);
             // The same rule as in Fine, but in a file named 80-…, is treated as no rule: its
             // uaccess tag comes too late.
             f.rules.rules = {Rule("80-keypad.rules", true, true)};
         },
         ConnectionVerdict::NoAccessNoRule},
        {"denied, a late rule that gives a mode is in time",
         [&](ConnectionFacts& f) {
             denied(f);
             // Adding a mode to that late rule makes it count, so the verdict moves to a rule that
             // is not applied.
             f.rules.rules = {Rule("80-keypad.rules", true, true, "0666")};
         },
         ConnectionVerdict::NoAccessRuleNotApplied},
        {"denied, udev not running",
         [&](ConnectionFacts& f) {
             denied(f);
             // With a usable rule, udev not running is the reason given.
             f.udevRunning = false;
         },
         ConnectionVerdict::NoAccessUdevNotRunning},
        {"denied, a remote session",
         [&](ConnectionFacts& f) {
             denied(f);
             // A remote session is the reason given when the rule relies on uaccess.
             f.session.standing = SessionStanding::Remote;
         },
         ConnectionVerdict::NoAccessSessionNotServed},
        {"denied, a rule without uaccess needs no session",
         [&](ConnectionFacts& f) {
             denied(f);
             // A mode-only rule needs no session, so an empty session still gives RuleNotApplied
             // rather than a session verdict.
             f.rules.rules = {Rule("60-r27-keypad.rules", true, false, "0660")};
             f.session = {};
         },
         ConnectionVerdict::NoAccessRuleNotApplied},
        {"denied with everything in place", denied, ConnectionVerdict::NoAccessRuleNotApplied},
        {"the emulator", emulated, ConnectionVerdict::Ready},
        {"the emulator unplugged",
         [&](ConnectionFacts& f) {
             emulated(f);
             // An unplugged emulator with no interfaces gives Unplugged, not NoKeypad.
             f.emulator->plugged = false;
             f.sighting = Sighted(false, {});
         },
         ConnectionVerdict::Unplugged},
        {"the emulator refusing opens",
         [&](ConnectionFacts& f) {
             emulated(f);
             // `emulated` clears the rules, so a refused open is blamed on a missing rule.
             f.sighting = Sighted(false, AllSix, HidOpenError::PermissionDenied);
         },
         ConnectionVerdict::NoAccessNoRule},
        {"the emulator without an interface",
         [&](ConnectionFacts& f) {
             emulated(f);
             // Dropping the first name of AllSix leaves the emulator Incomplete.
             f.sighting = Sighted(false, {AllSix.begin() + 1, AllSix.end()});
         },
         ConnectionVerdict::Incomplete},
        {"the emulator's state file damaged",
         [&](ConnectionFacts& f) {
             emulated(f);
             f.emulator->stateProblem = "k.state: not a valid keypad emulator state file";
             // The sighting is set directly, with presence NoAccess and no interfaces.
             f.sighting = {true, {}, std::nullopt, KeypadPresence::NoAccess};
         },
         ConnectionVerdict::EmulatorUnusable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionFacts facts = Fine();
        c.change(facts);
        // Verdicts are compared through VerdictKey. The presence derived from the verdict must
        // equal the one the sighting reports.
        const ConnectionVerdict verdict = DecideVerdict(facts);
        EXPECT_EQ(VerdictKey(verdict), VerdictKey(c.verdict));
        EXPECT_EQ(PresenceOf(verdict), facts.sighting.presence);
        // The report words every check, and fails none of a keypad that can be used.
        const std::vector<CheckResult> checks = DescribeConnection(facts, verdict);
        // Seven checks are listed for every case.
        ASSERT_EQ(checks.size(), 7u);
        // At least one check fails exactly when the verdict is not Ready.
        EXPECT_EQ(std::any_of(checks.begin(), checks.end(),
                              [](const CheckResult& check) { return check.status == CheckStatus::Failed; }),
                  verdict != ConnectionVerdict::Ready);
    }
}

// udev's rule folders as udev reads them: a name's first file wins, a link to /dev/null masks, and only
// regular files of a sane size are read; what could not be read is named.
TEST(ConnectionCheck, RulesFilesAreReadAsUdevReadsThemAndOnlyWhenRegularAndSmall) {
    TemporaryFolder folder;
    const fs::path root = folder.path;
    const std::string serving =
        "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\", TAG+=\"uaccess\"\n";
    WriteFile(root / "etc/udev/rules.d/60-r27-keypad.rules", "# ours\n" + serving);
    WriteFile(root / "usr/lib/udev/rules.d/60-r27-keypad.rules", serving);
    WriteFile(root / "usr/lib/udev/rules.d/50-masked.rules", serving);
    // A link to /dev/null in /etc masks the /usr/lib file of the same name, so that file is not
    // read.
    fs::create_symlink("/dev/null", root / "etc/udev/rules.d/50-masked.rules");
    // A megabyte of '#' plus the rule exceeds the 1048576-byte limit, so the file is reported, not
    // searched.
    WriteFile(root / "usr/lib/udev/rules.d/70-large.rules", std::string(1024 * 1024, '#') + "\n" + serving);
    // The directory named like a rules file is not listed as unread; the link to it, below, is.
    fs::create_directories(root / "etc/udev/rules.d/40-folder.rules");
    fs::create_symlink(root / "etc/udev/rules.d/40-folder.rules", root / "etc/udev/rules.d/45-link.rules");
    // /lib is /usr/lib, as on a merged system; its files count once.
    fs::create_symlink("usr/lib", root / "lib");

    const UdevRuleFacts facts = FindInstalledKeypadRules(root, 0x1209, 0x2727);
    // Only one rule is found, although several files contain matching text.
    ASSERT_EQ(facts.rules.size(), 1u);
    EXPECT_EQ(facts.rules[0].folder, "/etc/udev/rules.d");
    EXPECT_EQ(facts.rules[0].fileName, "60-r27-keypad.rules");
    EXPECT_EQ(facts.rules[0].rule.line, 2u);
    // Only the link and the oversized file are reported, in this order.
    ASSERT_EQ(facts.unread.size(), 2u);
    EXPECT_EQ(facts.unread[0].fileName, "45-link.rules");
    EXPECT_EQ(facts.unread[0].problem, "not a regular file");
    EXPECT_EQ(facts.unread[1].fileName, "70-large.rules");
    EXPECT_EQ(facts.unread[1].problem, "larger than 1048576 bytes");
}

TEST(ConnectionCheck, TheSessionIsTakenFromLogindsRecord) {
    TemporaryFolder folder;
    // All cases share one folder, and a record is written only for cases that have one.
    const struct {
        const char* id;
        const char* record; // none: no record
        SessionStanding standing;
    } cases[] = {
        {"", nullptr, SessionStanding::NoSession},
        {"../../etc/passwd", nullptr, SessionStanding::NotAName},
        {"5", nullptr, SessionStanding::NotKnown},
        {"c1", "ACTIVE=1\nREMOTE=1\nTYPE=tty\n", SessionStanding::Remote},
        {"c2", "ACTIVE=1\nTYPE=tty\n", SessionStanding::NoSeat},
        {"c3", "ACTIVE=0\nSEAT=seat0\n", SessionStanding::NotInFront},
        {"c4", "# logind\nACTIVE=1\nREMOTE=0\nSEAT=seat0\nTYPE=wayland\n", SessionStanding::InFront},
    };
    // An empty id gives NoSession. An id that looks like a path gives NotAName. An id without a
    // record gives NotKnown. REMOTE=1 gives Remote although ACTIVE=1. No SEAT gives NoSeat.
    // ACTIVE=0 gives NotInFront. A comment line is skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.record != nullptr) {
            WriteFile(folder.path / "run/systemd/sessions" / c.id, c.record);
        }
        const SessionFacts facts = LookUpSession(folder.path, c.id);
        EXPECT_EQ(static_cast<int>(facts.standing), static_cast<int>(c.standing));
        // Readable records, and ids without one, leave `unreadable` empty.
        EXPECT_TRUE(facts.unreadable.empty());
    }
    EXPECT_EQ(LookUpSession(folder.path, "c4").seat, "seat0");
    // A directory where the record should be is reported as unreadable.
    fs::create_directories(folder.path / "run/systemd/sessions/c5");
    EXPECT_EQ(LookUpSession(folder.path, "c5").unreadable, "not a regular file");
}

// What a shell makes of `printf %s WORD`, run in `folder`.
std::string ShellReadsBack(const std::string& word, const fs::path& folder) {
    // Runs bash with `printf %s` followed by the word, unquoted by the test, and captures standard
    // output through a pipe. Only the word's own quoting decides what bash sees.
    int out[2];
    if (::pipe(out) != 0) {
        return "(no pipe)";
    }
    const std::string command = "printf %s " + word;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // The child works inside the temporary folder, so a file created by any command would land
        // where the test looks for it. If chdir or execl fails, the child exits with 127 and the
        // output is empty.
        if (::chdir(folder.c_str()) == 0) {
            ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end by now, so the read below ends at end of file once the
    // child exits.
    std::string read;
    char buffer[256];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        read.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    // The child is reaped, and its status is not checked; only its output is compared.
    int status = 0;
    ::waitpid(child, &status, 0);
    return read;
}

// A suggested command is pasted into a shell: every path in it must come back as it is, and run nothing.
TEST(ConnectionCheck, PathsInSuggestedCommandsAreQuotedForTheShell) {
    TemporaryFolder folder;
    // Each case gives a word and its exact expected quoting. Plain paths stay bare, the empty word
    // becomes '', and words with shell characters are single-quoted with ' written as '\''. Words
    // with control characters use $'…' with escapes.
    const struct {
        std::string word;
        std::string quoted;
    } cases[] = {
        {"/etc/udev/rules.d/80-keypad.rules", "/etc/udev/rules.d/80-keypad.rules"},
        {"", "''"},
        {"80 keypad.rules", "'80 keypad.rules'"},
        {"80-$(touch PWNED).rules", "'80-$(touch PWNED).rules'"},
        {"80-`touch PWNED`.rules", "'80-`touch PWNED`.rules'"},
        {"it's \"quoted\"; touch PWNED", "'it'\\''s \"quoted\"; touch PWNED'"},
        {"~root/*.rules", "'~root/*.rules'"},
        {"back\\slash!", "'back\\slash!'"},
        {"Käse.rules", "'Käse.rules'"},
        // One line that shows what it runs: line breaks and other controls as escapes.
        {"80-\n$(touch PWNED)\n.rules", "$'80-\\n$(touch PWNED)\\n.rules'"},
        {"a\tb\x1B[2Jc", "$'a\\tb\\x1B[2Jc'"},
        {"it's\n!", "$'it\\'s\\n\\x21'"},
        {"\xE2\x80\xAEselur.08", "$'\\xE2\\x80\\xAEselur.08'"},
        {"\x85\xFF", "$'\\x85\xFF'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        // Two checks per case: the exact quoted text, and a round trip through bash that must give
        // back the original bytes.
        const std::string quoted = QuoteForShell(c.word);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_EQ(ShellReadsBack(quoted, folder.path), c.word);
    }
    // No quoted word caused any command in it to run.
    EXPECT_FALSE(fs::exists(folder.path / "PWNED"));
}

TEST(ConnectionCheck, ATableOfDevicesStandsInForUdev) {
    std::string error;
    // The table has tab-separated lines. A device line gives a path and hex ids, with optional
    // bus, device number and name. An interface line gives a name and an optional node. Comments
    // and blank lines are skipped.
    const auto devices = ParseUsbDeviceTable("# a made-up machine\n"
                                             "device\t1-1\t046d\tc52b\n"
                                             "device\t3-1\t1209\t2727\t3\t7\tR27 Keypad\n"
                                             "\n"
                                             "interface\t3-1:1.0\tKeyboard\t/dev/hidraw10\n"
                                             "interface\t3-1:1.1\tMediaControls\n",
                                             error);
    ASSERT_TRUE(devices) << error;
    ASSERT_EQ(devices->size(), 2u);
    const UsbDeviceFacts expected{
        "3-1",
        0x1209,
        0x2727,
        "R27 Keypad",
        "3",
        "7",
        {{"3-1:1.0", "Keyboard", "/dev/hidraw10"}, {"3-1:1.1", "MediaControls", ""}}};
    // Find keeps only devices with these ids, so 1-1 is left out. The interface without a node
    // gets an empty path.
    EXPECT_EQ(UsbDeviceTable(*devices).Find(0x1209, 0x2727), std::vector<UsbDeviceFacts>{expected});
    // Rejected inputs: an interface with no device line, a device with too few fields, a
    // five-digit id, an unknown line kind, and an interface without a name. The error must begin
    // with "line ".
    for (const char* wrong :
         {"interface\t3-1:1.0\tKeyboard\n", "device\t3-1\t1209\n", "device\t3-1\t12345\t2727\n",
          "device\t3-1\tcafe\tbabe\nkeypad\t3-1\n", "device\t3-1\tcafe\tbabe\ninterface\t3-1:1.0\n"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(ParseUsbDeviceTable(wrong, error));
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

} // namespace
} // namespace r27
