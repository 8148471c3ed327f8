#include "model/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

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
void SyncFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    // The file is in place whatever this says; a file system that cannot sync folders (EINVAL) keeps its
    // renames in order by itself.
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (synced) {
        Reached(DurableWriteStep::FolderSynced);
    }
}

// Why a save did not happen, in both forms; no problem means go ahead.
struct Refusal {
    FileProblem problem;
    std::string text;

    explicit operator bool() const { return problem.kind != FileProblem::Kind::None; }
};

Refusal Refused(const fs::path& path, FileProblem::Kind kind, const std::string& reason) {
    return {FileProblem{kind, 0, 0}, DisplayPath(path) + ": " + reason};
}

Refusal CannotSave(const fs::path& path, int error) {
    return {FileProblem{FileProblem::Kind::System, error, 0},
            DisplayPath(path) + ": cannot save: " +
                (error != 0 ? std::generic_category().message(error) : std::string("write error"))};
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

// The file a save replaces, and what the new file takes over from it.
struct Target {
    fs::path path;
    bool exists = false;
    struct stat info {};
};

// Resolves a symbolic link and refuses whatever is no regular file.
Refusal FindTarget(const fs::path& path, Target& target) {
    target.path = path;
    if (::lstat(path.c_str(), &target.info) != 0) {
        return errno == ENOENT ? Refusal{} : CannotSave(path, errno);
    }
    if (S_ISLNK(target.info.st_mode)) {
        std::error_code ec;
        target.path = fs::canonical(path, ec);
        if (ec == std::errc::no_such_file_or_directory) {
            return Refused(path, FileProblem::Kind::LinkToNothing,
                           "is a symbolic link to a file that does not exist");
        }
        if (ec) {
            return CannotSave(path, ec.value());
        }
        if (::lstat(target.path.c_str(), &target.info) != 0) {
            return CannotSave(path, errno);
        }
    }
    if (S_ISDIR(target.info.st_mode)) {
        return Refused(path, FileProblem::Kind::Directory, "is a directory");
    }
    if (!S_ISREG(target.info.st_mode)) {
        return Refused(path, FileProblem::Kind::NotRegularFile, "is not a regular file");
    }
    target.exists = true;
    return {};
}

// The temporary file beside the target: created afresh, never opened where something already lies. Its
// name is short, so that a target whose name has the maximum length can be saved.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& directory, mode_t mode) {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, ".r27-%08x.tmp", static_cast<unsigned>(random()));
            path = directory / name;
            descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            error = descriptor < 0 ? errno : 0;
            if (descriptor < 0 && error != EEXIST) {
                break;
            }
        }
        created = descriptor >= 0;
    }
    // Removes the file unless it was renamed into place.
    ~TemporaryFile() {
        Close();
        if (created && !kept) {
            ::unlink(path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return descriptor >= 0; }
    int Descriptor() const { return descriptor; }
    int Error() const { return error; }
    const fs::path& Path() const { return path; }

    bool Write(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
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
        while (::fsync(descriptor) != 0) {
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
        if (descriptor < 0) {
            return true;
        }
        const int result = ::close(std::exchange(descriptor, -1));
        if (result != 0 && errno != EINTR) {
            error = errno;
            return false;
        }
        return true;
    }
    bool RenameTo(const fs::path& target) {
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = errno;
            return false;
        }
        kept = true;
        Reached(DurableWriteStep::Renamed);
        return true;
    }

private:
    fs::path path;
    int descriptor = -1;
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

Refusal Replace(const fs::path& path, std::span<const std::uint8_t> bytes) {
    Target target;
    if (Refusal refusal = FindTarget(path, target)) {
        return refusal;
    }
    const mode_t finalMode = target.exists ? (target.info.st_mode & 0777) : (0666 & ~CurrentUmask());

    TemporaryFile file(target.path.parent_path(), finalMode & 0600);
    if (!file.IsOpen() || !file.Write(bytes)) {
        return CannotSave(path, file.Error());
    }
    if (const auto& hook = WriteHook()) {
        hook(file.Path());
    }
    // Through the descriptor only: the temporary file's name could meanwhile lead somewhere else. A failure
    // of either step leaves the file private, never more open than the target was.
    if (target.exists) {
        KeepOwner(file.Descriptor(), target.info);
    }
    if (::fchmod(file.Descriptor(), finalMode) != 0) {
        // Stays at its private creation mode.
    }
    if (!file.Sync() || !file.Close() || !file.RenameTo(target.path)) {
        return CannotSave(path, file.Error());
    }
    SyncFolder(target.path.parent_path());
    return {};
}

} // namespace

std::string WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                                FileProblem* problem) {
    Refusal refusal = Replace(path, bytes);
    if (problem != nullptr) {
        *problem = refusal.problem;
    }
    return std::move(refusal.text);
}

void SetAtomicWriteHookForTesting(std::function<void(const fs::path& temporary)> hook) {
    WriteHook() = std::move(hook);
}

void SetDurableWriteObserverForTesting(std::function<void(DurableWriteStep)> observer) {
    DurableWriteObserver() = std::move(observer);
}

} // namespace r27
