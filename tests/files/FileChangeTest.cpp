/*
 * Tests CompareWithFile, which looks at what now lies at a path and reports Unchanged, Changed or
 * Gone against a fingerprint taken from bytes, with a size limit. It also checks that
 * ReadKeytableFile fills in the fingerprint of exactly the bytes it read. Each case starts from a
 * fresh file holding the same text and then changes it in one way.
 */
#include "files/FileChange.h"
#include "files/KeytableFiles.h"
#include "model/FileFingerprint.h"
#include "tests/model/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

// The file is truncated, so shorter text leaves no old bytes behind.
void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The fingerprint of the text's bytes, as the editor would take it after reading them.
FileFingerprint Of(const std::string& text) {
    return FingerprintOf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// What became of a file since its fingerprint was taken, as Save asks before it replaces the file.
TEST(FileFingerprint, TellsWhetherAFileStillHoldsWhatItHeld) {
    const test::TemporaryFolder folder;
    const fs::path file = folder.path / "pad.r27";
    const std::string held = "the bytes the editor read";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        FileChange expected;
    };
    const std::vector<Case> cases{
        {"untouched", [] {}, FileChange::Unchanged},
        {"written again with the same bytes, a minute later",
         [&] {
             Put(file, held);
             // Same bytes but a newer time still counts as Unchanged, so the time alone does not
             // decide.
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::minutes(1));
         },
         FileChange::Unchanged},
        {"one byte changed, same size, same time",
         [&] {
             // Same size and same time but one byte differs gives Changed, so the content itself
             // is compared.
             const auto time = fs::last_write_time(file);
             Put(file, "the bytes the editor reaD");
             fs::last_write_time(file, time);
         },
         FileChange::Changed},
        {"grown", [&] { Put(file, held + "\n"); }, FileChange::Changed},
        {"emptied", [&] { Put(file, ""); }, FileChange::Changed},
        {"larger than the limit", [&] { Put(file, std::string(200, 'x')); }, FileChange::Changed},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         },
         FileChange::Changed},
        {"a FIFO in its place",
         [&] {
             fs::remove(file);
             // A failing ASSERT here returns only from the lambda; the comparison still runs.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         FileChange::Changed},
        {"removed", [&] { fs::remove(file); }, FileChange::Gone},
        {"a link to nothing in its place",
         [&] {
             fs::remove(file);
             // A link that leads nowhere counts as Gone, the same as a removed file.
             fs::create_symlink(folder.path / "nowhere", file);
         },
         FileChange::Gone},
        {"a link to a file with the same bytes",
         [&] {
             fs::remove(file);
             Put(folder.path / "elsewhere", held);
             // A link is followed: a target holding the same bytes counts as Unchanged.
             fs::create_symlink(folder.path / "elsewhere", file);
         },
         FileChange::Unchanged},
    };
    for (const Case& c : cases) {
        // remove_all is needed because one case leaves a folder at the file's name.
        fs::remove_all(file);
        fs::remove(folder.path / "elsewhere");
        Put(file, held);
        c.arrange();
        // With a limit of 100, the 200-byte file counts as Changed rather than being read whole.
        EXPECT_EQ(CompareWithFile(file, Of(held), 100), c.expected) << c.name;
    }
}

TEST(FileFingerprint, OfAKeytableIsOfTheBytesRead) {
    const test::TemporaryFolder folder;
    const fs::path file = folder.path / "pad.r27";
    const std::vector<std::uint8_t> bytes = SerializeKeytable(KeytableData{});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    FileFingerprint fingerprint;
    // ReadKeytableFile fills in the fingerprint of the bytes it read, alongside its result.
    const KeytableReadResult read = ReadKeytableFile(file, &fingerprint);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(fingerprint, FingerprintOf(bytes));
    EXPECT_EQ(fingerprint.size, bytes.size());
    EXPECT_NE(fingerprint, Of(""));
    // The file compares as Unchanged when checked with the keytable size limit.
    EXPECT_EQ(CompareWithFile(file, fingerprint, MaxKeytableFileSize), FileChange::Unchanged);
}

} // namespace
} // namespace r27
