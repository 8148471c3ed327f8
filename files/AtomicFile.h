#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "files/RegularFile.h"
#include "model/FileProblem.h"

namespace r27 {

struct AtomicWriteOptions {
    // Refuses a target that is not the user's own file: one of another user, or a link of another user.
    bool ownFileOnly = false;
    // Replaces the target only while it is still this file (a fingerprint without `exists`: only while
    // there is none), so that what another program wrote since it was read is not silently overwritten.
    // Whatever lies there is read only as far as the size read, so a file swapped for a huge one costs
    // nothing.
    const FileSnapshot* expected = nullptr;
    // Receives the fingerprint of the file written.
    FileSnapshot* written = nullptr;
};

// Replaces the file at `path` with `bytes` so that it is never seen half written: the bytes go to a new
// temporary file beside the target, which is renamed over the target only once it is complete. A failed
// write leaves an existing file as it was and removes the temporary file.
//
// The target's folder is reached as PathWalker walks it (one folder at a time from a descriptor held open,
// refusing at any step a folder or link of another user, and naming it), and the temporary file is
// created, renamed and synced through that descriptor, so that nothing is looked up by name again while the
// file is written. Only a regular file is replaced: a target that is a directory, a FIFO, a device or
// anything else is refused. A symbolic link at the end is followed as the walk follows links (only one of
// the user, of root or of the folder's owner), and the file it leads to is replaced where it lies, the link
// staying; a link that leads nowhere is refused, not turned into a file of its own. The temporary file is
// private while it is written (mode 0600, or the existing target's mode where that is stricter) and gets
// the target's permission bits (those of a new file: 0666 less the umask) and, where the process may, its
// owner and group only through its open descriptor. The new file's bytes reach the disk before the rename,
// and the rename reaches it before the function returns, so that a crash or a power loss at any moment
// leaves the old file or the new one, never an empty one. Returns an empty string on success, otherwise the
// reason, starting with the path; `problem`, when given, receives the reason as a kind.
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes,
                                              FileProblem* problem = nullptr,
                                              const AtomicWriteOptions& options = {});

// The same for the file `name` in the folder open as `folder` (a descriptor of the caller's, which stays
// open), for a caller that checked that folder once and writes into it without looking up its path again.
// `folderPath` only names the folder in messages.
[[nodiscard]] std::string WriteFileAtomicallyIn(int folder, const std::filesystem::path& folderPath,
                                                const std::string& name, std::span<const std::uint8_t> bytes,
                                                FileProblem* problem = nullptr,
                                                const AtomicWriteOptions& options = {});

// Whether WriteFileAtomically could replace `path` (or create it) with these options, found as it would
// find it, without writing or creating anything: an empty string, or the reason it would give.
[[nodiscard]] std::string CheckWriteTarget(const std::filesystem::path& path, FileProblem* problem = nullptr,
                                           const AtomicWriteOptions& options = {});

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
