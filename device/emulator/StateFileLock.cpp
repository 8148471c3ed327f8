#include "device/emulator/StateFileLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view LockSuffix = ".lock";
constexpr std::size_t MaximumNameLength = 255;

std::function<void()>& WaitHook() {
    static std::function<void()> hook;
    return hook;
}

// A name that fits beside a state file whose own name leaves no room for the suffix: a shortened name
// made unique again by a hash of the whole.
std::string ShortenedLockName(const std::string& name) {
    std::uint64_t hash = 0xcbf29ce484222325u; // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    char digits[20];
    std::snprintf(digits, sizeof digits, "-%016llx", static_cast<unsigned long long>(hash));
    const std::size_t keep = MaximumNameLength - LockSuffix.size() - 17;
    return name.substr(0, keep) + digits + std::string(LockSuffix);
}

} // namespace

fs::path StateFileLock::LockFileFor(const fs::path& stateFile) {
    const std::string name = stateFile.filename().string();
    const std::string lockName = name.size() + LockSuffix.size() <= MaximumNameLength
                                     ? name + std::string(LockSuffix)
                                     : ShortenedLockName(name);
    return stateFile.parent_path() / lockName;
}

std::optional<StateFileLock> StateFileLock::Acquire(const fs::path& stateFile, std::string& error,
                                                    const std::function<void()>& waiting) {
    const fs::path lockFile = LockFileFor(stateFile);
    auto fail = [&](int code) {
        error = DisplayPath(lockFile) +
                ": cannot lock the keypad emulator's state file: " + std::generic_category().message(code);
        return std::nullopt;
    };
    // Read access is all a lock needs; the file is never followed through a link nor opened if it is no
    // regular file, and the open does not wait on a FIFO.
    const int descriptor =
        ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (descriptor < 0) {
        const int openError = errno;
        if (openError == ELOOP) {
            error = DisplayPath(lockFile) + ": not a lock file (a symbolic link)";
            return std::nullopt;
        }
        // A program that may not create files in the state file's folder cannot save the state either, so
        // it can change nothing another program relies on: it goes ahead without the lock, as a reader.
        const fs::path folder = lockFile.parent_path().empty() ? fs::path(".") : lockFile.parent_path();
        if (::access(folder.c_str(), W_OK) != 0) {
            return StateFileLock(-1);
        }
        return fail(openError);
    }
    StateFileLock lock(descriptor);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return fail(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        error = DisplayPath(lockFile) + ": not a lock file (not a regular file)";
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid()) {
        error = DisplayPath(lockFile) + ": not a lock file of this user (it belongs to another user)";
        return std::nullopt;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        return lock;
    }
    if (errno != EWOULDBLOCK) {
        return fail(errno);
    }
    if (const auto& hook = WaitHook()) {
        hook();
    }
    if (waiting) {
        waiting();
    }
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return fail(errno);
        }
    }
    return lock;
}

StateFileLock::StateFileLock(StateFileLock&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)) {}

StateFileLock& StateFileLock::operator=(StateFileLock&& other) noexcept {
    if (this != &other) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

StateFileLock::~StateFileLock() {
    // Closing the last descriptor of the open file releases the lock.
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

void SetStateLockWaitHookForTesting(std::function<void()> hook) {
    WaitHook() = std::move(hook);
}

} // namespace r27
