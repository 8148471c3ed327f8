#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "model/FileProblem.h"

namespace r27 {

// Replaces the file at `path` with `bytes` so that it is never seen half written: the bytes go to a new
// temporary file beside the target, which is renamed over the target only once it is complete. A failed
// write leaves an existing file as it was and removes the temporary file.
//
// Only a regular file is replaced: a target that is a directory, a FIFO, a device or anything else is
// refused. A symbolic link is followed, and the file it leads to is replaced where it lies, the link
// staying; a link that leads nowhere is refused, not turned into a file of its own. The temporary file is
// private while it is written (mode 0600, or the existing target's mode where that is stricter) and gets
// the target's permission bits (those of a new file: 0666 less the umask) and, where the process may, its
// owner and group only through its open descriptor. The new file's bytes reach the disk before the rename,
// and the rename reaches it before the function returns, so that a crash or a power loss at any moment
// leaves the old file or the new one, never an empty one. Returns an empty string on success, otherwise the
// reason, starting with the path; `problem`, when given, receives the reason as a kind.
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes,
                                              FileProblem* problem = nullptr);

// For tests: called with the temporary file's path once the bytes are in it, before its final mode is set
// and it is renamed. An empty function removes the hook.
void SetAtomicWriteHookForTesting(std::function<void(const std::filesystem::path& temporary)> hook);

// The steps of a write that make it durable, in the order they must happen.
enum class DurableWriteStep {
    // The temporary file's bytes were synced to the disk.
    FileSynced,
    // The temporary file was renamed over the target.
    Renamed,
    // The folder holding the target was synced, so that the rename itself is on the disk.
    FolderSynced,
};
// For tests: called after each of those steps succeeded. An empty function removes the observer.
void SetDurableWriteObserverForTesting(std::function<void(DurableWriteStep)> observer);

} // namespace r27
