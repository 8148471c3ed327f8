/*
 * Tests the emulator's state file, the choice of backend from the environment, the fault strings
 * and the hidapi helpers. Format and parse are checked as a round trip and against damaged text,
 * and load, create and save are checked on disk, through a symbolic link and against a FIFO.
 * ScopedEnvironment sets R27_EMULATOR or R27_EMULATOR_FAULT for one block and puts the old value
 * back at its end. That lets two backends built one after the other share one state file, with the
 * second seeing what the first left.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "device/emulator/EmulatorState.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "device/link/HidapiBackend.h"
#include "device/link/Transfers.h"
#include "device/watch/BackendFactory.h"
#include "tests/files/FifoSwap.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

using test::TemporaryFolder;

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // Only a variable that is already set is remembered. An unset one leaves previous empty, so
    // the destructor removes it again instead of leaving it set to an empty string. The value is
    // always overwritten (third argument 1).
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Runs at the end of the block, so a failed ASSERT that leaves the test early still restores
    // the environment for the tests that follow.
    ~ScopedEnvironment() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    // Holds the caller's pointer, not a copy. Every use here passes a string literal, which lives
    // for the whole run.
    const char* name;
    // Empty means the variable was unset before, which is different from a variable that was set
    // to the empty string.
    std::optional<std::string> previous;
};

// Sets fields to values that a fresh KeypadState does not give, so a round trip that drops or
// resets one of them fails the comparison.
KeypadState SampleState() {
    KeypadState state;
    state.serialNumber = 0xDEADBEEF;
    state.firmwareVersion = 0x0A0B;
    // 65535 is the largest erase count the parser takes; the damaged case with 65536 is refused.
    state.eraseCount = 65535;
    state.locked = true;
    state.customBytes[3] = 0x00;
    state.lockKeys = 0x52;
    state.pointingDevice[0] = 0x01;
    state.memory[0] = 0x00;
    // Index 7935 is the last byte of 248 blocks of 32 (corrupt-block accepts 0 to 247), so the
    // round trip covers the end of the memory section as well as its start.
    state.memory[7935] = 0x12;
    return state;
}

TEST(EmulatorState, WrittenStateReadsBackTheSame) {
    std::string error;
    // Format, then parse. The result must equal the input field for field, through KeypadState's
    // equality.
    const auto parsed = ParseKeypadState(FormatKeypadState(SampleState()), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, SampleState());
}

TEST(EmulatorState, DamagedStateIsRefusedWithTheReason) {
    const std::string valid = FormatKeypadState(SampleState());
    // Replaces the first occurrence of from. Each from must occur in valid, or find returns npos
    // and replace throws, which ends the test instead of checking the case.
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = valid;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case pairs a damaged text with a piece of the expected error. For example, 65536 and -1
    // fall on either side of the accepted erase-count range, "DEADBEE" is a serial number one
    // digit short, and "5G" is not hexadecimal. The "00FFF" case shortens the first memory line,
    // which begins with the 00 that SampleState put in memory[0].
    const std::pair<std::string, std::string_view> cases[] = {
        {"", "is missing"},
        {"garbage", "expected a key and a value"},
        {replaced("format 1", "format 2"), "invalid value for \"format\""},
        {replaced("erase-count 65535", "erase-count 65536"), "invalid value for \"erase-count\""},
        {replaced("erase-count 65535", "erase-count -1"), "invalid value for \"erase-count\""},
        {replaced("serial-number DEADBEEF", "serial-number DEADBEE"), "invalid value for \"serial-number\""},
        {replaced("lock-keys 52", "lock-keys 5G"), "invalid value for \"lock-keys\""},
        {replaced("locked yes", "locked maybe"), "invalid value for \"locked\""},
        {replaced("locked yes", "colour blue"), "unknown key"},
        {replaced("locked yes\n", "locked yes\nlocked no\n"), "appears twice"},
        {replaced("locked yes\n", ""), "\"locked\" is missing"},
        {valid.substr(0, valid.find("memory")), "memory section is missing"},
        {valid.substr(0, valid.size() - 65), "memory section ends early"},
        {replaced("\n00FFFF", "\n00FFF"), "64 hexadecimal digits"},
        {valid + "FF\n", "after the memory section"},
    };
    // The reason is also streamed into EXPECT_FALSE, so a text that is wrongly accepted names its
    // case.
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(ParseKeypadState(text, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(EmulatorState, MissingFileIsCreatedAsAnErasedKeypadAndSavesLeaveNoTemporaryFiles) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    std::string error;
    // No file exists yet, so the load creates one holding an erased keypad, equal to a default
    // KeypadState.
    auto state = LoadOrCreateKeypadState(file, error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(*state, KeypadState());
    ASSERT_TRUE(fs::exists(file));

    ASSERT_TRUE(SaveKeypadState(file, SampleState(), error)) << error;
    EXPECT_EQ(LoadOrCreateKeypadState(file, error), SampleState());
    // Exactly one entry, the state file itself, shows that the save left no temporary file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);

    // A save into a folder that does not exist must fail and leave a message, not fail silently.
    EXPECT_FALSE(SaveKeypadState(folder.path / "no-such-folder" / "keypad.state", SampleState(), error));
    EXPECT_FALSE(error.empty());
}

// A state file the user keeps elsewhere through a link, or keeps private, stays so across saves.
TEST(EmulatorState, SavesKeepALinkedStateFileAndItsPermissions) {
    TemporaryFolder folder;
    const fs::path real = folder.path / "real.state";
    const fs::path link = folder.path / "keypad.state";
    std::string error;
    ASSERT_TRUE(SaveKeypadState(real, KeypadState(), error)) << error;
    // Makes the target private (owner read and write only) before the save, so the test can check
    // that the mode survives.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    // The target is relative and resolves against the link's own folder.
    fs::create_symlink(real.filename(), link);

    // Saves through the link's name. The link must still be a link afterwards, the target must
    // hold the new state with its 0600 mode, and the folder must still hold exactly the two
    // entries, with no temporary file.
    ASSERT_TRUE(SaveKeypadState(link, SampleState(), error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(LoadOrCreateKeypadState(real, error), SampleState());
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 2);
}

TEST(EmulatorState, AFileSwappedForAFifoBeforeTheOpenIsRefusedWithoutWaiting) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    std::string error;
    ASSERT_TRUE(SaveKeypadState(file, SampleState(), error)) << error;
    // The helper's name and Swapped show that the file is replaced by a FIFO around the load's
    // open. Opening a FIFO for reading blocks until a writer appears, so a load that opened it
    // that way would hang this test instead of failing.
    test::FifoSwap swap(file);
    EXPECT_FALSE(LoadOrCreateKeypadState(file, error));
    ASSERT_TRUE(swap.Swapped());
    EXPECT_EQ(error, file.string() + ": not a keypad emulator state file (not a regular file)");
}

TEST(BackendFactory, EmulatorKeepsTheKeypadBetweenRuns) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    // R27_EMULATOR names the state file. An empty fault variable means no fault, as the
    // EmulatorFault cases accept "".
    ScopedEnvironment emulator("R27_EMULATOR", file.string());
    ScopedEnvironment fault("R27_EMULATOR_FAULT", "");
    DeviceConfiguration uploaded;
    {
        std::string error;
        auto backend = CreateBackendFromEnvironment(error);
        ASSERT_TRUE(backend) << error;
        CHidDevice device(*backend);
        uploaded.SetCell(0, 3, 4, 0x0029);
        ASSERT_EQ(UploadConfiguration(device, uploaded).status, DeviceStatus::Ok);
    }
    std::string error;
    auto backend = CreateBackendFromEnvironment(error);
    ASSERT_TRUE(backend) << error;
    CHidDevice device(*backend);
    const DownloadOutcome download = DownloadConfiguration(device);
    ASSERT_EQ(download.status, DeviceStatus::Ok);
    EXPECT_EQ(download.configuration.layers, uploaded.layers);
    // Erase count 1 comes from the one erase of the upload in the earlier run, which shows the
    // state carried over between runs.
    EXPECT_EQ(ReadDeviceInformation(device).lines[2], "Erase count: 1");
}

TEST(BackendFactory, CorruptStateFileOrUnknownFaultGivesNoBackendButAReason) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    // A header and a format line, but then only a serial number, so required keys are missing and
    // the file is refused as invalid, not as a file of the wrong kind.
    std::ofstream(file) << "# R27 keypad emulator state\nformat 1\nserial-number 0\n";
    {
        ScopedEnvironment emulator("R27_EMULATOR", file.string());
        ScopedEnvironment fault("R27_EMULATOR_FAULT", "");
        std::string error;
        EXPECT_FALSE(CreateBackendFromEnvironment(error));
        EXPECT_NE(error.find("not a valid keypad emulator state file"), std::string::npos) << error;
    }
    {
        // A folder, a pipe or a device node is no state file either; none of them is opened.
        const fs::path folderInstead = folder.path / "folder.state";
        fs::create_directory(folderInstead);
        ScopedEnvironment emulator("R27_EMULATOR", folderInstead.string());
        std::string error;
        EXPECT_FALSE(CreateBackendFromEnvironment(error));
        EXPECT_NE(error.find("not a keypad emulator state file"), std::string::npos) << error;
    }
    {
        // The state file is valid (it does not exist yet), so only the unknown fault name can be
        // the reason for refusing.
        ScopedEnvironment emulator("R27_EMULATOR", (folder.path / "other.state").string());
        ScopedEnvironment fault("R27_EMULATOR_FAULT", "melt-down");
        std::string error;
        EXPECT_FALSE(CreateBackendFromEnvironment(error));
        EXPECT_NE(error.find("R27_EMULATOR_FAULT"), std::string::npos) << error;
    }
}

TEST(EmulatorFault, Forms) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // Numbers are checked for range: silent-from starts at 1, erase-refuse refuses 256, and
    // corrupt-block takes 0 to 247. short-answers takes no argument, missing-interface takes only
    // known interface names, and refuse-open takes only io.
    const Case cases[] = {
        {"", true},
        {"silent-from:1", true},
        {"silent-from:0", false},
        {"silent-from:", false},
        {"silent-from:x", false},
        {"short-answers", true},
        {"short-answers:3", false},
        {"long-answers", true},
        {"missing-interface:Tarvik GPIO", true},
        {"missing-interface:Nothing", false},
        {"refuse-open", true},
        {"refuse-open:io", true},
        {"refuse-open:disk", false},
        {"erase-refuse:4", true},
        {"erase-refuse:256", false},
        {"two-keypads", true},
        {"corrupt-block:0", true},
        {"corrupt-block:247", true},
        {"corrupt-block:248", false},
        {"corrupt-block", false},
        {"everything", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParseEmulatorFault(c.text, error).has_value(), c.valid) << c.text;
    }
    std::string error;
    // Shows what each accepted form sets: the exchange at which silence starts, an answer cut to
    // 20 bytes, the refusal reason, which open error is given, and the block number.
    EXPECT_EQ(ParseEmulatorFault("silent-from:7", error)->silentFrom, 7u);
    EXPECT_EQ(ParseEmulatorFault("short-answers", error)->answerLength, 20u);
    EXPECT_EQ(ParseEmulatorFault("erase-refuse:3", error)->eraseRefusal, 3);
    EXPECT_EQ(ParseEmulatorFault("refuse-open", error)->refuseOpen, HidOpenError::PermissionDenied);
    EXPECT_EQ(ParseEmulatorFault("refuse-open:io", error)->refuseOpen, HidOpenError::Other);
    EXPECT_EQ(ParseEmulatorFault("corrupt-block:17", error)->corruptBlock, 17u);
}

TEST(HidapiBackend, WithoutTheVariableTheMachinesDevicesAreUsedAndNoKeypadIsFound) {
    // Setting the variable to the empty string is treated as not asking for the emulator, so the
    // real hidapi backend is built.
    ScopedEnvironment emulator("R27_EMULATOR", "");
    std::string error;
    auto backend = CreateBackendFromEnvironment(error);
    ASSERT_TRUE(backend);
    EXPECT_NE(dynamic_cast<HidapiBackend*>(backend.get()), nullptr);
    CHidDevice device(*backend);
    // Expects a machine with no keypad attached. A path that does not exist gives InvalidHidHandle
    // instead of throwing.
    EXPECT_EQ(ProbeKeypad(device).status, DeviceStatus::NoKeypad);
    EXPECT_EQ(backend->OpenPath("/dev/no-such-hidraw", HidAccess::ReadWrite), InvalidHidHandle);
}

TEST(HidapiBackend, ReportIdsAreFoundInTheDescriptor) {
    // Each case pairs a descriptor with whether it uses report ids. An empty descriptor and a lone
    // 0xFE say no, and a lone 0x85 already says yes.
    const std::pair<std::vector<std::uint8_t>, bool> cases[] = {
        {{}, false},
        // Usage page (vendor), usage, collection, report size 8, report count 64, input, end collection.
        {{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xC0}, false},
        {{0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0xC0}, true},
        // A 0x85 inside a long item's data and inside a 4-byte item's data is no report id.
        {{0xFE, 0x02, 0x10, 0x85, 0x01}, false},
        {{0x27, 0x85, 0x85, 0x85, 0x85}, false},
        {{0xFE}, false},
        {{0x85}, true},
    };
    for (const auto& [descriptor, numbered] : cases) {
        EXPECT_EQ(ReportDescriptorUsesReportIds(descriptor), numbered);
    }
    // Paths outside the hidraw nodes, including one that climbs out with "..", give an empty
    // string.
    EXPECT_EQ(HidrawInterfaceString("/etc/passwd"), "");
    EXPECT_EQ(HidrawInterfaceString("/dev/hidraw/../../etc"), "");
}

// Only the system's own "not allowed" is a permission problem; a node that is gone is not.
TEST(HidapiBackend, ANodeThatCannotBeOpenedSaysWhetherPermissionsAreWhy) {
    // A regular file that can be opened counts as no error, and a missing path as Other. Only
    // after its permissions are removed does the same file give PermissionDenied. The test is
    // skipped for a user such as root, whom access still lets in.
    test::TemporaryFolder folder;
    const std::filesystem::path node = folder.path / "hidraw9";
    std::ofstream(node) << "";
    EXPECT_EQ(NodeOpenError(node), HidOpenError::None);
    EXPECT_EQ(NodeOpenError(folder.path / "gone"), HidOpenError::Other);
    std::filesystem::permissions(node, std::filesystem::perms::none);
    if (::access(node.c_str(), R_OK | W_OK) == 0) {
        GTEST_SKIP() << "this user may open any file";
    }
    EXPECT_EQ(NodeOpenError(node), HidOpenError::PermissionDenied);
}

} // namespace
} // namespace r27
