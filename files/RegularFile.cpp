/*
 * Opens a file for reading only when stat by name and fstat on the opened descriptor both find a
 * regular file, keeping the identity taken from the descriptor; ReadAll then reads it within a
 * limit. A test hook can run between the two looks to swap the file.
 */
#include "files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace r27 {
namespace {

std::function<void(const std::filesystem::path&)>& OpenHook() {
    // A function-local static, empty until a test sets it.
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

FileOpenStatus TypeOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return FileOpenStatus::Directory;
    }
    return S_ISREG(info.st_mode) ? FileOpenStatus::Ok : FileOpenStatus::NotRegular;
}

} // namespace

FileIdentity IdentityOf(const struct stat& info) {
    constexpr std::int64_t NsPerSecond = 1'000'000'000;
    FileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    // Example: 2 s and 5 ns give 2000000005.
    identity.modifiedNs = info.st_mtim.tv_sec * NsPerSecond + info.st_mtim.tv_nsec;
    identity.changedNs = info.st_ctim.tv_sec * NsPerSecond + info.st_ctim.tv_nsec;
    return identity;
}

RegularFile::RegularFile(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file is opened; on failure the status stays
    // Failed.
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        return;
    }
    status = TypeOf(info);
    if (status != FileOpenStatus::Ok) {
        return;
    }
    if (const auto& hook = OpenHook()) {
        hook(path);
    }
    // O_NONBLOCK keeps a FIFO swapped in after the stat from blocking the open; the type is then
    // taken again from the descriptor.
    descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0) {
        error = errno;
        status = FileOpenStatus::Failed;
        return;
    }
    status = TypeOf(info);
    identity = IdentityOf(info);
}

RegularFile::~RegularFile() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

bool RegularFile::ReadAll(std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (status != FileOpenStatus::Ok) {
        return false;
    }
    // One read of the size the file has now, plus one byte to notice that it has grown meanwhile.
    const std::size_t bound = limit + 1;
    // Starts at the known size clamped to 0..limit, plus one: size 10 with limit 100 gives 11, a
    // negative size gives 1.
    bytes.resize(std::min(static_cast<std::size_t>(std::max<std::int64_t>(identity.size, 0)), limit) + 1);
    std::size_t filled = 0;
    for (;;) {
        // A full buffer doubles up to limit + 1 and stops there, so at most limit + 1 bytes are
        // ever read.
        if (filled == bytes.size()) {
            if (bytes.size() == bound) {
                break;
            }
            bytes.resize(std::min(bound, 2 * bytes.size()));
        }
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = errno;
            bytes.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

void SetFileOpenHookForTesting(std::function<void(const std::filesystem::path&)> hook) {
    OpenHook() = std::move(hook);
}

} // namespace r27
