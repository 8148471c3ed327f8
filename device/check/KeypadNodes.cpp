/*
 * Gathers the machine's side of the check. LookAtMachine finds the devices with the ids and sights
 * the first one's hidraw interfaces. ExamineKeypadNodes then lists the nodes missing below root
 * and reads the configuration node's rights. NodeAccessQuestion supplies the access test that the
 * sighting asks, and every node is looked up below root.
 */
#include "device/check/KeypadNodes.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <cerrno>

#include "device/check/SystemFileText.h"
#include "device/link/HidapiBackend.h"

namespace r27 {
namespace {

// Buffer for the access ACL extended attribute. A larger ACL makes getxattr fail (ERANGE), and the
// node is then weighed without ACL entries.
constexpr std::size_t AclLimit = 4096;

} // namespace

KeypadOnTheBus LookAtMachine(UsbDeviceSource& devices, std::uint16_t vendorId, std::uint16_t productId,
                             const AccessQuestion& access) {
    KeypadOnTheBus bus;
    bus.keypads = devices.Find(vendorId, productId);
    std::vector<HidInterfaceInfo> interfaces;
    // Only the first device is sighted; any others are only listed in bus.keypads.
    if (!bus.keypads.empty()) {
        for (const UsbInterfaceFacts& interface : bus.keypads.front().interfaces) {
            // An interface without a hidraw node is none that a command could open.
            if (!interface.hidrawNode.empty()) {
                interfaces.push_back(
                    {interface.hidrawNode, {KeypadVendorId, KeypadProductId, 0}, interface.name});
            }
        }
    }
    bus.sighting = SightKeypad(interfaces, !bus.keypads.empty(), access);
    return bus;
}

NodeRightsFacts ReadNodeRights(const std::filesystem::path& root, const std::string& node) {
    // Starts with no rights and error 0; a failed stat fills in its errno.
    NodeRightsFacts facts{node, std::nullopt, 0};
    const std::filesystem::path path = BelowRoot(root, node);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        facts.error = errno;
        return facts;
    }
    // Only the permission, setuid, setgid and sticky bits are kept; the file type bits are masked
    // off.
    NodeAccessRights rights{info.st_uid, info.st_gid, info.st_mode & 07777, {}};
    std::array<std::uint8_t, AclLimit> aclBytes{};
    const ssize_t aclSize =
        ::getxattr(path.c_str(), "system.posix_acl_access", aclBytes.data(), aclBytes.size());
    // No ACL (a result of 0, or -1 such as ENODATA) or one that cannot be parsed leaves the
    // entries empty, so only owner, group and mode count.
    if (aclSize > 0) {
        rights.acl = ParsePosixAcl(std::span(aclBytes.data(), static_cast<std::size_t>(aclSize)))
                         .value_or(std::vector<AclEntry>());
    }
    facts.rights = std::move(rights);
    return facts;
}

KeypadNodeFacts ExamineKeypadNodes(const KeypadOnTheBus& bus, const std::filesystem::path& root) {
    KeypadNodeFacts facts;
    if (bus.keypads.empty()) {
        return facts;
    }
    for (const UsbInterfaceFacts& interface : bus.keypads.front().interfaces) {
        std::error_code error;
        // Counts as missing only what symlink_status reports as not_found. Other errors, such as
        // being refused, leave the node out. A dangling link is not missing, because the link
        // itself is seen.
        if (!interface.hidrawNode.empty() &&
            std::filesystem::symlink_status(BelowRoot(root, interface.hidrawNode), error).type() ==
                std::filesystem::file_type::not_found) {
            facts.missing.push_back(interface.hidrawNode);
        }
    }
    // Rights are read only for the configuration interface's node, the one whose access the
    // sighting asked about.
    if (const std::string& config = bus.sighting.paths[ConfigInterfaceSlot]; !config.empty()) {
        facts.config = ReadNodeRights(root, config);
    }
    return facts;
}

AccessQuestion NodeAccessQuestion(const std::filesystem::path& root, const UserIdentity& user,
                                  bool askTheSystem) {
    // The system's own answer holds only for this process's user, so `user` plays no part on this
    // path.
    if (askTheSystem) {
        return [root](const std::string& node) { return NodeAccessCheck(BelowRoot(root, node).native()); };
    }
    return [root, user](const std::string& node) {
        const NodeRightsFacts facts = ReadNodeRights(root, node);
        if (!facts.rights) {
            // Without rights, a refused stat (EACCES or EPERM) reads as a permission problem; any
            // other failure, such as ENOENT, reads as Other.
            return facts.error == EACCES || facts.error == EPERM ? HidOpenError::PermissionDenied
                                                                 : HidOpenError::Other;
        }
        return DecideReadWriteAccess(*facts.rights, user).readWrite ? HidOpenError::None
                                                                    : HidOpenError::PermissionDenied;
    };
}

} // namespace r27
