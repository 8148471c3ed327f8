#include "model/FileFingerprint.h"

#include "model/RegularFile.h"

#include <cerrno>
#include <vector>

namespace r27 {

// FNV-1a: fast, and more than enough to notice a file that another program has written; it guards against
// accidents, not against someone crafting a file with the same hash.
FileFingerprint FingerprintOf(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t Offset = 14695981039346656037ULL;
    constexpr std::uint64_t Prime = 1099511628211ULL;
    std::uint64_t hash = Offset;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * Prime;
    }
    return FileFingerprint{bytes.size(), hash};
}

FileChange CompareWithFile(const std::filesystem::path& path, const FileFingerprint& fingerprint,
                           std::size_t limit) {
    RegularFile file(path);
    if (file.Status() == FileOpenStatus::Failed && (file.Error() == ENOENT || file.Error() == ENOTDIR)) {
        return FileChange::Gone;
    }
    if (file.Status() != FileOpenStatus::Ok ||
        static_cast<std::uint64_t>(file.Identity().size) != fingerprint.size) {
        return FileChange::Changed;
    }
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(limit, bytes) || bytes.size() > limit) {
        return FileChange::Changed;
    }
    return FingerprintOf(bytes) == fingerprint ? FileChange::Unchanged : FileChange::Changed;
}

} // namespace r27
