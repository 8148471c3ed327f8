#pragma once

#include <cstddef>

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

    Kind kind = Kind::None;
    int systemError = 0;
    std::size_t count = 0;

    friend bool operator==(const FileProblem&, const FileProblem&) = default;
};

} // namespace r27
