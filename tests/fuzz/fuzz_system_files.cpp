#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "device/check/SystemFiles.h"
#include "device/check/UsbDevices.h"

// The connection check's readers of the system's files: a udev rules file, a logind session record, an
// access control list attribute and the table of USB devices that stands in for udev may hold anything.
// Each is read without a fault, and what a list says is decided for every kind of user.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const r27::UdevKeypadRule& rule : r27::FindKeypadRules(text, 0x1209, 0x2727)) {
        if (rule.line == 0 || rule.line > size + 1) {
            std::abort();
        }
    }
    r27::ParseKeyValueLines(text);
    std::string error;
    if (const auto devices = r27::ParseUsbDeviceTable(text, error)) {
        r27::UsbDeviceTable(*devices).Find(0x1209, 0x2727);
    } else if (error.empty()) {
        std::abort();
    }
    const auto acl = r27::ParsePosixAcl(std::span(data, size));
    if (!acl) {
        return 0;
    }
    r27::FormatAclEntries(*acl);
    const r27::NodeAccessRights rights{100, 200, 0660, *acl};
    for (const r27::UserIdentity& user : {r27::UserIdentity{100, {1}}, r27::UserIdentity{1000, {200}},
                                          r27::UserIdentity{1000, {1000}}, r27::UserIdentity{0, {0}}}) {
        if (r27::DecideReadWriteAccess(rights, user).because.empty()) {
            std::abort();
        }
    }
    return 0;
}
