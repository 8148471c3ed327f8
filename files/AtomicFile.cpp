#include "files/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "files/Descriptor.h"
#include "files/PathWalk.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

std::function<void(const fs::path&)>& WriteHook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

std::function<void(DurableWriteStep)>& DurableWriteObserver() {
    static std::function<void(DurableWriteStep)> observer;
    return observer;
}

void Reached(DurableWriteStep step) {
    if (const auto& observer = DurableWriteObserver()) {
        observer(step);
    }
}

// Without this, a crash soon after the rename can leave the old name pointing at the old file, although
// the caller was told that the new one is in place.
void SyncFolder(int folder) {
    const Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The file is in place whatever this says; a file system that cannot sync folders (EINVAL) keeps its
    // renames in order by itself, and a folder the user may not read cannot be synced by him.
    if (readable.IsOpen() && ::fsync(readable.Get()) == 0) {
        Reached(DurableWriteStep::FolderSynced);
    }
}

using Refusal = PathRefusal;

Refusal Refused(const fs::path& path, FileProblem::Kind kind, const std::string& reason) {
    return RefusePath(path, kind, reason);
}

Refusal CannotSave(const fs::path& path, int error) {
    return SystemRefusal(path, "cannot save", error);
}

// The umask, read without changing it (umask() can only be read by setting it, which would race with
// files other threads create meanwhile).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The file a save replaces, found once: the folder it lies in, held open, and its name there.
struct Target {
    Descriptor folder;
    // Names the folder in messages and for the test hook.
    fs::path folderPath;
    std::string name;
    bool exists = false;
    struct stat info {};
};

// Finds what a save to `path` replaces: its folder reached one step at a time, then the links at its end
// followed as the walk lets them be followed.
Refusal FindTarget(const fs::path& path, const AtomicWriteOptions& options, Target& target) {
    fs::path folder;
    SplitLastName(path, folder, target.name);
    PathWalker walker(path);
    if (Refusal refusal = walker.Walk(folder)) {
        return refusal;
    }
    for (bool followed = false;;) {
        if (::fstatat(walker.Folder(), target.name.c_str(), &target.info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return CannotSave(path, errno);
            }
            if (followed) {
                return Refused(path, FileProblem::Kind::LinkToNothing,
                               "is a symbolic link to a file that does not exist");
            }
            break;
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            break;
        }
        bool wasLink = false;
        Refusal refusal = walker.FollowLink(target.name, !followed, options.ownFileOnly, wasLink);
        if (refusal.problem.kind == FileProblem::Kind::System && refusal.problem.systemError == ENOENT) {
            return Refused(path, FileProblem::Kind::LinkToNothing,
                           "is a symbolic link to a file that does not exist");
        }
        if (refusal) {
            return refusal;
        }
        followed = followed || wasLink;
    }
    target.folderPath = walker.FolderPath();
    target.folder = walker.TakeFolder();
    if (!target.exists) {
        return {};
    }
    if (S_ISDIR(target.info.st_mode)) {
        target.exists = false;
        return Refused(path, FileProblem::Kind::Directory, "is a directory");
    }
    if (!S_ISREG(target.info.st_mode)) {
        target.exists = false;
        return Refused(path, FileProblem::Kind::NotRegularFile, "is not a regular file");
    }
    if (options.ownFileOnly && target.info.st_uid != ::geteuid()) {
        return Refused(path, FileProblem::Kind::NotOwnFile, "belongs to another user");
    }
    return {};
}

// Whether what lies at the target now is still what the caller read. Only a regular file of the size read
// can be, so nothing else is read, and never more than that size: a file swapped for a huge one is told
// apart by its size alone.
bool StillAsRead(int folder, const std::string& name, const FileSnapshot& expected) {
    const Descriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0) {
        // Gone (or unreadable): either way not the file read, unless none was expected.
        return !expected.exists && errno == ENOENT;
    }
    if (!expected.exists || !S_ISREG(info.st_mode) || IdentityOf(info).size != expected.identity.size) {
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(expected.identity.size) + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return FileSnapshot{true, IdentityOf(info), ContentHash(bytes)} == expected;
}

// The temporary file beside the target: created afresh, never opened where something already lies. Its
// name is short, so that a target whose name has the maximum length can be saved.
class TemporaryFile {
public:
    TemporaryFile(int folder, mode_t mode) : folder(folder) {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && !descriptor.IsOpen(); ++attempt) {
            char text[32];
            std::snprintf(text, sizeof text, ".r27-%08x.tmp", static_cast<unsigned>(random()));
            name = text;
            descriptor = Descriptor(
                ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
            error = descriptor.IsOpen() ? 0 : errno;
            if (!descriptor.IsOpen() && error != EEXIST) {
                break;
            }
        }
        created = descriptor.IsOpen();
    }
    // Removes the file unless it was renamed into place.
    ~TemporaryFile() {
        descriptor.Reset();
        if (created && !kept) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return descriptor.IsOpen(); }
    int Handle() const { return descriptor.Get(); }
    int Error() const { return error; }
    const std::string& Name() const { return name; }

    bool Write(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor.Get(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                error = written < 0 ? errno : EIO;
                return false;
            }
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        }
        return true;
    }
    // A crash after the rename must not leave the new name on a file whose bytes never reached the disk.
    bool Sync() {
        while (::fsync(descriptor.Get()) != 0) {
            if (errno != EINTR) {
                error = errno;
                return false;
            }
        }
        Reached(DurableWriteStep::FileSynced);
        return true;
    }
    // A file system may report a failed write only when the file is closed.
    bool Close() {
        if (!descriptor.IsOpen()) {
            return true;
        }
        // The descriptor is gone whatever close says; it must not be closed again.
        if (::close(descriptor.Release()) != 0 && errno != EINTR) {
            error = errno;
            return false;
        }
        return true;
    }
    bool RenameTo(const std::string& target) {
        if (::renameat(folder, name.c_str(), folder, target.c_str()) != 0) {
            error = errno;
            return false;
        }
        kept = true;
        Reached(DurableWriteStep::Renamed);
        return true;
    }

private:
    int folder;
    std::string name;
    Descriptor descriptor;
    int error = 0;
    bool created = false;
    bool kept = false;
};

// The owner is kept where the process may set it (root, or a group the user belongs to); otherwise the
// file is the user's, with the same permission bits.
void KeepOwner(int descriptor, const struct stat& target) {
    if (target.st_uid == ::geteuid() && target.st_gid == ::getegid()) {
        return;
    }
    if (::fchown(descriptor, target.st_uid, target.st_gid) == 0) {
        return;
    }
    // Not allowed to give the file away: at least the group, when the user belongs to it.
    if (::fchown(descriptor, static_cast<uid_t>(-1), target.st_gid) != 0) {
        // The file stays the user's own.
    }
}

Refusal Replace(const fs::path& path, Target& target, std::span<const std::uint8_t> bytes,
                const AtomicWriteOptions& options) {
    const mode_t finalMode = target.exists ? (target.info.st_mode & 0777) : (0666 & ~CurrentUmask());

    TemporaryFile file(target.folder.Get(), finalMode & 0600);
    // "Permission denied" would send the user to the file's rights, which do not matter here.
    if (!file.IsOpen() && (file.Error() == EACCES || file.Error() == EPERM)) {
        // A relative path's folder is named as a whole: "" would name nothing.
        std::error_code ignored;
        fs::path folder =
            fs::absolute(target.folderPath.empty() ? fs::path(".") : target.folderPath, ignored);
        folder = folder.lexically_normal();
        if (!folder.has_filename() && folder != folder.root_path()) {
            folder = folder.parent_path();
        }
        return {FileProblem{FileProblem::Kind::FolderNotWritable, file.Error(), 0, folder.string()},
                DisplayPath(path) + ": cannot save: the folder " + DisplayPath(folder) +
                    " may not be written: " + std::generic_category().message(file.Error())};
    }
    if (!file.IsOpen() || !file.Write(bytes)) {
        return CannotSave(path, file.Error());
    }
    if (const auto& hook = WriteHook()) {
        hook(target.folderPath / file.Name());
    }
    // Through the descriptor only: the temporary file's name could meanwhile lead somewhere else. A failure
    // of either step leaves the file private, never more open than the target was.
    if (target.exists) {
        KeepOwner(file.Handle(), target.info);
    }
    if (::fchmod(file.Handle(), finalMode) != 0) {
        // Stays at its private creation mode.
    }
    if (!file.Sync() || !file.Close()) {
        return CannotSave(path, file.Error());
    }
    // As late as it can be: whatever another program wrote until now is noticed and kept.
    if (options.expected != nullptr && !StillAsRead(target.folder.Get(), target.name, *options.expected)) {
        return Refused(path, FileProblem::Kind::ChangedMeanwhile,
                       "was changed by another program since it was read");
    }
    if (!file.RenameTo(target.name)) {
        return CannotSave(path, file.Error());
    }
    SyncFolder(target.folder.Get());
    if (options.written != nullptr) {
        struct stat info {};
        *options.written = FileSnapshot{};
        if (::fstatat(target.folder.Get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            *options.written = FileSnapshot{true, IdentityOf(info), ContentHash(bytes)};
        }
    }
    return {};
}

std::string Report(Refusal refusal, FileProblem* problem) {
    if (problem != nullptr) {
        *problem = refusal.problem;
    }
    return std::move(refusal.text);
}

} // namespace

std::string WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                                FileProblem* problem, const AtomicWriteOptions& options) {
    Target target;
    Refusal refusal = FindTarget(path, options, target);
    if (!refusal) {
        refusal = Replace(path, target, bytes, options);
    }
    return Report(std::move(refusal), problem);
}

std::string WriteFileAtomicallyIn(int folder, const fs::path& folderPath, const std::string& name,
                                  std::span<const std::uint8_t> bytes, FileProblem* problem,
                                  const AtomicWriteOptions& options) {
    const fs::path path = folderPath / name;
    Target target;
    target.folder = Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    target.folderPath = folderPath;
    target.name = name;
    Refusal refusal;
    if (!target.folder.IsOpen()) {
        refusal = CannotSave(path, errno);
    } else if (::fstatat(folder, name.c_str(), &target.info, AT_SYMLINK_NOFOLLOW) == 0) {
        // A name in the caller's own folder: whatever lies there that is no regular file, a link included,
        // is not followed.
        target.exists = S_ISREG(target.info.st_mode);
        if (S_ISDIR(target.info.st_mode)) {
            refusal = Refused(path, FileProblem::Kind::Directory, "is a directory");
        } else if (!target.exists) {
            refusal = Refused(path, FileProblem::Kind::NotRegularFile, "is not a regular file");
        } else if (options.ownFileOnly && target.info.st_uid != ::geteuid()) {
            refusal = Refused(path, FileProblem::Kind::NotOwnFile, "belongs to another user");
        }
    } else if (errno != ENOENT) {
        refusal = CannotSave(path, errno);
    }
    if (!refusal) {
        refusal = Replace(path, target, bytes, options);
    }
    return Report(std::move(refusal), problem);
}

std::string CheckWriteTarget(const fs::path& path, FileProblem* problem, const AtomicWriteOptions& options) {
    Target target;
    return Report(FindTarget(path, options, target), problem);
}

void SetAtomicWriteHookForTesting(std::function<void(const fs::path& temporary)> hook) {
    WriteHook() = std::move(hook);
}

void SetDurableWriteObserverForTesting(std::function<void(DurableWriteStep)> observer) {
    DurableWriteObserver() = std::move(observer);
}

} // namespace r27
