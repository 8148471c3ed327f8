#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "model/FileFingerprint.h"

struct stat;

namespace r27 {

// What the file system says about a file's content: a file replaced by another (a new inode) or rewritten
// (another size, modification or change time) gets another identity. Times are in nanoseconds; how fine
// they really are depends on the file system.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file as it was read: its identity and a hash of its content, which also tells a file rewritten within
// the time resolution of the file system from the one read. Unlike a FileFingerprint, which looks at the
// bytes alone, a file replaced by another with the same bytes counts as another file here.
struct FileSnapshot {
    // False for "no file there".
    bool exists = false;
    FileIdentity identity;
    std::uint64_t contentHash = 0;

    friend bool operator==(const FileSnapshot&, const FileSnapshot&) = default;
};

// The identity of what `info` describes.
FileIdentity IdentityOf(const struct stat& info);

enum class FileOpenStatus { Ok, Failed, Directory, NotRegular };

// A file opened for reading only if it is a regular file. Anything else (a directory, a FIFO, a device) is
// refused by its name without being opened; and since the name may be given to something else right after
// that look, the open itself never waits (a FIFO swapped in cannot block it) and the type is checked again
// on the opened descriptor before a byte is read.
class RegularFile {
public:
    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    FileOpenStatus Status() const { return status; }
    // The errno of the step that failed (status Failed, or a failed ReadAll).
    int Error() const { return error; }
    const FileIdentity& Identity() const { return identity; }

    // Reads the file from its start: all of it when it holds at most `limit` bytes, otherwise `limit` + 1
    // bytes, so that an oversized file (or one that grows while it is read) shows as such without being read
    // whole. False on a read error.
    bool ReadAll(std::size_t limit, std::vector<std::uint8_t>& bytes);

private:
    int descriptor = -1;
    FileOpenStatus status = FileOpenStatus::Failed;
    int error = 0;
    FileIdentity identity;
};

// For tests: called with the path between the look by name and the open, where another program could swap
// the file for something else. An empty function removes the hook.
void SetFileOpenHookForTesting(std::function<void(const std::filesystem::path&)> hook);

} // namespace r27
