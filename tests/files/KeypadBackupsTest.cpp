#include "files/KeypadBackups.h"
#include "files/KeytableFiles.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Backup names are in UTC whatever the time zone; old names in local time are read in the zone each test
// sets.
class KeypadBackups : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            previousZone = zone;
        }
        SetZone("Europe/Berlin");
    }
    static void SetZone(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    void TearDown() override {
        if (previousZone) {
            ::setenv("TZ", previousZone->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    static std::chrono::system_clock::time_point At(std::time_t seconds) {
        return std::chrono::system_clock::from_time_t(seconds);
    }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::path& file : ListBackups(folder)) {
            names.push_back(file.filename().string());
        }
        return names;
    }
    static KeytableData Holding(std::uint8_t firstByte) {
        KeytableData data;
        data.image.fill(0xFF);
        data.image[0] = firstByte;
        return data;
    }

    test::TemporaryFolder scratch;
    const fs::path folder = scratch.path / "data" / "r27-editor" / "backups";
    std::optional<std::string> previousZone;
};

// 2024-02-29 13:05:09 UTC
constexpr std::time_t LeapDay = 1709211909;

TEST_F(KeypadBackups, TheFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/data", "/home/ann", "/data/r27-editor/backups"},
        {nullptr, "/home/ann", "/home/ann/.local/share/r27-editor/backups"},
        {"", "/home/ann", "/home/ann/.local/share/r27-editor/backups"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/r27-editor/backups"},
        {"/data", nullptr, "/data/r27-editor/backups"},
        {nullptr, nullptr, std::nullopt},
        {"relative", "also/relative", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackupFolderFor(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST_F(KeypadBackups, ABackupIsAPrivateKeytableFileNamedByItsTime) {
    const BackupResult result = WriteBackup(folder, Holding(0x12), At(LeapDay));
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.file, folder / "20240229T130509Z.r27");
    const auto read = ReadKeytableFile(result.file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.content->image, Holding(0x12).image);
    struct stat info {};
    ASSERT_EQ(::stat(result.file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Every folder it had to create is the user's alone.
    for (const fs::path& created : {scratch.path / "data", folder.parent_path(), folder}) {
        ASSERT_EQ(::stat(created.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << created;
    }
}

TEST_F(KeypadBackups, BackupsOfOneSecondGetSuffixesAndNothingIsOverwritten) {
    fs::create_directories(folder);
    std::ofstream(folder / "20240229T130509Z-2.r27") << "someone else's";
    for (std::uint8_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(WriteBackup(folder, Holding(n), At(LeapDay)));
    }
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"20240229T130509Z.r27", "20240229T130509Z-2.r27",
                                                       "20240229T130509Z-3.r27", "20240229T130509Z-4.r27"}));
    std::ifstream kept(folder / "20240229T130509Z-2.r27");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
    EXPECT_EQ(ReadKeytableFile(folder / "20240229T130509Z-4.r27").content->image[0], 3);
}

// Only the newest backups are kept, by the time in their names (a suffix counts after the plain name, and
// "-10" after "-9"), and nothing but backups is ever removed.
TEST_F(KeypadBackups, TheNewestAreKeptAndNothingElseIsRemoved) {
    fs::create_directories(folder / "20200101T000000Z.r27"); // a folder of a backup's name
    fs::create_symlink("elsewhere.r27", folder / "20200101-000000.r27");
    for (const char* other : {"notes.txt", "20200101T000000Z.r27.bak", "keep.r27", "20200101T000000Z-0.r27",
                              "2020010T0000000Z.r27", "20200101T000000.r27"}) {
        std::ofstream(folder / other) << "x";
    }
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(WriteBackup(folder, Holding(1), At(LeapDay)));
    }
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(WriteBackup(folder, Holding(2), At(LeapDay + i)));
    }
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), KeptBackupCount);
    // 24 written, the four oldest removed.
    EXPECT_EQ(names.front(), "20240229T130509Z-5.r27");
    EXPECT_EQ(names[4], "20240229T130509Z-9.r27");
    EXPECT_EQ(names[5], "20240229T130509Z-10.r27");
    EXPECT_EQ(names[8], "20240229T130510Z.r27");
    EXPECT_EQ(names.back(), "20240229T130521Z.r27");
    for (const char* other :
         {"notes.txt", "20200101T000000Z.r27.bak", "keep.r27", "20200101T000000Z-0.r27",
          "2020010T0000000Z.r27", "20200101T000000.r27", "20200101T000000Z.r27", "20200101-000000.r27"}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder / other))) << other;
    }
}

// The 21st backup removes the oldest one and only it; so does one whose name is earlier than those kept (a
// clock set back a little), which is still the one just taken.
TEST_F(KeypadBackups, TheTwentyFirstBackupRemovesTheOldestAndNeverItself) {
    for (const std::time_t newest : {LeapDay + 100, LeapDay - 600}) {
        SCOPED_TRACE(newest > LeapDay ? "stamped after the others" : "stamped before the others");
        fs::remove_all(folder);
        for (std::time_t i = 0; i < static_cast<std::time_t>(KeptBackupCount); ++i) {
            ASSERT_TRUE(WriteBackup(folder, Holding(1), At(LeapDay + i)));
        }
        ASSERT_EQ(Names(folder).size(), KeptBackupCount);
        const BackupResult taken = WriteBackup(folder, Holding(2), At(newest));
        ASSERT_TRUE(taken) << taken.error;
        const std::vector<std::string> names = Names(folder);
        EXPECT_EQ(names.size(), KeptBackupCount);
        EXPECT_TRUE(fs::exists(taken.file));
        EXPECT_FALSE(fs::exists(folder / "20240229T130509Z.r27")) << "the oldest goes";
        EXPECT_TRUE(fs::exists(folder / "20240229T130510Z.r27")) << "and only it";
    }
}

// Twenty backups named by a clock that was set forward years once: each new backup is kept and takes one
// of them with it, until only backups of the right time are left.
TEST_F(KeypadBackups, BackupsFromAClockSetForwardGoFirst) {
    constexpr std::time_t Later = LeapDay + 10LL * 365 * 24 * 3600;
    for (std::time_t i = 0; i < static_cast<std::time_t>(KeptBackupCount); ++i) {
        ASSERT_TRUE(WriteBackup(folder, Holding(1), At(Later + i)));
    }
    std::vector<fs::path> taken;
    for (std::time_t i = 0; i < 25; ++i) {
        const BackupResult result = WriteBackup(folder, Holding(2), At(LeapDay + 60 * i));
        ASSERT_TRUE(result) << result.error;
        taken.push_back(result.file);
        const std::vector<fs::path> listed = ListBackups(folder);
        ASSERT_EQ(listed.size(), KeptBackupCount) << "after backup " << i + 1;
        // Every backup taken since is kept, as long as there are stale ones to go.
        for (std::size_t n = taken.size() > KeptBackupCount ? taken.size() - KeptBackupCount : 0;
             n < taken.size(); ++n) {
            EXPECT_TRUE(fs::exists(taken[n])) << "after backup " << i + 1 << ", backup " << n + 1;
        }
    }
    for (const fs::path& kept : ListBackups(folder)) {
        EXPECT_TRUE(kept.filename().string().starts_with("2024")) << kept;
    }
}

// Names of earlier versions, in local time, are still backups and are ordered with the new ones; where a
// local time is ambiguous (the hour that daylight saving time repeats), the file's modification time tells
// which it was.
TEST_F(KeypadBackups, OldNamesInLocalTimeAreOrderedWithTheNewOnes) {
    fs::create_directories(folder);
    // 2024-10-27 in Berlin: 02:30 comes twice, at 00:30 and 01:30 UTC.
    constexpr std::time_t FirstHalfPast2 = 1729989000; // 00:30 UTC, summer time
    constexpr std::time_t SecondHalfPast2 = FirstHalfPast2 + 3600;
    const auto oldBackup = [&](const std::string& name, std::time_t modified) {
        ASSERT_EQ(WriteKeytableFile(folder / name, Holding(1)), "");
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
    };
    oldBackup("20241027-023000-2.r27", FirstHalfPast2);
    oldBackup("20241027-023000.r27", SecondHalfPast2);
    oldBackup("20241027-020000.r27", FirstHalfPast2 - 1800);
    ASSERT_TRUE(WriteBackup(folder, Holding(2), At(FirstHalfPast2 + 1800)));
    ASSERT_TRUE(WriteBackup(folder, Holding(2), At(SecondHalfPast2 + 60)));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"20241027-020000.r27", "20241027-023000-2.r27",
                                                       "20241027T010000Z.r27", "20241027-023000.r27",
                                                       "20241027T013100Z.r27"}));
    // Another zone does not reorder the new names.
    SetZone("America/New_York");
    EXPECT_EQ(Names(folder)[2], "20241027T010000Z.r27");
    EXPECT_EQ(Names(folder)[4], "20241027T013100Z.r27");
}

// Backups go only into a folder of the user's own: one that root was given through another user's data
// folder is that user's to fill and to swap files in.
TEST_F(KeypadBackups, AFolderOfAnotherUserIsRefused) {
    fs::create_directories(folder);
    if (::chown(folder.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "this user may not give files away";
    }
    const BackupResult result = WriteBackup(folder, Holding(1), At(LeapDay));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, folder.string() + ": belongs to another user");
    EXPECT_EQ(result.problem.kind, FileProblem::Kind::NotOwnFile);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(KeypadBackups, AFolderThatCannotBeMadeFailsAndSaysWhy) {
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder belongs";
    const BackupResult result = WriteBackup(folder, Holding(1), At(LeapDay));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.problem, (FileProblem{FileProblem::Kind::System, ENOTDIR, 0}));
    EXPECT_EQ(result.error.rfind(folder.string() + ": ", 0), 0u) << result.error;
}

TEST_F(KeypadBackups, OnlyBackupNamesAreBackups) {
    for (const char* name : {"20240229T130509Z.r27", "20240229T130509Z-2.r27", "20240229T130509Z-999.r27",
                             "20240229-130509.r27", "20240229-130509-2.r27", "20240229-130509-999.r27"}) {
        EXPECT_TRUE(IsBackupName(name)) << name;
    }
    for (const char* name : {"20240229T130509Z.R27", "20240229T130509Z-.r27", "20240229T130509Z-01.r27",
                             "20240229T130509-1.r27", "20240229T130509Z-1000.r27", "20240229t130509z.r27",
                             "20240229-130509Z.r27", "20240229-130509-01.r27", "2024022-1305099.r27",
                             "20240229_130509.r27", "x20240229T130509Z.r27", ".r27", ""}) {
        EXPECT_FALSE(IsBackupName(name)) << name;
    }
}

} // namespace
} // namespace r27
