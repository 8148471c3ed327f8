#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace r27 {

// A path of the system, e.g. /etc/udev/rules.d, below the root that the check reads (the system's "/" unless
// a test points it at a made-up tree).
std::filesystem::path BelowRoot(const std::filesystem::path& root, const std::string& systemPath);

// A small file of the system (a rules file, a session record), read whole if it is a regular file of at
// most `limit` bytes. The open never waits, so a FIFO in its place cannot hold the check up, and type and
// size are checked on the opened descriptor before a byte is read.
struct SystemFileText {
    // None when the file was not read; `problem` then says why ("not a regular file", "larger than 1048576
    // bytes", or the system's reason).
    std::optional<std::string> text;
    std::string problem;
    // The file is not there at all.
    bool missing = false;
};
SystemFileText ReadSystemFile(const std::filesystem::path& path, std::size_t limit);

} // namespace r27
