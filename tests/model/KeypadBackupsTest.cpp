/*
 * Tests the backup store for keytable data: how the backup folder is found from the XDG data-home
 * and HOME values, how WriteBackup names a backup by its local time and adds a numbered suffix
 * when that name is taken, which files IsBackupName and ListBackups count as backups, and how old
 * backups are removed down to KeptBackupCount. The fixture sets TZ to UTC in SetUp and restores it
 * in TearDown, so expected names can be written from UTC epoch values. Each test works below a
 * temporary folder owned by the fixture, and the backups folder exists only once WriteBackup or
 * the test creates it.
 */
#include "model/KeypadBackups.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Backup names are local time; the tests read them in UTC.
class KeypadBackups : public ::testing::Test {
protected:
    // Records any TZ already set before overriding it. tzset makes the C library re-read TZ at
    // once; without it, local-time conversions could still use the machine's zone and the expected
    // names would not match.
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            previousZone = zone;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Puts TZ back as it was found: the old value is restored, or the variable is removed if it
    // was unset, so later tests in the same process see the original zone.
    void TearDown() override {
        if (previousZone) {
            ::setenv("TZ", previousZone->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Turns epoch seconds into the time point WriteBackup takes, e.g. At(LeapDay + 1) is one
    // second later and names a file 20240229-130510.r27.
    static std::chrono::system_clock::time_point At(std::time_t seconds) {
        return std::chrono::system_clock::from_time_t(seconds);
    }
    // Keeps only the file names, in the order ListBackups returns them; the pruning test relies on
    // that order being oldest first.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::path& file : ListBackups(folder)) {
            names.push_back(file.filename().string());
        }
        return names;
    }
    // All bytes of the image are 0xFF except byte 0, so reading back that one byte shows which
    // write a backup came from.
    static KeytableData Holding(std::uint8_t firstByte) {
        KeytableData data;
        data.image.fill(0xFF);
        data.image[0] = firstByte;
        return data;
    }

    test::TemporaryFolder scratch;
    // Three levels below the scratch path and not created by the fixture, so WriteBackup must
    // create data, r27-editor and backups itself.
    const fs::path folder = scratch.path / "data" / "r27-editor" / "backups";
    std::optional<std::string> previousZone;
};

// 2024-02-29 13:05:09 UTC
constexpr std::time_t LeapDay = 1709211909;

// nullptr stands for an unset variable. An empty or relative data home falls back to
// HOME/.local/share. An absolute data home is used even with no HOME, and with no usable absolute
// value at all the result is nullopt.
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
        // The streamed text labels a failing case, printing (unset) for a null pointer, since
        // streaming a null char pointer is undefined.
        EXPECT_EQ(BackupFolderFor(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// Masking st_mode with 0777 drops the file-type bits, so only the permission bits are compared:
// 0600 for the file and 0700 for each folder created.
TEST_F(KeypadBackups, ABackupIsAPrivateKeytableFileNamedByItsTime) {
    const BackupResult result = WriteBackup(folder, Holding(0x12), At(LeapDay));
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.file, folder / "20240229-130509.r27");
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

// A file already holds the -2 name before any write. The three same-second writes must take the
// plain name, skip -2 and use -3 and -4. The last write held byte 3, so -4 starting with 3 shows
// that the suffixes go up in write order.
TEST_F(KeypadBackups, BackupsOfOneSecondGetSuffixesAndNothingIsOverwritten) {
    fs::create_directories(folder);
    std::ofstream(folder / "20240229-130509-2.r27") << "someone else's";
    for (std::uint8_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(WriteBackup(folder, Holding(n), At(LeapDay)));
    }
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"20240229-130509.r27", "20240229-130509-2.r27",
                                                       "20240229-130509-3.r27", "20240229-130509-4.r27"}));
    std::ifstream kept(folder / "20240229-130509-2.r27");
    // Reads the whole pre-existing file, so any overwrite of it or append to it would show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
    EXPECT_EQ(ReadKeytableFile(folder / "20240229-130509-4.r27").content->image[0], 3);
}

// Only the newest backups are kept, by the time in their names (a suffix counts after the plain name, and
// "-10" after "-9"), and nothing but backups is ever removed.
TEST_F(KeypadBackups, TheNewestAreKeptAndNothingElseIsRemoved) {
    fs::create_directories(folder / "20200101-000000.r27"); // a folder of a backup's name
    // Each name is close to a backup name but is refused by IsBackupName, so pruning must leave
    // all of them.
    for (const char* other : {"notes.txt", "20200101-000000.r27.bak", "keep.r27", "20200101-000000-0.r27",
                              "2020010-0000000.r27"}) {
        std::ofstream(folder / other) << "x";
    }
    // Twelve writes in one second take the plain name and suffixes -2 to -12. Twelve more, one
    // second apart, add 130510 to 130521, which makes 24 backups.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(WriteBackup(folder, Holding(1), At(LeapDay)));
    }
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(WriteBackup(folder, Holding(2), At(LeapDay + i)));
    }
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), KeptBackupCount);
    // 24 written, the four oldest removed.
    EXPECT_EQ(names.front(), "20240229-130509-5.r27");
    EXPECT_EQ(names[4], "20240229-130509-9.r27");
    // Indices 4 and 5 check that -10 sorts after -9 by number; as text, -10 would sort before -2.
    EXPECT_EQ(names[5], "20240229-130509-10.r27");
    EXPECT_EQ(names[8], "20240229-130510.r27");
    EXPECT_EQ(names.back(), "20240229-130521.r27");
    for (const char* other : {"notes.txt", "20200101-000000.r27.bak", "keep.r27", "20200101-000000-0.r27",
                              "2020010-0000000.r27", "20200101-000000.r27"}) {
        EXPECT_TRUE(fs::exists(folder / other)) << other;
    }
}

// A regular file stands where the backups folder belongs, so creating the folder fails with
// ENOTDIR. The result carries that failure as a System problem with that errno.
TEST_F(KeypadBackups, AFolderThatCannotBeMadeFailsAndSaysWhy) {
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder belongs";
    const BackupResult result = WriteBackup(folder, Holding(1), At(LeapDay));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.problem, (FileProblem{FileProblem::Kind::System, ENOTDIR, 0}));
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the folder path and a colon.
    EXPECT_EQ(result.error.rfind(folder.string() + ": ", 0), 0u) << result.error;
}

// A backup name is eight digits, a dash, six digits, an optional dash and number, and a lower-case
// .r27 extension. The suffix has no leading zero and at most three digits, and an empty suffix is
// refused.
TEST_F(KeypadBackups, OnlyBackupNamesAreBackups) {
    for (const char* name : {"20240229-130509.r27", "20240229-130509-2.r27", "20240229-130509-999.r27"}) {
        EXPECT_TRUE(IsBackupName(name)) << name;
    }
    for (const char* name :
         {"20240229-130509.R27", "20240229-130509-.r27", "20240229-130509-01.r27", "20240229-130509-1000.r27",
          "2024022-1305099.r27", "20240229_130509.r27", "x20240229-130509.r27", ".r27", ""}) {
        EXPECT_FALSE(IsBackupName(name)) << name;
    }
}

} // namespace
} // namespace r27
