#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/Descriptor.h"
#include "model/FileProblem.h"

namespace r27 {

// Why a path was refused, as a kind (with the place refused, where it is not the path itself) and in
// English, starting with the path asked for.
struct PathRefusal {
    FileProblem problem;
    std::string text;

    explicit operator bool() const { return problem.kind != FileProblem::Kind::None; }
};

// A refusal of `path` with `reason` ("is a directory"); one from the system, with what failed ("cannot
// save") and its errno.
PathRefusal RefusePath(const std::filesystem::path& path, FileProblem::Kind kind, const std::string& reason);
PathRefusal SystemRefusal(const std::filesystem::path& path, const std::string& what, int error);

// Splits a path into the folder to walk and the name in it; a path that ends in a folder ("dir/", "/", "..")
// gives that folder and ".", so that it is taken for the folder it is.
void SplitLastName(const std::filesystem::path& path, std::filesystem::path& folder, std::string& name);

// Whether an entry of `owner` in a folder of `folderOwner` may lead a walk on: it belongs to the user, to
// root, or to whoever owns the folder (who could replace it anyway). Anybody else's folder or link could
// send the walk wherever they like, and root would follow.
bool MayLeadOn(unsigned owner, unsigned folderOwner);

// Walks a path one folder at a time from a folder held open: each step is opened without following a link
// (O_NOFOLLOW | O_DIRECTORY) from the descriptor of the step before, so that nothing looked at can be
// swapped behind the walk, and each folder is checked on its open descriptor. A folder or symbolic link
// that may not lead on (see MayLeadOn) is refused at whatever step it lies, naming the place; a link that
// may is followed, its text walked in the same way, at most 40 of them. An absolute path is walked from
// "/"; a relative one from the working folder, which must be the user's own or root's (root running in
// another user's folder would otherwise walk through what that user controls).
class PathWalker {
public:
    // `asked` is the path the caller was given; every refusal starts with it, and one from the system
    // says `what` failed ("cannot save").
    explicit PathWalker(std::filesystem::path asked, std::string what = "cannot save");

    // Missing folders met from now on are created with these permission bits, instead of being refused.
    void CreateMissingFolders(unsigned mode) { createMode = mode; }

    // Walks from where the walk stands to `folder` (an empty path stays where it is; the first walk starts as
    // the class comment says).
    PathRefusal Walk(const std::filesystem::path& folder);

    // Follows the symbolic link `name` in the folder reached: refused when it may not lead on, or, with
    // `ownOnly`, when it is not the user's own. Its text is walked up to its last name, which replaces
    // `name`. `isAskedPath` says that the link is the path asked for itself, which the refusal then need
    // not name twice. A `name` that is no longer a link is left as it is, and `wasLink` says which.
    PathRefusal FollowLink(std::string& name, bool isAskedPath, bool ownOnly, bool& wasLink);

    // The folder reached, opened only as a path (O_PATH): enough for the *at calls; reopen "." through it
    // to read or lock it.
    int Folder() const { return folder.Get(); }
    // Where the folder reached lies, with the links on the way resolved: it names the folder in messages.
    const std::filesystem::path& FolderPath() const { return folderPath; }
    unsigned FolderOwner() const { return folderOwner; }
    // Hands over the folder reached; the walker is done then.
    Descriptor TakeFolder() { return std::move(folder); }

private:
    PathRefusal Start(bool absolute);
    // One step from the folder reached to its entry `name`; a link there is followed.
    PathRefusal Step(const std::string& name);
    PathRefusal Refused(FileProblem::Kind kind, const std::filesystem::path& place, const std::string& thing);
    std::filesystem::path Place(const std::string& name) const;

    std::filesystem::path asked;
    std::string what;
    std::optional<unsigned> createMode;
    Descriptor folder;
    std::filesystem::path folderPath;
    unsigned folderOwner = 0;
    int links = 0;
};

// A folder reached by a PathWalker, held open.
struct SafeFolder {
    Descriptor descriptor;
    // Where it lies, links resolved.
    std::filesystem::path path;
    unsigned owner = 0;
};

// Opens `folder` as PathWalker walks it; with `createMode`, missing folders on the way are created with
// those permission bits. None with the refusal when the walk is refused (`what` as for PathWalker).
std::optional<SafeFolder> OpenSafeFolder(const std::filesystem::path& folder, PathRefusal& refusal,
                                         std::optional<unsigned> createMode = std::nullopt,
                                         const std::string& what = "cannot save");

// Holds an exclusive lock on a folder (open as `folder`, e.g. a SafeFolder's) for as long as it lives, so
// that programs changing the same files in it take turns. Not locked when the folder cannot be opened for
// reading or locked; Locked() tells.
class FolderLock {
public:
    explicit FolderLock(int folder);
    bool Locked() const { return locked; }

private:
    Descriptor readable;
    bool locked = false;
};

} // namespace r27
