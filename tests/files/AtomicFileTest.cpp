#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

const Bytes NewContent = {'n', 'e', 'w', '\n'};

// A character device (the numbers of the null device) made in `folder`, or an empty path where this user
// may not make device nodes.
fs::path DeviceNodeIn(const fs::path& folder) {
    const fs::path node = folder / "device";
    if (!fs::exists(node) && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
        return {};
    }
    return node;
}

// A scratch folder per test, and no hook left behind.
class AtomicWrite : public ::testing::Test {
protected:
    void TearDown() override {
        SetAtomicWriteHookForTesting({});
        SetDurableWriteObserverForTesting({});
    }
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, mode);
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    static mode_t ModeOf(const fs::path& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
    }
    test::TemporaryFolder folder;
    const fs::path& dir = folder.path;
};

// What may lie where a file is saved, and what becomes of it: only a regular file (or one a link leads to)
// is replaced; everything else stays as it was, with nothing left beside it.
TEST_F(AtomicWrite, ReplacesOnlyRegularFiles) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> prepare; // returns the name saved to
        std::string reason;                                   // after "<name>: "; empty for success
        std::optional<fs::path> written;                      // where the new content lands
    };
    const std::string longName(255, 'k');
    const Case cases[] = {
        {"regular file",
         [](const fs::path& d) {
             Put(d / "pad.r27", "old");
             return d / "pad.r27";
         },
         "", "pad.r27"},
        {"new file", [](const fs::path& d) { return d / "pad.r27"; }, "", "pad.r27"},
        {"name of 255 bytes", [&](const fs::path& d) { return d / longName; }, "", longName},
        {"link to a file",
         [](const fs::path& d) {
             fs::create_directory(d / "elsewhere");
             Put(d / "elsewhere" / "real.r27", "old");
             fs::create_symlink("elsewhere/real.r27", d / "link.r27");
             return d / "link.r27";
         },
         "", "elsewhere/real.r27"},
        {"link to nothing",
         [](const fs::path& d) {
             fs::create_symlink("gone.r27", d / "link.r27");
             return d / "link.r27";
         },
         "is a symbolic link to a file that does not exist", std::nullopt},
        {"FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe.r27").c_str(), 0600);
             return d / "pipe.r27";
         },
         "is not a regular file", std::nullopt},
        // A device node of the test's own: a writer that went wrong must never replace one of the machine's.
        {"link to a device",
         [](const fs::path& d) {
             const fs::path node = DeviceNodeIn(d);
             if (!node.empty()) {
                 fs::create_symlink(node, d / "null.r27");
             }
             return node.empty() ? node : d / "null.r27";
         },
         "is not a regular file", std::nullopt},
        {"device", [](const fs::path& d) { return DeviceNodeIn(d); }, "is not a regular file", std::nullopt},
        {"directory",
         [](const fs::path& d) {
             fs::create_directory(d / "sub.r27");
             return d / "sub.r27";
         },
         "is a directory", std::nullopt},
        {"missing folder", [](const fs::path& d) { return d / "missing" / "pad.r27"; },
         "cannot save: No such file or directory", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path target = c.prepare(dir);
        if (target.empty()) {
            continue; // no device node may be made here
        }
        const mode_t typeBefore = ModeOf(target) & S_IFMT;
        const std::size_t entriesBefore = Entries();

        const std::string error = WriteFileAtomically(target, NewContent);

        EXPECT_EQ(error, c.reason.empty() ? "" : target.string() + ": " + c.reason);
        if (c.written) {
            EXPECT_EQ(Slurp(dir / *c.written), "new\n");
        }
        if (typeBefore != 0) {
            EXPECT_EQ(ModeOf(target) & S_IFMT, typeBefore) << "what lay there is still of its kind";
        }
        EXPECT_EQ(Entries(), entriesBefore + (typeBefore == 0 && error.empty() ? 1 : 0)) << "no leftovers";
    }
}

// The content is never readable by others before the file has its final mode, and that mode is the
// target's.
TEST_F(AtomicWrite, TemporaryFileIsPrivateUntilItTakesTheTargetsMode) {
    struct Case {
        std::optional<mode_t> target; // none: a new file
        mode_t whileWritten;
        mode_t final;
    };
    const Case cases[] = {
        {0644, 0600, 0644}, {0600, 0600, 0600}, {0640, 0600, 0640},
        {0400, 0400, 0400}, {0666, 0600, 0666}, {std::nullopt, 0600, 0644},
    };
    const mode_t oldMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target ? std::to_string(*c.target) : "new file");
        const fs::path file = dir / "pad.r27";
        fs::remove(file);
        if (c.target) {
            Put(file, "old", fs::perms(*c.target));
        }
        std::optional<mode_t> seen;
        SetAtomicWriteHookForTesting([&](const fs::path& temporary) {
            seen = ModeOf(temporary) & 07777;
            EXPECT_EQ(temporary.parent_path(), dir);
        });
        ASSERT_EQ(WriteFileAtomically(file, NewContent), "");
        ASSERT_TRUE(seen);
        EXPECT_EQ(*seen, c.whileWritten);
        EXPECT_EQ(ModeOf(file) & 07777, c.final);
    }
    ::umask(oldMask);
}

// A name that another user turns into a link to their victim while the file is written must not pass the
// target's mode on to the victim.
TEST_F(AtomicWrite, FinalModeIsSetOnTheFileWrittenNotOnWhatItsNameLeadsTo) {
    const fs::path victim = dir / "victim";
    Put(victim, "secret", fs::perms(0600));
    Put(dir / "pad.r27", "old", fs::perms(0666));
    SetAtomicWriteHookForTesting([&](const fs::path& temporary) {
        fs::remove(temporary);
        fs::create_symlink(victim, temporary);
    });
    (void)WriteFileAtomically(dir / "pad.r27", NewContent);
    EXPECT_EQ(ModeOf(victim) & 07777, 0600u);
    EXPECT_EQ(Slurp(victim), "secret");
}

TEST_F(AtomicWrite, KeepsTheOwnerWhereTheProcessMay) {
    const fs::path file = dir / "pad.r27";
    Put(file, "old", fs::perms(0640));
    constexpr uid_t Other = 65534;
    if (::chown(file.c_str(), Other, Other) != 0) {
        GTEST_SKIP() << "this user may not give files away";
    }
    ASSERT_EQ(WriteFileAtomically(file, NewContent), "");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, Other);
    EXPECT_EQ(info.st_gid, Other);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Slurp(file), "new\n");
}

TEST_F(AtomicWrite, AFailedRenameRemovesTheTemporaryFile) {
    const fs::path file = dir / "pad.r27";
    Put(file, "old");
    // Between the check and the rename the target becomes a folder that is not empty.
    SetAtomicWriteHookForTesting([&](const fs::path&) {
        fs::remove(file);
        fs::create_directory(file);
        Put(file / "inside", "x");
    });
    EXPECT_EQ(WriteFileAtomically(file, NewContent), file.string() + ": cannot save: Is a directory");
    EXPECT_EQ(Entries(), 1u);
}

// A crash right after a save leaves the old file or the new one: the new bytes are on the disk before the
// rename, and the rename is on the disk before the save returns. A save that fails never renames.
TEST_F(AtomicWrite, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    std::vector<DurableWriteStep> steps;
    SetDurableWriteObserverForTesting([&](DurableWriteStep step) { steps.push_back(step); });
    const fs::path file = dir / "pad.r27";
    Put(file, "old");
    ASSERT_EQ(WriteFileAtomically(file, NewContent), "");
    EXPECT_EQ(steps, (std::vector{DurableWriteStep::FileSynced, DurableWriteStep::Renamed,
                                  DurableWriteStep::FolderSynced}));
    EXPECT_EQ(Slurp(file), "new\n");

    steps.clear();
    SetAtomicWriteHookForTesting([&](const fs::path&) {
        fs::remove(file);
        fs::create_directory(file);
        Put(file / "inside", "x");
    });
    EXPECT_NE(WriteFileAtomically(file, NewContent), "");
    EXPECT_EQ(steps, std::vector{DurableWriteStep::FileSynced});
}

// Another user who may write in the folder swaps the name for a link, or the folder for a link to another
// one, while the file is written: the file found once is the one replaced, and nothing the links lead to.
TEST_F(AtomicWrite, NamesSwappedForLinksWhileTheFileIsWrittenAreNotFollowed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& sub)> swap;
    };
    const Case cases[] = {
        {"the name becomes a link",
         [](const fs::path& sub) {
             fs::remove(sub / "pad.r27");
             fs::create_symlink(sub.parent_path() / "victim", sub / "pad.r27");
         }},
        {"the folder becomes a link",
         [](const fs::path& sub) {
             fs::rename(sub, sub.parent_path() / "moved");
             fs::create_directory(sub.parent_path() / "elsewhere");
             fs::create_symlink("elsewhere", sub);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        Put(dir / "victim", "secret", fs::perms(0600));
        Put(dir / "sub" / "pad.r27", "old");
        bool swapped = false;
        SetAtomicWriteHookForTesting([&](const fs::path&) {
            if (!std::exchange(swapped, true)) {
                c.swap(dir / "sub");
            }
        });
        const std::string error = WriteFileAtomically(dir / "sub" / "pad.r27", NewContent);
        ASSERT_TRUE(swapped);
        EXPECT_EQ(error, "");
        EXPECT_EQ(Slurp(dir / "victim"), "secret");
        EXPECT_EQ(ModeOf(dir / "victim") & 07777, 0600u);
        if (fs::exists(dir / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
            EXPECT_EQ(Slurp(dir / "moved" / "pad.r27"), "new\n");
        } else {
            EXPECT_FALSE(fs::is_symlink(dir / "sub" / "pad.r27"));
            EXPECT_EQ(Slurp(dir / "sub" / "pad.r27"), "new\n");
        }
    }
}

// A link at the end of the way is followed only when it belongs to the user, to root or to the owner of
// the folder it lies in: anybody else's could lead root to replace whatever file its owner likes, whether
// they planted it in a folder where everybody may write (as the kernel's protected_symlinks guards against)
// or in one that only they and the user share. A folder of another user on the way is not entered at all.
TEST_F(AtomicWrite, LinksOfOthersAreRefused) {
    constexpr uid_t Other = 65534;
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        // After "<link>: "; empty when the link is followed. {shared} stands for the shared folder.
        std::string refusal;
    };
    const uid_t me = ::geteuid();
    const std::string foreignLink = "is a symbolic link of another user";
    const Case cases[] = {
        {"another user's link in a sticky folder for all", 01777, me, Other, foreignLink},
        {"another user's link in a folder all may write to", 0777, me, Other, foreignLink},
        {"another user's link in a sticky folder", 01755, me, Other, foreignLink},
        {"the user's own link", 01777, me, me, ""},
        {"a link of the owner of another user's folder", 01777, Other, Other,
         "the way there passes {shared}, a folder of another user"},
        {"another user's link in a folder only its owner may write to", 0755, me, Other, foreignLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "shared");
        Put(dir / "victim", "secret", fs::perms(0600));
        const fs::path link = dir / "shared" / "pad.r27";
        fs::create_symlink(dir / "victim", link);
        if (::lchown(link.c_str(), c.linkOwner, c.linkOwner) != 0 ||
            ::chown((dir / "shared").c_str(), c.folderOwner, c.folderOwner) != 0) {
            GTEST_SKIP() << "this user may not give files away";
        }
        ::chmod((dir / "shared").c_str(), c.folderMode);

        FileProblem problem;
        const std::string error = WriteFileAtomically(link, NewContent, &problem);

        if (c.refusal.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Slurp(dir / "victim"), "new\n");
        } else {
            std::string refusal = c.refusal;
            if (const std::size_t at = refusal.find("{shared}"); at != std::string::npos) {
                refusal.replace(at, 8, (dir / "shared").string());
            }
            EXPECT_EQ(error, link.string() + ": " + refusal);
            EXPECT_EQ(problem.kind, c.folderOwner == me ? FileProblem::Kind::ForeignLink
                                                        : FileProblem::Kind::ForeignFolder);
            EXPECT_EQ(Slurp(dir / "victim"), "secret");
            EXPECT_TRUE(fs::is_symlink(link));
        }
        EXPECT_EQ(CheckWriteTarget(link), error) << "the check finds what the write finds";
    }
}

// Where only the user's own file will do, a file or link of another user is refused, and a file that
// another program changed since it was read is not replaced: what it wrote stays.
TEST_F(AtomicWrite, OwnFilesOnlyAndOnlyWhileUnchanged) {
    const fs::path file = dir / "keypad.state";
    Put(file, "read");
    const auto fingerprint = [](const fs::path& path) {
        RegularFile opened(path);
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(opened.ReadAll(1024, bytes));
        return FileSnapshot{true, opened.Identity(), ContentHash(bytes)};
    };
    FileSnapshot read = fingerprint(file);
    FileSnapshot written;
    ASSERT_EQ(WriteFileAtomically(file, NewContent, nullptr, {true, &read, &written}), "");
    EXPECT_EQ(written, fingerprint(file)) << "what was written is what a reader finds";

    // Rewritten in place, within the same size: the content tells it from the file written.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "NEW\n";
    FileProblem problem;
    EXPECT_EQ(WriteFileAtomically(file, NewContent, &problem, {true, &written, nullptr}),
              file.string() + ": was changed by another program since it was read");
    EXPECT_EQ(problem.kind, FileProblem::Kind::ChangedMeanwhile);
    EXPECT_EQ(Slurp(file), "NEW\n");
    // Removed, and expected not to be there.
    const FileSnapshot none;
    EXPECT_NE(WriteFileAtomically(file, NewContent, nullptr, {false, &none, nullptr}), "");
    fs::remove(file);
    EXPECT_EQ(WriteFileAtomically(file, NewContent, nullptr, {false, &none, nullptr}), "");
    EXPECT_NE(WriteFileAtomically(file, NewContent, nullptr, {false, &read, nullptr}), "");

    constexpr uid_t Other = 65534;
    if (::chown(file.c_str(), Other, Other) != 0) {
        GTEST_SKIP() << "this user may not give files away";
    }
    EXPECT_EQ(WriteFileAtomically(file, NewContent, &problem, {true, nullptr, nullptr}),
              file.string() + ": belongs to another user");
    EXPECT_EQ(problem.kind, FileProblem::Kind::NotOwnFile);
    ::chown(file.c_str(), ::geteuid(), ::getegid());
    fs::create_symlink(file.filename(), dir / "link.state");
    ASSERT_EQ(::lchown((dir / "link.state").c_str(), Other, Other), 0);
    EXPECT_EQ(WriteFileAtomically(dir / "link.state", NewContent, nullptr, {true, nullptr, nullptr}),
              (dir / "link.state").string() + ": is a symbolic link of another user");
    EXPECT_EQ(WriteFileAtomically(dir / "link.state", NewContent),
              (dir / "link.state").string() + ": is a symbolic link of another user")
        << "another user's link, even in the user's own folder";
}

// A caller that holds the folder open writes into it by name, and only a regular file there is replaced.
TEST_F(AtomicWrite, WritesIntoAFolderHeldOpen) {
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    fs::rename(dir, dir.string() + "-moved");
    fs::create_directory(dir);
    const fs::path moved = dir.string() + "-moved";
    EXPECT_EQ(WriteFileAtomicallyIn(folder, dir, "new.r27", NewContent), "");
    EXPECT_EQ(Slurp(moved / "new.r27"), "new\n");
    EXPECT_FALSE(fs::exists(dir / "new.r27"));
    fs::create_symlink(moved / "new.r27", moved / "link.r27");
    EXPECT_EQ(WriteFileAtomicallyIn(folder, dir, "link.r27", NewContent),
              (dir / "link.r27").string() + ": is not a regular file");
    ::close(folder);
    fs::remove_all(moved);
}

} // namespace
} // namespace r27
