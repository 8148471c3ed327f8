#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "files/PathWalk.h"

namespace r27 {

// A file that only the user's own will do for (the editor's settings, the settings of Qt's dialogs), read
// whole.
struct OwnFileReading {
    enum class Status {
        Read,
        // Nothing lies there (or only a link to nothing): as before the file was first written.
        Missing,
        // Something lies there that is not to be read; `refusal` says why, naming the place.
        Refused,
    };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    PathRefusal refusal;
};

// Reads `path` only when it is a regular file of the user's own of at most `limit` bytes, reached as
// PathWalker walks it (a link at its end only when it is the user's own), and checked on its open
// descriptor before a byte is read: the open never waits (a FIFO put there cannot block it), and a file too
// large is refused by its size, never read whole.
OwnFileReading ReadOwnFile(const std::filesystem::path& path, std::size_t limit);

} // namespace r27
