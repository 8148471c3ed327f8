/*
 * Decides whether a file still matches a fingerprint: it opens the path as a regular file, rejects
 * a size mismatch before reading anything, then fingerprints at most `limit` bytes.
 */
#include "files/FileChange.h"

#include "files/RegularFile.h"

#include <cerrno>
#include <vector>

namespace r27 {

FileChange CompareWithFile(const std::filesystem::path& path, const FileFingerprint& fingerprint,
                           std::size_t limit) {
    RegularFile file(path);
    // Only a missing path or a non-folder on the way counts as gone. Any other open failure is
    // Changed, since the file cannot be confirmed.
    if (file.Status() == FileOpenStatus::Failed && (file.Error() == ENOENT || file.Error() == ENOTDIR)) {
        return FileChange::Gone;
    }
    if (file.Status() != FileOpenStatus::Ok ||
        static_cast<std::uint64_t>(file.Identity().size) != fingerprint.size) {
        return FileChange::Changed;
    }
    std::vector<std::uint8_t> bytes;
    // Reading more than `limit` bytes also means Changed.
    if (!file.ReadAll(limit, bytes) || bytes.size() > limit) {
        return FileChange::Changed;
    }
    return FingerprintOf(bytes) == fingerprint ? FileChange::Unchanged : FileChange::Changed;
}

} // namespace r27
