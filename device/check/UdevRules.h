#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device/check/SystemFiles.h"

namespace r27 {

// The udev rules installed below a root that name the keypad, and whether udev runs to apply them.

// Where udev reads rules, the first of them winning over the others for a file of the same name.
inline constexpr std::array<std::string_view, 5> RulesDirectories = {
    "/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
    "/lib/udev/rules.d"};

struct InstalledKeypadRule {
    std::string folder;   // one of RulesDirectories
    std::string fileName; // as the folder holds it, not escaped
    UdevKeypadRule rule;
};

// A rules file that udev would read but the check could not.
struct UnreadRulesFile {
    std::string folder;
    std::string fileName;
    std::string problem; // e.g. "not a regular file", "larger than 1048576 bytes"
};

struct UdevRuleFacts {
    // Every rule that names the keypad's ids, in the order udev reads them: the files by name, the rules of
    // a file by line.
    std::vector<InstalledKeypadRule> rules;
    std::vector<UnreadRulesFile> unread;
};

// Reads only regular files of at most 1 MiB, without waiting for any; a file masked by a link to /dev/null
// is passed over, as udev passes it over.
UdevRuleFacts FindInstalledKeypadRules(const std::filesystem::path& root, std::uint16_t vendorId,
                                       std::uint16_t productId);

// Whether udev runs below root: it announces devices and applies its rules only then.
bool UdevRunning(const std::filesystem::path& root);

} // namespace r27
