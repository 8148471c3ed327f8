/*
 * Reads a whole file only when it is a regular file of the effective user's, no larger than a
 * limit, reached through PathWalker so that each folder on the way and each link at the end is
 * checked on an open descriptor. The folder is walked first, then links at the last name are
 * resolved, then the name is opened without following a link and checked on that descriptor before
 * reading. ENOENT or ENOTDIR at any step gives Missing rather than a refusal.
 */
#include "files/OwnFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/Descriptor.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

OwnFileReading Refused(PathRefusal refusal) {
    OwnFileReading reading;
    reading.status = OwnFileReading::Status::Refused;
    reading.refusal = std::move(refusal);
    return reading;
}

OwnFileReading Missing() {
    return {};
}

// ENOTDIR counts too: it means a path part lying where a folder was expected is not one.
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

OwnFileReading ReadOwnFile(const fs::path& path, std::size_t limit) {
    constexpr const char* What = "cannot read";
    fs::path folder;
    std::string name;
    SplitLastName(path, folder, name);
    PathWalker walker(path, What);
    if (PathRefusal refusal = walker.Walk(folder)) {
        return refusal.problem.kind == FileProblem::Kind::System && IsMissing(refusal.problem.systemError)
                   ? Missing()
                   : Refused(std::move(refusal));
    }
    // Resolves links at the last name one at a time: FollowLink walks to the folder of each link's
    // text and replaces `name` by its last name, and the walker's link count ends a loop of links
    // with ELOOP. Only the first link is reported as the path asked for, and every one must be the
    // user's own.
    for (bool followed = false;;) {
        struct stat info {};
        if (::fstatat(walker.Folder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return IsMissing(errno) ? Missing() : Refused(SystemRefusal(path, What, errno));
        }
        if (!S_ISLNK(info.st_mode)) {
            break;
        }
        bool wasLink = false;
        if (PathRefusal refusal = walker.FollowLink(name, !followed, true, wasLink)) {
            return refusal.problem.kind == FileProblem::Kind::System && IsMissing(refusal.problem.systemError)
                       ? Missing()
                       : Refused(std::move(refusal));
        }
        followed = followed || wasLink;
    }
    const Descriptor file(
        ::openat(walker.Folder(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0) {
        // ELOOP means O_NOFOLLOW met a link that took the name's place after fstatat looked at it.
        if (errno == ELOOP) {
            return Refused(RefusePath(path, FileProblem::Kind::NotRegularFile, "is not a regular file"));
        }
        return IsMissing(errno) ? Missing() : Refused(SystemRefusal(path, What, errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return Refused(RefusePath(path, FileProblem::Kind::Directory, "is a directory"));
    }
    if (!S_ISREG(info.st_mode)) {
        return Refused(RefusePath(path, FileProblem::Kind::NotRegularFile, "is not a regular file"));
    }
    if (info.st_uid != ::geteuid()) {
        return Refused(RefusePath(path, FileProblem::Kind::NotOwnFile, "belongs to another user"));
    }
    const auto tooLarge = [&] {
        PathRefusal refusal = RefusePath(path, FileProblem::Kind::TooLarge,
                                         "is larger than " + std::to_string(limit) + " bytes");
        refusal.problem.count = limit;
        return Refused(std::move(refusal));
    };
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) {
        return tooLarge();
    }
    OwnFileReading reading;
    reading.status = OwnFileReading::Status::Read;
    // One byte more than the limit shows a file that grew after it was looked at.
    reading.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    // Reads until end of file or until more than `limit` bytes are in, doubling a full buffer up
    // to limit + 1; with limit 100 and a 10-byte file grown to 50, the buffer goes 11, 22, 44, 88
    // and 50 bytes are kept.
    while (filled < reading.bytes.size() && filled <= limit) {
        const ssize_t got = ::read(file.Get(), reading.bytes.data() + filled, reading.bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Refused(SystemRefusal(path, What, errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled == reading.bytes.size() && filled <= limit) {
            reading.bytes.resize(std::min(limit + 1, 2 * reading.bytes.size()));
        }
    }
    if (filled > limit) {
        return tooLarge();
    }
    reading.bytes.resize(filled);
    return reading;
}

} // namespace r27
