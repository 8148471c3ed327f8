#include "model/AtomicFile.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

const Bytes NewContent = {'n', 'e', 'w', '\n'};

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
        {"link to a device",
         [](const fs::path& d) {
             fs::create_symlink("/dev/null", d / "null.r27");
             return d / "null.r27";
         },
         "is not a regular file", std::nullopt},
        {"device", [](const fs::path&) { return fs::path("/dev/null"); }, "is not a regular file",
         std::nullopt},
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

} // namespace
} // namespace r27
