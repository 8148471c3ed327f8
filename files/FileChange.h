#pragma once

#include <cstddef>
#include <filesystem>

#include "model/FileFingerprint.h"

namespace r27 {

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
