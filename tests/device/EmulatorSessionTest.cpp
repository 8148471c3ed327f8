#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <unistd.h>

#include "device/CHidDevice.h"
#include "device/EmulatorState.h"
#include "device/KeypadEmulator.h"
#include "device/StateFileLock.h"
#include "device/Transfers.h"
#include "model/AtomicFile.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

using test::TemporaryFolder;

constexpr std::chrono::milliseconds QuickTimeout{2};

// One program's view of the keypad kept in a state file: its own emulator and device object, as the
// editor and r27ctl each have.
struct Program {
    explicit Program(const fs::path& stateFile) : device(emulator, QuickTimeout) {
        std::string error;
        EXPECT_TRUE(emulator.KeepStateIn(stateFile, error)) << error;
    }
    KeypadEmulator emulator;
    CHidDevice device;
};

KeypadState StateIn(const fs::path& file) {
    std::string error;
    auto state = LoadOrCreateKeypadState(file, error);
    EXPECT_TRUE(state) << error;
    return state.value_or(KeypadState());
}

std::string EraseCountLine(CHidDevice& device) {
    const InformationOutcome outcome = ReadDeviceInformation(device);
    return outcome.lines.size() > 2 ? outcome.lines[2] : "no information";
}

// Two programs on one state file take turns: the second one waits while the first has the keypad open,
// then starts from what the first left. Nothing of either is lost.
TEST(EmulatorSessions, TwoProgramsOnOneStateFileTakeTurns) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    Program first(file);
    Program second(file);
    second.device.SetCell(0, 3, 4, 0x0029);
    second.device.SetMacroByte(175, 31, 0x2A);
    DeviceConfiguration uploaded = second.device;
    uploaded.ComposeImage();

    std::promise<void> waiting;
    SetStateLockWaitHookForTesting([&] { waiting.set_value(); });
    ASSERT_EQ(first.device.Open(), 1);
    Report answer{};
    ASSERT_EQ(first.device.Erase(answer), ExchangeOk);
    std::thread other([&] { EXPECT_EQ(UploadConfiguration(second.device).status, DeviceStatus::Ok); });
    const bool secondWaited =
        waiting.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(secondWaited) << "the second program went ahead while the first had the keypad open";
    // Still the first program's keypad: a block it writes now is overwritten by the upload that follows.
    first.device.image.fill(0x00);
    EXPECT_EQ(first.device.WriteBlock(0), ExchangeOk);
    first.device.Close();
    other.join();
    SetStateLockWaitHookForTesting({});

    const KeypadState kept = StateIn(file);
    EXPECT_EQ(kept.eraseCount, 2);
    EXPECT_EQ(kept.memory, uploaded.image);
}

// Each Open starts from the file, so that a program that ran meanwhile is never undone, and a file
// damaged meanwhile is refused at the Open, left as it is, and taken again once repaired.
TEST(EmulatorSessions, EachOpenStartsFromWhatTheFileHolds) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    Program editor(file);
    Program tool(file);
    ASSERT_EQ(EraseConfiguration(editor.device).status, DeviceStatus::Ok);
    ASSERT_EQ(EraseConfiguration(tool.device).status, DeviceStatus::Ok);
    EXPECT_EQ(EraseCountLine(editor.device), "Erase count: 2");
    ASSERT_EQ(EraseConfiguration(editor.device).status, DeviceStatus::Ok);
    EXPECT_EQ(StateIn(file).eraseCount, 3);

    const std::string damaged = "# R27 keypad emulator state\nformat 1\nerase-count 9\n";
    std::ofstream(file, std::ios::trunc) << damaged;
    const EraseOutcome refused = EraseConfiguration(editor.device);
    EXPECT_EQ(refused.status, DeviceStatus::UsbError);
    EXPECT_NE(editor.emulator.StateError().find("not a valid keypad emulator state file"), std::string::npos)
        << editor.emulator.StateError();
    std::ifstream in(file);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == damaged) << "the file was overwritten";
    EXPECT_EQ(editor.emulator.OpenHandleCount(), 0u);

    std::string error;
    ASSERT_TRUE(SaveKeypadState(file, KeypadState(), error)) << error;
    EXPECT_EQ(EraseCountLine(editor.device), "Erase count: 0");
    EXPECT_EQ(editor.emulator.StateError(), "");
}

// A program that may not create files beside the state file cannot save it either; it still reads the
// keypad, without a lock, and every change is refused as a keypad that cannot keep it.
TEST(EmulatorSessions, AStateFileInAFolderThatCannotBeWrittenIsStillRead) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    KeypadState state;
    state.eraseCount = 7;
    std::string error;
    ASSERT_TRUE(SaveKeypadState(file, state, error)) << error;
    fs::permissions(folder.path, fs::perms::owner_write, fs::perm_options::remove);
    if (::access(folder.path.c_str(), W_OK) == 0) {
        fs::permissions(folder.path, fs::perms::owner_write, fs::perm_options::add);
        GTEST_SKIP() << "this user may write in any folder";
    }
    {
        Program reader(file);
        EXPECT_EQ(EraseCountLine(reader.device), "Erase count: 7");
        EXPECT_EQ(EraseConfiguration(reader.device).status, DeviceStatus::UsbError);
    }
    fs::permissions(folder.path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(StateIn(file).eraseCount, 7);
}

// Block writes reach the state file together: before the next request that is no block write is answered,
// or when the keypad is closed. Since every save is synced to the disk, an upload writes the file twice (the
// erase, then its blocks before they are read back), not 249 times.
TEST(EmulatorSessions, BlockWritesAreKeptTogether) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    Program program(file);
    std::size_t saves = 0;
    // An assertion that ends the test early must not leave the observer counting into a dead local.
    struct ForgetObserver {
        ~ForgetObserver() { SetDurableWriteObserverForTesting({}); }
    } const forget;
    SetDurableWriteObserverForTesting(
        [&](DurableWriteStep step) { saves += step == DurableWriteStep::Renamed; });
    program.device.SetCell(0, 3, 4, 0x0029);
    ASSERT_EQ(UploadConfiguration(program.device).status, DeviceStatus::Ok);
    EXPECT_EQ(saves, 2u);
    EXPECT_EQ(StateIn(file).memory, program.device.image);

    saves = 0;
    ASSERT_EQ(program.device.Open(), 1);
    program.device.image.fill(0x00);
    ASSERT_EQ(program.device.WriteBlock(3), ExchangeOk);
    EXPECT_EQ(saves, 0u);
    program.device.Close();
    EXPECT_EQ(saves, 1u);
    EXPECT_EQ(StateIn(file).memory[3 * 32], 0x00);
}

// Every name of one state file finds the same lock, and a state file of the longest name has a lock too.
TEST(EmulatorSessions, LockFileLiesBesideTheFileAndFitsEveryName) {
    TemporaryFolder folder;
    fs::create_directory(folder.path / "real");
    std::string error;
    ASSERT_TRUE(SaveKeypadState(folder.path / "real" / "keypad.state", KeypadState(), error)) << error;
    fs::create_symlink("real/keypad.state", folder.path / "keypad.state");
    EXPECT_EQ(StateFileLock::LockFileFor(folder.path / "keypad.state"),
              folder.path / "real" / "keypad.state.lock");
    EXPECT_EQ(StateFileLock::LockFileFor(folder.path / "real" / ".." / "real" / "keypad.state"),
              folder.path / "real" / "keypad.state.lock");

    const fs::path longest = folder.path / std::string(255, 's');
    const fs::path almost = folder.path / (std::string(254, 's') + "t");
    const fs::path lock = StateFileLock::LockFileFor(longest);
    EXPECT_EQ(lock.parent_path(), folder.path);
    EXPECT_EQ(lock.filename().string().size(), 255u);
    EXPECT_NE(lock, StateFileLock::LockFileFor(almost));
    EXPECT_TRUE(StateFileLock::Acquire(longest, error)) << error;
}

} // namespace
} // namespace r27
