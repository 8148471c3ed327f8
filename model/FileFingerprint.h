#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace r27 {

// What a file held when the editor last read or wrote it, so that Save can tell whether another program
// has changed the file since: its size and a hash of its bytes. The modification time plays no part: a
// file touched, or written again with the same bytes, loses nothing when it is replaced, and a file
// rewritten within the file system's time resolution would look unchanged by its time alone.
// A hash of `bytes`, to notice a change, not to withstand one made to collide.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);

struct FileFingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

FileFingerprint FingerprintOf(std::span<const std::uint8_t> bytes);

} // namespace r27
