#include "device/emulator/StateFileLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "files/PathWalk.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view LockSuffix = ".lock";
constexpr std::size_t MaximumNameLength = 255;
// "<process id> <program>\n": far less than this.
constexpr std::size_t MaximumHolderText = 256;
constexpr std::size_t MaximumProgramName = 64;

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

// Tells whoever waits for the lock who holds it.
void NoteHolder(int descriptor) {
    const std::string text = std::to_string(::getpid()) + " " +
                             std::string(program_invocation_short_name).substr(0, MaximumProgramName) + "\n";
    // Only a courtesy to those who wait: the lock holds whatever becomes of the note.
    [[maybe_unused]] const bool noted =
        ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, text.data(), text.size(), 0) >= 0;
}

// Who holds the lock, as the holder noted it; unknown when the note is missing, damaged or left by a
// program that has gone (one that held the lock before, or one that did not note itself).
KeypadHolder HolderOf(int descriptor) {
    char buffer[MaximumHolderText];
    const ssize_t length = ::pread(descriptor, buffer, sizeof buffer, 0);
    if (length <= 0) {
        return {};
    }
    const std::string_view text(buffer, static_cast<std::size_t>(length));
    const std::size_t space = text.find(' ');
    const std::size_t end = text.find('\n');
    if (space == std::string_view::npos || end == std::string_view::npos || space == 0 || end <= space + 1 ||
        space > 9) {
        return {};
    }
    long process = 0;
    for (const char c : text.substr(0, space)) {
        if (c < '0' || c > '9') {
            return {};
        }
        process = process * 10 + (c - '0');
    }
    if (process <= 0 || (::kill(static_cast<pid_t>(process), 0) != 0 && errno != EPERM)) {
        return {};
    }
    const std::string_view program = text.substr(space + 1, std::min(end - space - 1, MaximumProgramName));
    return {EscapeControlCharacters(program), process};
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
                                                    const WaitObserver& waiting) {
    const fs::path lockFile = LockFileFor(stateFile);
    constexpr const char* What = "cannot lock the keypad emulator's state file";
    auto fail = [&](int code) {
        error = DisplayPath(lockFile) + ": " + What + ": " + std::generic_category().message(code);
        return std::nullopt;
    };
    // The folder is reached as every file the programs write is: nobody else's folder or link on the way.
    PathRefusal refusal;
    const auto folder = OpenSafeFolder(lockFile.parent_path(), refusal, std::nullopt, What);
    if (!folder) {
        error = refusal.text;
        return std::nullopt;
    }
    const std::string name = lockFile.filename().string();
    // Private to the user: anyone who may open a lock file may hold its lock for good. It is never followed
    // through a link nor opened if it is no regular file, and the open does not wait on a FIFO.
    const int descriptor = ::openat(folder->descriptor.Get(), name.c_str(),
                                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (descriptor < 0) {
        const int openError = errno;
        if (openError == ELOOP) {
            error = DisplayPath(lockFile) + ": not a lock file (a symbolic link)";
            return std::nullopt;
        }
        // A program that may not create files in the state file's folder cannot save the state either, so
        // it can change nothing another program relies on: it goes ahead without the lock, as a reader.
        if (::faccessat(folder->descriptor.Get(), ".", W_OK, AT_EACCESS) != 0) {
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
    // A lock file of an earlier version, open to all.
    if ((info.st_mode & 077) != 0 && ::fchmod(descriptor, 0600) != 0) {
        return fail(errno);
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            return fail(errno);
        }
        if (const auto& hook = WaitHook()) {
            hook();
        }
        if (waiting) {
            waiting(HolderOf(descriptor));
        }
        while (::flock(descriptor, LOCK_EX) != 0) {
            if (errno != EINTR) {
                return fail(errno);
            }
        }
    }
    NoteHolder(descriptor);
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
