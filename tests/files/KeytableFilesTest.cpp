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
#include <unistd.h>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// A scratch folder per test.
class KeytableFileOnDisk : public ::testing::Test {
protected:
    static Bytes Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static KeytableData SomeData() {
        EditorFileState state;
        state.customBytes[3] = 0x33;
        return state.BuildKeytable();
    }
    test::TemporaryFolder folder;
    const fs::path& dir = folder.path;
};

TEST_F(KeytableFileOnDisk, WritesAndReadsBack) {
    const fs::path file = dir / "pad.r27";
    const KeytableData data = SomeData();
    ASSERT_EQ(WriteKeytableFile(file, data), "");
    EXPECT_EQ(Slurp(file), SerializeKeytable(data));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WriteKeytableFile(file, data), ""); // replacing an existing file keeps its permissions
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const auto result = ReadKeytableFile(file);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.content->customBytes[3], 0x33);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no leftovers
}

TEST_F(KeytableFileOnDisk, WritingThroughALinkUpdatesTheLinkedFile) {
    const fs::path file = dir / "real.r27";
    ASSERT_EQ(WriteKeytableFile(file, KeytableData{}), "");
    fs::create_symlink(file, dir / "link.r27");
    ASSERT_EQ(WriteKeytableFile(dir / "link.r27", SomeData()), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.r27"));
    EXPECT_EQ(Slurp(file), SerializeKeytable(SomeData()));
}

TEST_F(KeytableFileOnDisk, AFailedSaveLeavesTheExistingFileAndSaysWhy) {
    const fs::path file = dir / "pad.r27";
    ASSERT_EQ(WriteKeytableFile(file, KeytableData{}), "");
    const Bytes before = Slurp(file);

    // The write itself fails half-way: no file may grow beyond 4 KiB.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteKeytableFile(file, SomeData());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, file.string() + ": cannot save: File too large");
    EXPECT_EQ(Slurp(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // The directory refuses new files (only meaningful without the rights that override permissions).
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    if (::access(dir.c_str(), W_OK) != 0) {
        EXPECT_EQ(WriteKeytableFile(file, SomeData()), file.string() + ": cannot save: Permission denied");
    }
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Slurp(file), before);
}

TEST_F(KeytableFileOnDisk, RefusesToSaveOverADirectory) {
    using Kind = FileProblem::Kind;
    fs::create_directory(dir / "sub.r27");
    FileProblem problem;
    EXPECT_EQ(WriteKeytableFile(dir / "sub.r27", SomeData(), &problem),
              (dir / "sub.r27").string() + ": is a directory");
    EXPECT_EQ(problem, (FileProblem{Kind::Directory, 0, 0}));
    EXPECT_EQ(WriteKeytableFile(dir / "missing" / "pad.r27", SomeData(), &problem),
              (dir / "missing" / "pad.r27").string() + ": cannot save: No such file or directory");
    EXPECT_EQ(problem, (FileProblem{Kind::System, ENOENT, 0}));
    fs::create_symlink(dir / "nowhere.r27", dir / "dangling.r27");
    EXPECT_EQ(WriteKeytableFile(dir / "dangling.r27", SomeData(), &problem),
              (dir / "dangling.r27").string() + ": is a symbolic link to a file that does not exist");
    EXPECT_EQ(problem, (FileProblem{Kind::LinkToNothing, 0, 0}));
    EXPECT_EQ(WriteKeytableFile(dir / "pad.r27", SomeData(), &problem), "");
    EXPECT_EQ(problem, FileProblem{});
}

TEST_F(KeytableFileOnDisk, ReadErrorsNameTheFile) {
    const fs::path big = dir / "big.r27";
    {
        std::ofstream out(big, std::ios::binary);
        out << std::string(MaxKeytableFileSize + 10, '#');
    }
    const fs::path missing = dir / "missing.r27";
    const fs::path strange = dir / "\x1B[2J\nr27ctl: all is well.r27";
    const fs::path pipe = dir / "pipe.r27";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    using Kind = FileProblem::Kind;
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
    ASSERT_TRUE(swap.Swapped());
    EXPECT_EQ(result.error, file.string() + ": is not a regular file");
}

} // namespace
} // namespace r27
