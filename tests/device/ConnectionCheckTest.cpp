#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/check/ConnectionCheck.h"
#include "device/check/SystemFiles.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

using test::TemporaryFolder;

constexpr std::uint32_t Owner = 100;
constexpr std::uint32_t OwningGroup = 200;
constexpr std::uint32_t Someone = 1000;
constexpr std::uint32_t Seat = 300;

AclEntry Entry(AclTag tag, std::uint8_t permissions, std::uint32_t id = 0) {
    return {tag, permissions, id};
}

// The node's rights as udev leaves them: owner root-like, and an ACL entry for the user at the seat.
std::vector<AclEntry> SeatAcl(std::uint8_t user, std::uint8_t mask) {
    return {Entry(AclTag::Owner, 6), Entry(AclTag::User, user, Someone), Entry(AclTag::OwningGroup, 0),
            Entry(AclTag::Mask, mask), Entry(AclTag::Other, 0)};
}

TEST(ConnectionCheck, AccessIsDecidedAsTheKernelDecidesIt) {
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
        const AccessDecision decision = DecideReadWriteAccess(c.rights, c.user);
        EXPECT_EQ(decision.readWrite, c.readWrite);
        EXPECT_NE(decision.because.find(c.because), std::string::npos) << decision.because;
    }
}

TEST(ConnectionCheck, AccessControlListsAreReadFromTheAttributeOrNotAtAll) {
    const std::vector<std::uint8_t> valid = {2,    0, 0, 0,                         // version
                                             1,    0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF, // owner rw-
                                             2,    0, 6, 0, 0xE8, 0x03, 0,    0,    // user 1000 rw-
                                             0x10, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto acl = ParsePosixAcl(valid);
    ASSERT_TRUE(acl);
    ASSERT_EQ(acl->size(), 4u);
    EXPECT_EQ((*acl)[1], Entry(AclTag::User, 6, 1000));
    EXPECT_EQ(FormatAclEntries(*acl), "user:1000:rw-,mask::rw-");

    std::vector<std::uint8_t> otherVersion = valid;
    otherVersion[0] = 1;
    std::vector<std::uint8_t> unknownTag = valid;
    unknownTag[12] = 0x40;
    for (const auto& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(valid.begin(), valid.end() - 1),
          otherVersion, unknownTag}) {
        EXPECT_FALSE(ParsePosixAcl(bytes));
    }
    EXPECT_TRUE(ParsePosixAcl(std::vector<std::uint8_t>{2, 0, 0, 0}));
}

TEST(ConnectionCheck, UdevRulesAreFoundByTheKeypadsIds) {
    const struct {
        const char* text;
        std::size_t rules;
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

// The user whose access is checked is the setup's, so a made-up node can be checked for anyone.
TEST(ConnectionCheck, TheNodeIsCheckedForTheUserOfTheSetup) {
    TemporaryFolder folder;
    const fs::path root = folder.path;
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    const std::string device = "sys/bus/usb/devices/3-1/";
    write(device + "idVendor", "1209\n");
    write(device + "idProduct", "2727\n");
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string interface = device + "3-1:1." + std::to_string(i) + "/";
        const std::string names[] = {"Keyboard",     "MediaControls", "ConfigInterface",
                                     "Tarvik Mouse", "Tarvik GPIO",   "Tarvik FastIIC"};
        write(interface + "interface", names[i] + "\n");
        write(interface + "0003:1209:2727.0001/hidraw/hidraw1" + std::to_string(i) + "/dev", "243:1\n");
        write("dev/hidraw1" + std::to_string(i), "");
    }
    fs::permissions(root / "dev/hidraw12", fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::group_write);
    write("etc/udev/rules.d/60-r27-keypad.rules",
          "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"2727\", TAG+=\"uaccess\"\n");
    write("run/udev/control", "");
    struct stat node {};
    ASSERT_EQ(::stat((root / "dev/hidraw12").c_str(), &node), 0);

    ConnectionCheckSetup setup;
    setup.root = root;
    setup.vendorId = 0x1209;
    setup.productId = 0x2727;
    setup.sessionId = "c2";
    // Not the node's owner, but in its group.
    setup.user = {node.st_uid + 1, {node.st_gid}};
    ConnectionReport report = CheckConnection(setup);
    EXPECT_EQ(report.verdict, ConnectionVerdict::Ready) << FormatConnectionReport(report);
    // The session is not known, which does not matter while the user has access.
    ASSERT_NE(report.Find(CheckName::Session), nullptr);
    EXPECT_EQ(report.Find(CheckName::Session)->status, CheckStatus::Warning);

    setup.user = {node.st_uid + 1, {node.st_gid + 1}};
    report = CheckConnection(setup);
    EXPECT_EQ(report.verdict, ConnectionVerdict::NoAccessSessionNotServed) << FormatConnectionReport(report);
    EXPECT_EQ(ExitStatusOf(report.verdict), 4);
    EXPECT_EQ(PresenceOf(report.verdict), KeypadPresence::NoAccess);
    const std::string text = FormatConnectionReport(report);
    EXPECT_NE(text.find("[FAIL] session: session c2 is not known to systemd-logind"), std::string::npos)
        << text;
    EXPECT_NE(text.find("mode 0660"), std::string::npos) << text;
}

} // namespace
} // namespace r27
