#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace r27 {

// Why a file could not be read or written, as a kind with its figures, so that a caller can word it in its
// own language. The readers and writers give the English wording beside it (what r27ctl prints).
struct FileProblem {
    enum class Kind {
        None,
        // The system refused; `systemError` holds its errno (0 for a write that failed without one).
        System,
        Directory,
        NotRegularFile,
        // A symbolic link to a file that does not exist.
        LinkToNothing,
        // A symbolic link that is not followed: another user's (see `place`).
        ForeignLink,
        // A folder on the way to the file that belongs to another user (see `place`).
        ForeignFolder,
        // A file (or folder) of another user, where only one of the user's own will do.
        NotOwnFile,
        // The folder that the file lies in (see `place`) may not be written, whatever the file allows:
        // a file is saved as a new file beside it. `systemError` holds the errno.
        FolderNotWritable,
        // A file that another program changed since it was read.
        ChangedMeanwhile,
        // Larger than `count` bytes.
        TooLarge,
        Empty,
        // `count` bytes, so no UTF-16 text.
        OddByteCount,
        // More than `count` lines.
        TooManyLines,
        // The image lines add up to `count` bytes.
        WrongImageSize,
    };

    FileProblem() = default;
    FileProblem(Kind kind, int systemError, std::size_t count, std::string place = {})
        : kind(kind), systemError(systemError), count(count), place(std::move(place)) {}

    Kind kind = Kind::None;
    int systemError = 0;
    std::size_t count = 0;
    // Where a path was refused when that is not the file itself: a folder or link on the way to it.
    std::string place;

    friend bool operator==(const FileProblem&, const FileProblem&) = default;
};

} // namespace r27
