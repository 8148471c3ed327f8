/*
 * Walks paths from a folder held open, one name at a time: each step is opened relative to the
 * last without following a link, its owner checked by MayLeadOn against the folder it lies in, and
 * a link is followed by reading its text through a descriptor on the link itself and walking that
 * text with the same walker. The folder descriptor, its path for messages, its owner and a link
 * count for the walker's whole life carry from step to step. Refusals are built here too, and
 * folders are opened and locked for callers.
 */
#include "files/PathWalk.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

// Counted over every link the walker follows, not per chain, since `links` is never reset.
constexpr int MaxLinks = 40;
// A step that changes under the walk (a folder swapped for a link and back) is looked at again, but not
// for ever.
constexpr int MaxAttempts = 8;
// Such a descriptor serves only as the base of *at calls and fstat; a name that is a link makes
// the open fail with ELOOP.
constexpr int OpenStep = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The working folder, to name it in a refusal.
fs::path WorkingFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    return ::getcwd(buffer.data(), buffer.size()) != nullptr ? fs::path(buffer.data()) : fs::path(".");
}

} // namespace

PathRefusal RefusePath(const fs::path& path, FileProblem::Kind kind, const std::string& reason) {
    return {FileProblem{kind, 0, 0}, DisplayPath(path) + ": " + reason};
}

PathRefusal SystemRefusal(const fs::path& path, const std::string& what, int error) {
    return {FileProblem{FileProblem::Kind::System, error, 0},
            DisplayPath(path) + ": " + what + ": " +
                (error != 0 ? std::generic_category().message(error) : std::string("write error"))};
}

void SplitLastName(const fs::path& path, fs::path& folder, std::string& name) {
    const std::string last = path.filename().string();
    // Example: "a/b/" has an empty last name and gives folder "a/b/" and "."; "a/b" gives "a" and
    // "b".
    if (last.empty() || last == "." || last == "..") {
        folder = path;
        name.assign(1, '.');
    } else {
        folder = path.parent_path();
        name = last;
    }
}

bool MayLeadOn(unsigned owner, unsigned folderOwner) {
    return owner == ::geteuid() || owner == 0 || owner == folderOwner;
}

PathWalker::PathWalker(fs::path asked, std::string what) : asked(std::move(asked)), what(std::move(what)) {}

PathRefusal PathWalker::Refused(FileProblem::Kind kind, const fs::path& place, const std::string& thing) {
    std::string whose = thing;
    whose.append(" of another user");
    // The end of the way is named as the path asked for.
    if (place.lexically_normal() == asked.lexically_normal()) {
        // A folder of another user that is the asked path itself is reported as the file not being
        // the user's own.
        return kind == FileProblem::Kind::ForeignFolder
                   ? RefusePath(asked, FileProblem::Kind::NotOwnFile, "belongs to another user")
                   : RefusePath(asked, kind, "is " + whose);
    }
    std::string reason = "the way there passes ";
    reason.append(DisplayPath(place)).append(", ").append(whose);
    PathRefusal refusal = RefusePath(asked, kind, reason);
    refusal.problem.place = place.native();
    return refusal;
}

fs::path PathWalker::Place(const std::string& name) const {
    // An empty folderPath is a relative walk still in the working folder, so names stay relative
    // to it.
    return folderPath.empty() ? fs::path(name) : folderPath / name;
}

PathRefusal PathWalker::Start(bool absolute) {
    folder = Descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder.IsOpen() || ::fstat(folder.Get(), &info) != 0) {
        return SystemRefusal(asked, what, errno);
    }
    folderPath = absolute ? fs::path("/") : fs::path();
    folderOwner = info.st_uid;
    // Only a relative start is checked, "/" is taken as it is; passing euid as the folder owner
    // lets only the user's or root's working folder start a walk.
    if (!absolute && !MayLeadOn(info.st_uid, ::geteuid())) {
        return Refused(FileProblem::Kind::ForeignFolder, WorkingFolder(), "a folder");
    }
    return {};
}

PathRefusal PathWalker::Walk(const fs::path& path) {
    // An absolute path, a link's absolute text included, restarts from "/"; a relative one goes on
    // from the folder reached, which is how a link's relative text is walked from the link's
    // folder.
    if (path.is_absolute() || !folder.IsOpen()) {
        if (PathRefusal refusal = Start(path.is_absolute())) {
            return refusal;
        }
    }
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") {
            continue;
        }
        if (PathRefusal refusal = Step(name)) {
            return refusal;
        }
    }
    return {};
}

PathRefusal PathWalker::Step(const std::string& name) {
    struct stat info {};
    if (name == ".") {
        return {};
    }
    if (name == "..") {
        // Opened through the descriptor, ".." leads to the real parent of the folder reached after
        // any links, while its path for messages is only normalized lexically.
        Descriptor up(::openat(folder.Get(), "..", OpenStep));
        if (!up.IsOpen() || ::fstat(up.Get(), &info) != 0) {
            return SystemRefusal(asked, what, errno);
        }
        const fs::path place = Place(name).lexically_normal();
        if (!MayLeadOn(info.st_uid, folderOwner)) {
            return Refused(FileProblem::Kind::ForeignFolder, place, "a folder");
        }
        folder = std::move(up);
        folderPath = place;
        folderOwner = info.st_uid;
        return {};
    }
    // Each retry looks at the name again after it changed underneath: a folder just created, a
    // link that stopped being one, or a folder that became a link before the open; after
    // MaxAttempts it gives up with ELOOP.
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !createMode) {
                return SystemRefusal(asked, what, errno);
            }
            if (::mkdirat(folder.Get(), name.c_str(), *createMode) != 0 && errno != EEXIST) {
                return SystemRefusal(asked, what, errno);
            }
            continue;
        }
        if (S_ISLNK(info.st_mode)) {
            std::string last = name;
            bool wasLink = false;
            if (PathRefusal refusal = FollowLink(last, false, false, wasLink)) {
                return refusal;
            }
            if (!wasLink) {
                continue; // no longer a link
            }
            // The step goes on to the link text's last name in the folder that text led to; each
            // nested link adds to the count, which bounds this recursion.
            return Step(last);
        }
        Descriptor next(::openat(folder.Get(), name.c_str(), OpenStep));
        if (!next.IsOpen()) {
            if (errno == ELOOP) {
                continue; // became a link since it was looked at
            }
            return SystemRefusal(asked, what, errno);
        }
        if (::fstat(next.Get(), &info) != 0) {
            return SystemRefusal(asked, what, errno);
        }
        // Checked on the opened descriptor, so the owner tested is that of the folder the walk
        // moves into.
        if (!MayLeadOn(info.st_uid, folderOwner)) {
            return Refused(FileProblem::Kind::ForeignFolder, Place(name), "a folder");
        }
        folderPath = Place(name);
        folder = std::move(next);
        folderOwner = info.st_uid;
        return {};
    }
    return SystemRefusal(asked, what, ELOOP);
}

PathRefusal PathWalker::FollowLink(std::string& name, bool isAskedPath, bool ownOnly, bool& wasLink) {
    // The link itself is opened, so that its owner and its text are those of one and the same link.
    const Descriptor link(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    wasLink = false;
    if (!link.IsOpen() || ::fstat(link.Get(), &info) != 0) {
        return SystemRefusal(asked, what, errno);
    }
    // A name that is no longer a link gives no refusal and leaves `wasLink` false, so the caller
    // looks again.
    if (!S_ISLNK(info.st_mode)) {
        return {};
    }
    wasLink = true;
    const fs::path place = Place(name);
    const bool mayLeadOn = MayLeadOn(info.st_uid, folderOwner);
    // Example: a root-owned link in the user's folder may lead on, but with `ownOnly` it is
    // refused as NotOwnFile; a third user's link is ForeignLink.
    if (!mayLeadOn || (ownOnly && info.st_uid != ::geteuid())) {
        const FileProblem::Kind kind =
            mayLeadOn ? FileProblem::Kind::NotOwnFile : FileProblem::Kind::ForeignLink;
        if (isAskedPath) {
            return RefusePath(asked, kind,
                              mayLeadOn ? "belongs to another user" : "is a symbolic link of another user");
        }
        return Refused(kind, place, "a symbolic link");
    }
    if (++links > MaxLinks) {
        return SystemRefusal(asked, what, ELOOP);
    }
    std::vector<char> buffer(PATH_MAX + 1);
    // An empty name reads the link this descriptor holds, not whatever the name points to now.
    const ssize_t length = ::readlinkat(link.Get(), "", buffer.data(), buffer.size());
    // A length filling the whole buffer may be cut short, so it is refused as too long.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return SystemRefusal(asked, what, length < 0 ? errno : ENAMETOOLONG);
    }
    if (length == 0) {
        return SystemRefusal(asked, what, ENOENT);
    }
    const fs::path text(std::string(buffer.data(), static_cast<std::size_t>(length)));
    // A text that ends in a folder ("dir/", "..") leads to that folder's "." as its last name.
    const std::string last = text.filename().string();
    const bool endsInFolder = last.empty() || last == "." || last == "..";
    // Example: a link "cfg" with text "../etc/app.conf" walks to "../etc" from the link's folder
    // and leaves `name` as "app.conf" for the caller.
    if (PathRefusal refusal = Walk(endsInFolder ? text : text.parent_path())) {
        return refusal;
    }
    name = endsInFolder ? std::string(".") : last;
    return {};
}

std::optional<SafeFolder> OpenSafeFolder(const fs::path& folder, PathRefusal& refusal,
                                         std::optional<unsigned> createMode, const std::string& what) {
    PathWalker walker(folder, what);
    if (createMode) {
        walker.CreateMissingFolders(*createMode);
    }
    // An empty folder walks ".", so the first Walk still opens and checks the working folder.
    refusal = walker.Walk(folder.empty() ? fs::path(".") : folder);
    if (refusal) {
        return std::nullopt;
    }
    SafeFolder opened;
    opened.path = walker.FolderPath().empty() ? fs::path(".") : walker.FolderPath();
    opened.owner = walker.FolderOwner();
    opened.descriptor = walker.TakeFolder();
    return opened;
}

// A walker's folder is open only as a path, which flock does not take, so "." is reopened for
// reading through it.
FolderLock::FolderLock(int folder) : readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // Anyone who may open the folder may lock it: a lock held for good by someone else is waited for a
    // moment, then done without, rather than stalling the program.
    constexpr auto Patience = std::chrono::seconds(1);
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (readable.IsOpen() && !locked) {
        locked = ::flock(readable.Get(), LOCK_EX | LOCK_NB) == 0;
        // Only EWOULDBLOCK and EINTR retry, every 5 ms until a second has passed; any other error
        // leaves the folder unlocked at once.
        if (locked || (errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace r27
