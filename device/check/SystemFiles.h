#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace r27 {

// Readers of the system's own files that the connection check looks at (udev rules, logind's session
// records, the access control list of a device node), and the rule by which the kernel grants access.
// They take what they read as given and never trust it: anything they do not understand is passed over.

// One entry of a POSIX access control list, as the kernel keeps it in a file's system.posix_acl_access
// attribute.
enum class AclTag : std::uint16_t {
    Owner = 0x01,
    User = 0x02,
    OwningGroup = 0x04,
    Group = 0x08,
    Mask = 0x10,
    Other = 0x20,
};

inline constexpr std::uint8_t AclRead = 4;
inline constexpr std::uint8_t AclWrite = 2;

struct AclEntry {
    AclTag tag = AclTag::Other;
    std::uint8_t permissions = 0; // AclRead | AclWrite | 1 (execute)
    std::uint32_t id = 0;         // the user or group of User and Group entries

    friend bool operator==(const AclEntry&, const AclEntry&) = default;
};

// The attribute's bytes: a version (2) and 8 bytes an entry, little-endian. None for anything else.
std::optional<std::vector<AclEntry>> ParsePosixAcl(std::span<const std::uint8_t> bytes);

// "user:1000:rw-,mask::rw-" as getfacl writes the entries beyond the mode's.
std::string FormatAclEntries(const std::vector<AclEntry>& acl);

struct UserIdentity {
    std::uint32_t uid = 0;
    // The primary group and the supplementary ones.
    std::vector<std::uint32_t> groups;

    bool InGroup(std::uint32_t gid) const;
};

// A device node's owner, group, permission bits and access control list (empty without one).
struct NodeAccessRights {
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::uint32_t mode = 0; // the permission bits
    std::vector<AclEntry> acl;
};

// Whether `user` may open a node with `rights` for reading and writing, decided as the kernel does, and
// which part of the rights decided it, in words ("its owner (user 0) may read and write, ...").
struct AccessDecision {
    bool readWrite = false;
    std::string because;
};
AccessDecision DecideReadWriteAccess(const NodeAccessRights& rights, const UserIdentity& user);

// A udev rule (one logical line of a rules file) that names the keypad's vendor and product id.
struct UdevKeypadRule {
    std::size_t line = 0; // where it starts, counting from 1
    // It matches the hidraw nodes (SUBSYSTEM=="hidraw" or KERNEL=="hidraw*"), not only the USB device.
    bool hidraw = false;
    // What it gives: the uaccess tag, a mode, a group.
    bool uaccess = false;
    std::string mode;
    std::string group;
};

// The rules in the text of a rules file whose id matches compare equal to the keypad's ids (ATTRS{idVendor},
// ATTR{idVendor} or ENV{ID_VENDOR_ID}, and the same for the product; hexadecimal in any case, with udev's
// patterns "*", "?", "[...]" and "|").
std::vector<UdevKeypadRule> FindKeypadRules(std::string_view text, std::uint16_t vendorId,
                                            std::uint16_t productId);

// The KEY=VALUE lines of a file such as logind's /run/systemd/sessions/ID.
std::map<std::string, std::string> ParseKeyValueLines(std::string_view text);

} // namespace r27
