#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace r27 {

// What a file held when the editor last read or wrote it, so that Save can tell whether another program
// has changed the file since: its size and a hash of its bytes. The modification time plays no part: a
// file touched, or written again with the same bytes, loses nothing when it is replaced, and a file
// rewritten within the file system's time resolution would look unchanged by its time alone.
struct FileFingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

FileFingerprint FingerprintOf(std::span<const std::uint8_t> bytes);

enum class FileChange {
    // The file holds the bytes it held.
    Unchanged,
    // It holds other bytes, something that is no regular file took its place, or it cannot be read (so it
    // is not known to be unchanged).
    Changed,
    // Nothing is there any more (or a link to nothing).
    Gone,
};

// How the file at `path` stands against `fingerprint`. Only a regular file is read, as RegularFile reads
// it, and at most `limit` bytes of it: a larger file counts as changed.
FileChange CompareWithFile(const std::filesystem::path& path, const FileFingerprint& fingerprint,
                           std::size_t limit);

} // namespace r27
