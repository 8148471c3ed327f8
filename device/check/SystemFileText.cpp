/*
 * Reads a small system file whole below a test root and reports each failure as words in `problem`
 * instead of text.
 */
#include "device/check/SystemFileText.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "files/RegularFile.h"

namespace r27 {

std::filesystem::path BelowRoot(const std::filesystem::path& root, const std::string& systemPath) {
    // relative_path drops the leading "/", so operator/ appends instead of replacing root:
    // "/tmp/t" and "/etc/udev/rules.d" give "/tmp/t/etc/udev/rules.d".
    return root / std::filesystem::path(systemPath).relative_path();
}

SystemFileText ReadSystemFile(const std::filesystem::path& path, std::size_t limit) {
    SystemFileText read;
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    RegularFile file(path);
    switch (file.Status()) {
    case FileOpenStatus::Ok:
        break;
    case FileOpenStatus::Failed:
        // Only ENOENT marks the file missing; other errors, such as a refused permission, leave it
        // false.
        read.missing = file.Error() == ENOENT;
        read.problem = std::generic_category().message(file.Error());
        return read;
    case FileOpenStatus::Directory:
    case FileOpenStatus::NotRegular:
        read.problem = "not a regular file";
        return read;
    }
    if (file.Identity().size < 0 || static_cast<std::uint64_t>(file.Identity().size) > limit) {
        read.problem = tooLarge;
        return read;
    }
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(limit, bytes)) {
        read.problem = std::generic_category().message(file.Error());
        return read;
    }
    // The size is checked again after reading because the file can grow after its size was taken.
    if (bytes.size() > limit) {
        read.problem = tooLarge; // it grew while it was read
        return read;
    }
    read.text = std::string(bytes.begin(), bytes.end());
    return read;
}

} // namespace r27
