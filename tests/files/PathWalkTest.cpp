#include "files/PathWalk.h"
#include "files/AtomicFile.h"
#include "files/OwnFile.h"
#include "tests/files/FifoSwap.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

// A user who is neither the one running the test nor root.
constexpr uid_t Other = 12345;

const std::vector<std::uint8_t> NewContent = {'n', 'e', 'w', '\n'};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Whether this user may give files away, as the cases with another user's folders and links need (root
// may, as the tests run here and in CI).
bool MayGiveAway(const fs::path& dir) {
    const fs::path probe = dir / "probe";
    Put(probe, "");
    const bool may = ::chown(probe.c_str(), Other, Other) == 0;
    fs::remove(probe);
    return may;
}

// Every entry below `dir` (links not followed) with what each file holds: what a refused write must leave.
std::vector<std::string> Everything(const fs::path& dir) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        entries.push_back(entry.path().string() + (entry.is_regular_file() && !entry.is_symlink()
                                                       ? " = " + Slurp(entry.path())
                                                       : ""));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The way to way/a/b/c/pad.r27 with one step of it another user's: a folder of theirs, or a link of theirs
// to where the rest of the way lies too. Either could send the writer wherever its owner likes, so the write
// is refused at that step, whichever it is, naming it, and nothing is written anywhere; a link of the user's
// own at the same step is followed.
TEST(PathWalk, AFolderOrLinkOfAnotherUserAtAnyStepIsRefusedByItsPlace) {
    test::TemporaryFolder folder;
    const fs::path& dir = folder.path;
    if (!MayGiveAway(dir)) {
        GTEST_SKIP() << "this user may not give files away";
    }
    const std::vector<std::string> steps = {"a", "b", "c", "pad.r27"};
    const fs::path way = dir / "way";
    const fs::path target = way / "a" / "b" / "c" / "pad.r27";
    enum class Kind { ForeignFolder, ForeignLink, OwnLink };
    for (std::size_t step = 0; step < steps.size(); ++step) {
        for (const Kind kind : {Kind::ForeignFolder, Kind::ForeignLink, Kind::OwnLink}) {
            const bool atEnd = step + 1 == steps.size();
            if (kind == Kind::ForeignFolder && atEnd) {
                continue; // the file itself is no folder
            }
            SCOPED_TRACE(testing::Message() << "step " << steps[step] << ", "
                                            << (kind == Kind::ForeignFolder ? "a folder of another user"
                                                : kind == Kind::ForeignLink ? "a link of another user"
                                                                            : "a link of the user's own"));
            fs::remove_all(way);
            fs::remove_all(dir / "elsewhere");
            fs::create_directories(target.parent_path());
            Put(target, "old");
            fs::path place = way;
            for (std::size_t i = 0; i <= step; ++i) {
                place /= steps[i];
            }
            // The rest of the way, from this step on, lies elsewhere too, where a link may lead.
            const fs::path elsewhere = dir / "elsewhere" / steps[step];
            fs::create_directories(elsewhere.parent_path());
            fs::copy(place, elsewhere, fs::copy_options::recursive);
            if (kind == Kind::ForeignFolder) {
                ASSERT_EQ(::chown(place.c_str(), Other, Other), 0);
            } else {
                fs::remove_all(place);
                fs::create_symlink(elsewhere, place);
                ASSERT_EQ(
                    ::lchown(place.c_str(), kind == Kind::ForeignLink ? Other : ::geteuid(), ::getegid()), 0);
            }
            const std::vector<std::string> before = Everything(dir);

            FileProblem problem;
            const std::string error = WriteFileAtomically(target, NewContent, &problem);

            if (kind == Kind::OwnLink) {
                EXPECT_EQ(error, "");
                EXPECT_EQ(Slurp(dir / "elsewhere" / target.lexically_relative(place.parent_path())), "new\n");
                EXPECT_TRUE(fs::is_symlink(place));
                continue;
            }
            const std::string thing = kind == Kind::ForeignFolder ? "a folder" : "a symbolic link";
            if (atEnd) {
                EXPECT_EQ(error, target.string() + ": is a symbolic link of another user");
                EXPECT_EQ(problem.place, "");
            } else {
                EXPECT_EQ(error, target.string() + ": the way there passes " + place.string() + ", " + thing +
                                     " of another user");
                EXPECT_EQ(problem.place, place.string());
            }
            EXPECT_EQ(problem.kind, kind == Kind::ForeignFolder ? FileProblem::Kind::ForeignFolder
                                                                : FileProblem::Kind::ForeignLink);
            EXPECT_EQ(Everything(dir), before) << "something was written";
            EXPECT_EQ(CheckWriteTarget(target), error) << "the check finds what the write finds";
        }
    }
}

// Root working in a folder of another user (as in their home, or in a checkout of theirs) writes nothing
// there by a relative name: whatever lies in that folder is theirs to swap. Folders made on the way are
// the user's own and private; a folder that is root's serves anyone.
TEST(PathWalk, TheWorkingFolderOfAnotherUserIsRefusedAndMissingFoldersAreMadePrivate) {
    test::TemporaryFolder folder;
    const fs::path& dir = folder.path;
    if (!MayGiveAway(dir)) {
        GTEST_SKIP() << "this user may not give files away";
    }
    fs::create_directory(dir / "theirs");
    ASSERT_EQ(::chown((dir / "theirs").c_str(), Other, Other), 0);
    const fs::path working = fs::current_path();
    fs::current_path(dir / "theirs");
    FileProblem problem;
    const std::string error = WriteFileAtomically("pad.r27", NewContent, &problem);
    fs::current_path(working);
    EXPECT_EQ(error,
              "pad.r27: the way there passes " + (dir / "theirs").string() + ", a folder of another user");
    EXPECT_EQ(problem.kind, FileProblem::Kind::ForeignFolder);
    EXPECT_TRUE(fs::is_empty(dir / "theirs"));

    PathRefusal refusal;
    const auto made = OpenSafeFolder(dir / "new" / "deeper", refusal, 0700);
    ASSERT_TRUE(made) << refusal.text;
    EXPECT_EQ(made->path, dir / "new" / "deeper");
    for (const fs::path& each : {dir / "new", dir / "new" / "deeper"}) {
        struct stat info {};
        ASSERT_EQ(::stat(each.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << each;
        EXPECT_EQ(info.st_uid, ::geteuid()) << each;
    }
    EXPECT_FALSE(OpenSafeFolder(dir / "theirs" / "mine", refusal, 0700));
    EXPECT_EQ(refusal.problem.place, (dir / "theirs").string());
    EXPECT_TRUE(fs::is_empty(dir / "theirs")) << "nothing is made in another user's folder";
}

// A file that only the user's own will do for is read only when it is one: a regular file of the user of at
// most the size asked, reached through nobody else's folders or links, checked on its descriptor before a
// byte is read. A FIFO is refused without waiting for a writer, and a huge file by its size alone.
TEST(OwnFile, OnlyARegularFileOfTheUsersOwnWithinItsSizeIsRead) {
    test::TemporaryFolder folder;
    const fs::path& dir = folder.path;
    const bool mayGiveAway = MayGiveAway(dir);
    constexpr std::size_t Limit = 64;
    using Status = OwnFileReading::Status;
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> arrange;
        Status status;
        // After "<file>: " when refused; what is read otherwise.
        std::string text;
        bool needsAnotherUser = false;
    };
    const Case cases[] = {
        {"a file of the user's own", [](const fs::path& f) { Put(f, "mine"); }, Status::Read, "mine"},
        {"as large as may be", [](const fs::path& f) { Put(f, std::string(Limit, 'x')); }, Status::Read,
         std::string(Limit, 'x')},
        {"missing", [](const fs::path&) {}, Status::Missing, ""},
        {"missing with its folder", [](const fs::path& f) { fs::remove(f.parent_path()); }, Status::Missing,
         ""},
        {"a link of the user's own to one",
         [&](const fs::path& f) {
             Put(dir / "real", "linked");
             fs::create_symlink(dir / "real", f);
         },
         Status::Read, "linked"},
        {"a link to nothing", [&](const fs::path& f) { fs::create_symlink(dir / "gone", f); },
         Status::Missing, ""},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, Status::Refused,
         "is not a regular file"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, Status::Refused, "is a directory"},
        {"one byte too large", [](const fs::path& f) { Put(f, std::string(Limit + 1, 'x')); },
         Status::Refused, "is larger than 64 bytes"},
        {"3 GB", [](const fs::path& f) { ASSERT_TRUE(test::MakeSparseFile(f, 3ULL << 30)); }, Status::Refused,
         "is larger than 64 bytes"},
        {"a file of another user",
         [](const fs::path& f) {
             Put(f, "theirs");
             ASSERT_EQ(::chown(f.c_str(), Other, Other), 0);
         },
         Status::Refused, "belongs to another user", true},
        {"a link of another user",
         [&](const fs::path& f) {
             Put(dir / "real", "linked");
             fs::create_symlink(dir / "real", f);
             ASSERT_EQ(::lchown(f.c_str(), Other, Other), 0);
         },
         Status::Refused, "is a symbolic link of another user", true},
        {"a folder of another user on the way",
         [](const fs::path& f) {
             Put(f, "mine");
             ASSERT_EQ(::chown(f.parent_path().c_str(), Other, Other), 0);
         },
         Status::Refused, "the way there passes {folder}, a folder of another user", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsAnotherUser && !mayGiveAway) {
            continue;
        }
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        const fs::path file = dir / "folder" / "settings";
        c.arrange(file);
        const test::FifoRescue rescue(file);
        const auto readBefore = test::BytesReadSoFar();

        const OwnFileReading reading = ReadOwnFile(file, Limit);

        const auto readAfter = test::BytesReadSoFar();
        EXPECT_EQ(reading.status, c.status);
        if (c.status == Status::Refused) {
            std::string text = c.text;
            if (const std::size_t at = text.find("{folder}"); at != std::string::npos) {
                text.replace(at, 8, file.parent_path().string());
            }
            EXPECT_EQ(reading.refusal.text, file.string() + ": " + text);
            EXPECT_TRUE(reading.bytes.empty());
        } else {
            EXPECT_EQ(std::string(reading.bytes.begin(), reading.bytes.end()), c.text);
        }
        if (readBefore && readAfter) {
            EXPECT_LE(*readAfter - *readBefore, Limit + 4096) << "read more than the file may hold";
        }
    }
}

} // namespace
} // namespace r27
