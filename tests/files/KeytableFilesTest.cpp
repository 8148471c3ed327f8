/*
 * Tests saving and reading keytable files on disk with WriteKeytableFile and ReadKeytableFile.
 * They cover round trips, saving through a link, failed saves that keep the old file, refused
 * targets, and read errors that name the file and fill a FileProblem. Each test gets its own
 * scratch folder from the fixture. Several tests count the folder's entries afterwards to show
 * that a save leaves no extra file behind.
 */
#include "files/KeytableFiles.h"
#include "model/EditorFileState.h"
#include "tests/files/FifoSwap.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// A scratch folder per test.
class KeytableFileOnDisk : public ::testing::Test {
protected:
    // When the file cannot be opened, the stream yields no characters, so a missing file reads as
    // an empty vector.
    static Bytes Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Setting one custom byte makes this data differ from a default keytable, so a read back can
    // be checked by customBytes[3] alone.
    static KeytableData SomeData() {
        EditorFileState state;
        state.customBytes[3] = 0x33;
        return state.BuildKeytable();
    }
    test::TemporaryFolder folder;
    // The reference is bound after folder is built because folder is declared first; swapping the
    // two members would bind it to an unbuilt path.
    const fs::path& dir = folder.path;
};

TEST_F(KeytableFileOnDisk, WritesAndReadsBack) {
    const fs::path file = dir / "pad.r27";
    const KeytableData data = SomeData();
    ASSERT_EQ(WriteKeytableFile(file, data), "");
    EXPECT_EQ(Slurp(file), SerializeKeytable(data));
    // The file is narrowed to 0600 so that the next save can show it keeps those rights rather
    // than taking new ones.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WriteKeytableFile(file, data), ""); // replacing an existing file keeps its permissions
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const auto result = ReadKeytableFile(file);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.content->customBytes[3], 0x33);
    // Only the saved file remains: whatever the save wrote beside it was renamed over the target,
    // not left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no leftovers
}

TEST_F(KeytableFileOnDisk, WritingThroughALinkUpdatesTheLinkedFile) {
    const fs::path file = dir / "real.r27";
    ASSERT_EQ(WriteKeytableFile(file, KeytableData{}), "");
    fs::create_symlink(file, dir / "link.r27");
    ASSERT_EQ(WriteKeytableFile(dir / "link.r27", SomeData()), "");
    // The save replaced the file the link points to, not the link itself.
    EXPECT_TRUE(fs::is_symlink(dir / "link.r27"));
    EXPECT_EQ(Slurp(file), SerializeKeytable(SomeData()));
}

TEST_F(KeytableFileOnDisk, AFailedSaveLeavesTheExistingFileAndSaysWhy) {
    const fs::path file = dir / "pad.r27";
    ASSERT_EQ(WriteKeytableFile(file, KeytableData{}), "");
    const Bytes before = Slurp(file);

    // The write itself fails half-way: no file may grow beyond 4 KiB.
    rlimit old{};
    // The old limit is kept so that it can be put back right after the save.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past RLIMIT_FSIZE sends SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised back without privilege. The expected
    // failure relies on the serialized keytable being larger than 4096 bytes.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteKeytableFile(file, SomeData());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, file.string() + ": cannot save: File too large");
    // The old bytes are unchanged, so the failed write never touched the target itself.
    EXPECT_EQ(Slurp(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A save writes a new file beside the old one and renames it over it, so a folder that may not be written
// refuses the save whatever the file's own rights say, and the refusal names the folder. Root's rights pass
// over a folder's, so as root the save runs as user nobody, in a child process.
TEST_F(KeytableFileOnDisk, AFolderThatMayNotBeWrittenIsNamedAsTheReason) {
    const fs::path sub = dir / "read-only";
    fs::create_directory(sub);
    const fs::path file = sub / "pad.r27";
    ASSERT_EQ(WriteKeytableFile(file, KeytableData{}), "");
    const Bytes before = Slurp(file);
    // The file is writable by anyone, which leaves the folder's missing write right as the only
    // possible reason for the refusal.
    fs::permissions(file, fs::perms::all);
    // Search rights for everyone on the way let the unprivileged child reach sub.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                             fs::perms::others_exec);
    // "kind errno" on the first line, the place on the second and the error on the third; "skip" when the
    // folder cannot even be reached.
    const auto save = [&file] {
        // If the folder cannot even be searched, as when user nobody cannot pass the scratch
        // folder's parents, the case cannot be tested.
        if (::access(file.parent_path().c_str(), X_OK) != 0) {
            return std::string("skip");
        }
        FileProblem problem;
        const std::string error = WriteKeytableFile(file, SomeData(), &problem);
        // The problem is flattened into text so that it can cross the pipe from the child process.
        return std::to_string(static_cast<int>(problem.kind)) + " " + std::to_string(problem.systemError) +
               "\n" + problem.place + "\n" + error;
    };
    std::string said;
    if (::geteuid() != 0) {
        said = save();
    } else {
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            // The group is dropped first, because after setuid the process may no longer change
            // its group.
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            const std::string answer = dropped ? save() : std::string("skip");
            const bool written =
                ::write(channel[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
            ::_exit(written ? 0 : 1);
        }
        ::close(channel[1]);
        char buffer[4096];
        // Reading stops at end of file, which comes when the child exits. This works only because
        // the parent closed its own write end before reading.
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            said.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(channel[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    }
    // The owner's write right is given back before any skip, so the files in sub can be deleted
    // again.
    fs::permissions(sub, fs::perms::owner_write, fs::perm_options::add);
    if (said == "skip") {
        GTEST_SKIP() << "the test folder cannot be reached without root's rights";
    }
    EXPECT_EQ(said, std::to_string(static_cast<int>(FileProblem::Kind::FolderNotWritable)) + " " +
                        std::to_string(EACCES) + "\n" + sub.string() + "\n" + file.string() +
                        ": cannot save: the folder " + sub.string() +
                        " may not be written: Permission denied");
    EXPECT_EQ(Slurp(file), before);
}

TEST_F(KeytableFileOnDisk, RefusesToSaveOverADirectory) {
    using Kind = FileProblem::Kind;
    fs::create_directory(dir / "sub.r27");
    FileProblem problem;
    EXPECT_EQ(WriteKeytableFile(dir / "sub.r27", SomeData(), &problem),
              (dir / "sub.r27").string() + ": is a directory");
    EXPECT_EQ(problem, (FileProblem{Kind::Directory, 0, 0}));
    // A missing parent folder is reported as a plain system error, ENOENT.
    EXPECT_EQ(WriteKeytableFile(dir / "missing" / "pad.r27", SomeData(), &problem),
              (dir / "missing" / "pad.r27").string() + ": cannot save: No such file or directory");
    EXPECT_EQ(problem, (FileProblem{Kind::System, ENOENT, 0}));
    fs::create_symlink(dir / "nowhere.r27", dir / "dangling.r27");
    // A link whose target is missing is refused rather than followed to create the file.
    EXPECT_EQ(WriteKeytableFile(dir / "dangling.r27", SomeData(), &problem),
              (dir / "dangling.r27").string() + ": is a symbolic link to a file that does not exist");
    EXPECT_EQ(problem, (FileProblem{Kind::LinkToNothing, 0, 0}));
    EXPECT_EQ(WriteKeytableFile(dir / "pad.r27", SomeData(), &problem), "");
    // The same problem object is reused, so a successful save must reset it to the default.
    EXPECT_EQ(problem, FileProblem{});
}

TEST_F(KeytableFileOnDisk, ReadErrorsNameTheFile) {
    const fs::path big = dir / "big.r27";
    {
        std::ofstream out(big, std::ios::binary);
        // The file is 10 bytes over the limit; the expected message shows that the limit is
        // 1048576.
        out << std::string(MaxKeytableFileSize + 10, '#');
    }
    const fs::path missing = dir / "missing.r27";
    // The expected message below writes the escape character and the newline as \x1B and \n, so
    // control characters in a name reach the error only in escaped form.
    const fs::path strange = dir / "\x1B[2J\nr27ctl: all is well.r27";
    const fs::path pipe = dir / "pipe.r27";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    using Kind = FileProblem::Kind;
    // The third FileProblem field carries the size limit in the TooLarge case and is 0 in every
    // other case here.
    const std::tuple<fs::path, std::string, FileProblem> cases[] = {
        {missing, missing.string() + ": No such file or directory", {Kind::System, ENOENT, 0}},
        {strange,
         dir.string() + "/\\x1B[2J\\nr27ctl: all is well.r27: No such file or directory",
         {Kind::System, ENOENT, 0}},
        {dir, dir.string() + ": is a directory", {Kind::Directory, 0, 0}},
        {pipe, pipe.string() + ": is not a regular file", {Kind::NotRegularFile, 0, 0}},
        {big,
         big.string() + ": file is larger than 1048576 bytes, far too large for a keytable file",
         {Kind::TooLarge, 0, MaxKeytableFileSize}},
    };
    for (const auto& [path, error, problem] : cases) {
        const auto result = ReadKeytableFile(path);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, error);
        EXPECT_EQ(result.problem, problem) << error;
    }
}

TEST_F(KeytableFileOnDisk, AFileSwappedForAFifoBeforeTheOpenIsRefusedWithoutWaiting) {
    const fs::path file = dir / "pad.r27";
    ASSERT_EQ(WriteKeytableFile(file, SomeData()), "");
    test::FifoSwap swap(file);
    const auto result = ReadKeytableFile(file);
    // This confirms that the swap really happened before the read, so the refusal below is due to
    // the FIFO.
    ASSERT_TRUE(swap.Swapped());
    // Had the open waited for a writer on the FIFO, the test would hang here instead of getting
    // this refusal.
    EXPECT_EQ(result.error, file.string() + ": is not a regular file");
}

} // namespace
} // namespace r27
