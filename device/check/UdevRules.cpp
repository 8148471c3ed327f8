#include "device/check/UdevRules.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

#include "device/check/SystemFileText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t RulesFileLimit = 1024 * 1024;

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

} // namespace

UdevRuleFacts FindInstalledKeypadRules(const fs::path& root, std::uint16_t vendorId,
                                       std::uint16_t productId) {
    // The file of each name that udev takes: the one in the first folder that holds the name. Like udev, only
    // regular files and links count; a FIFO or a folder named *.rules is no rules file.
    std::map<std::string, std::pair<fs::path, std::string>> files;
    std::vector<fs::path> seenFolders;
    for (const std::string_view folder : RulesDirectories) {
        const fs::path path = BelowRoot(root, std::string(folder));
        std::error_code error;
        const fs::path canonical = fs::canonical(path, error);
        if (error || std::find(seenFolders.begin(), seenFolders.end(), canonical) != seenFolders.end()) {
            continue; // missing, or the same folder as one before (/lib -> /usr/lib)
        }
        seenFolders.push_back(canonical);
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            const fs::file_type type = it->symlink_status(error).type();
            if (!error && it->path().extension() == ".rules" &&
                (type == fs::file_type::regular || type == fs::file_type::symlink)) {
                files.emplace(it->path().filename().string(), std::pair{it->path(), std::string(folder)});
            }
        }
    }
    UdevRuleFacts facts;
    for (const auto& [name, where] : files) {
        const auto& [path, folder] = where;
        std::error_code error;
        if (fs::is_symlink(path, error) && fs::read_symlink(path, error) == "/dev/null") {
            continue; // masked
        }
        const SystemFileText read = ReadSystemFile(path, RulesFileLimit);
        if (!read.text) {
            if (!read.missing) {
                facts.unread.push_back({folder, name, read.problem});
            }
            continue;
        }
        for (const UdevKeypadRule& rule : FindKeypadRules(*read.text, vendorId, productId)) {
            facts.rules.push_back({folder, name, rule});
        }
    }
    return facts;
}

bool UdevRunning(const fs::path& root) {
    return Exists(BelowRoot(root, "/run/udev/control"));
}

} // namespace r27
