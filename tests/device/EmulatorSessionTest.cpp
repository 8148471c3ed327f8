#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "device/emulator/EmulatorPlug.h"
#include "device/emulator/EmulatorState.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/emulator/StateFileLock.h"
#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"
#include "files/AtomicFile.h"
#include "tests/files/FifoSwap.h"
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

std::string ReadTextFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    DeviceConfiguration uploaded;
    uploaded.SetCell(0, 3, 4, 0x0029);
    uploaded.SetMacroByte(175, 31, 0x2A);
    uploaded.ComposeImage();

    std::promise<void> waiting;
    SetStateLockWaitHookForTesting([&] { waiting.set_value(); });
    ASSERT_EQ(first.device.Open(), 1);
    Report answer{};
    ASSERT_EQ(first.device.Erase(answer), ExchangeOk);
    // The waiting program says so: once to whoever watches the keypad, naming the program that has it, and as
    // the step of its progress.
    std::atomic<int> told = 0;
    KeypadHolder holder;
    second.emulator.SetWaitObserver([&](const KeypadHolder& heldBy) {
        ++told;
        holder = heldBy;
    });
    std::vector<TransferStep> steps;
    const TransferMonitor monitor{[&](const TransferProgress& progress) {
                                      if (steps.empty() || steps.back() != progress.step) {
                                          steps.push_back(progress.step);
                                      }
                                  },
                                  {}};
    std::thread other([&] {
        EXPECT_EQ(UploadConfiguration(second.device, uploaded, {}, monitor).status, DeviceStatus::Ok);
    });
    const bool secondWaited =
        waiting.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(secondWaited) << "the second program went ahead while the first had the keypad open";
    // Still the first program's keypad: a block it writes now is overwritten by the upload that follows.
    const std::array<std::uint8_t, BlockDataSize> zeros{};
    EXPECT_EQ(first.device.WriteBlock(0, zeros), ExchangeOk);
    first.device.Close();
    other.join();
    SetStateLockWaitHookForTesting({});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(holder, (KeypadHolder{program_invocation_short_name, ::getpid()}));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), TransferStep::Waiting);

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
    DeviceConfiguration configuration;
    configuration.SetCell(0, 3, 4, 0x0029);
    ASSERT_EQ(UploadConfiguration(program.device, configuration).status, DeviceStatus::Ok);
    EXPECT_EQ(saves, 2u);
    configuration.ComposeImage();
    EXPECT_EQ(StateIn(file).memory, configuration.image);

    saves = 0;
    ASSERT_EQ(program.device.Open(), 1);
    const std::array<std::uint8_t, BlockDataSize> zeros{};
    ASSERT_EQ(program.device.WriteBlock(3, zeros), ExchangeOk);
    EXPECT_EQ(saves, 0u);
    program.device.Close();
    EXPECT_EQ(saves, 1u);
    EXPECT_EQ(StateIn(file).memory[3 * 32], 0x00);
}

// The lock lies beside the name given, whatever it leads to, and a state file of the longest name has a
// lock too.
TEST(EmulatorSessions, LockFileLiesBesideTheNameGivenAndFitsEveryName) {
    TemporaryFolder folder;
    fs::create_directory(folder.path / "real");
    std::string error;
    ASSERT_TRUE(SaveKeypadState(folder.path / "real" / "keypad.state", KeypadState(), error)) << error;
    fs::create_symlink("real/keypad.state", folder.path / "keypad.state");
    EXPECT_EQ(StateFileLock::LockFileFor(folder.path / "keypad.state"), folder.path / "keypad.state.lock");
    {
        Program program(folder.path / "keypad.state");
        EXPECT_EQ(EraseConfiguration(program.device).status, DeviceStatus::Ok);
    }
    EXPECT_TRUE(fs::exists(folder.path / "keypad.state.lock"));
    EXPECT_FALSE(fs::exists(folder.path / "real" / "keypad.state.lock"));

    const fs::path longest = folder.path / std::string(255, 's');
    const fs::path almost = folder.path / (std::string(254, 's') + "t");
    const fs::path lock = StateFileLock::LockFileFor(longest);
    EXPECT_EQ(lock.parent_path(), folder.path);
    EXPECT_EQ(lock.filename().string().size(), 255u);
    EXPECT_NE(lock, StateFileLock::LockFileFor(almost));
    EXPECT_TRUE(StateFileLock::Acquire(longest, error)) << error;
}

// The lock file is the user's alone: anyone who may open a lock file may hold its lock for good, and so
// stall the user's keypad. One that an earlier version left open to all is made private at the next command.
// Its holder notes itself in it, for whoever waits.
TEST(EmulatorSessions, TheLockFileIsTheUsersAlone) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    const fs::path lock = StateFileLock::LockFileFor(file);
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, ::geteuid());
        return info.st_mode & 07777;
    };
    const mode_t mask = ::umask(0);
    {
        Program program(file);
        EXPECT_EQ(EraseConfiguration(program.device).status, DeviceStatus::Ok);
    }
    ::umask(mask);
    EXPECT_EQ(modeOf(lock), 0600u);
    EXPECT_EQ(ReadTextFile(lock), std::to_string(::getpid()) + " " + program_invocation_short_name + "\n");

    ::chmod(lock.c_str(), 0644);
    std::string error;
    EXPECT_TRUE(PlugEmulatedKeypad(file, false, error)) << error;
    EXPECT_EQ(modeOf(lock), 0600u);
}

// A state file that is refused gets no lock file, neither beside its name nor beside what it leads to; and
// a lock file that is not the user's own is refused.
TEST(EmulatorSessions, NothingIsCreatedForARefusedStateFileAndOnlyOwnLocksServe) {
    TemporaryFolder folder;
    const fs::path& d = folder.path;
    fs::create_directory(d / "folder");
    fs::create_directory(d / "shared");
    ::chmod((d / "shared").c_str(), 01777);
    std::ofstream(d / "victim") << "root only";
    fs::create_symlink(d / "victim", d / "shared" / "keypad.state");
    ::mkfifo((d / "pipe.state").c_str(), 0600);
    // A device node of the test's own, as /dev/null would be given.
    const bool hasDevice = ::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    const bool mayGiveAway = ::lchown((d / "shared" / "keypad.state").c_str(), 65534, 65534) == 0;
    struct Case {
        fs::path file;
        std::string reason;
    };
    std::vector<Case> cases = {
        {d / "folder", "not a keypad emulator state file (not a regular file)"},
        {d / "folder/", "not a keypad emulator state file (not a regular file)"},
        {d / "pipe.state", "not a keypad emulator state file (not a regular file)"},
    };
    if (hasDevice) {
        cases.push_back({d / "null", "not a keypad emulator state file (not a regular file)"});
    }
    if (mayGiveAway) {
        cases.push_back({d / "shared" / "keypad.state", "is a symbolic link of another user"});
        std::ofstream(d / "theirs.state") << FormatKeypadState(KeypadState());
        ASSERT_EQ(::chown((d / "theirs.state").c_str(), 65534, 65534), 0);
        cases.push_back({d / "theirs.state", "belongs to another user"});
    }
    const auto entries = [&] {
        std::vector<fs::path> all;
        for (const auto& entry : fs::recursive_directory_iterator(d)) {
            all.push_back(entry.path());
        }
        return all;
    };
    const std::vector<fs::path> before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        KeypadEmulator emulator;
        std::string error;
        EXPECT_FALSE(emulator.KeepStateIn(c.file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Nor does plugging or unplugging it, as r27ctl emulator plug|unplug do.
        for (const bool plugged : {false, true}) {
            EXPECT_FALSE(PlugEmulatedKeypad(c.file, plugged, error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        EXPECT_EQ(entries(), before) << "nothing created";
    }
    EXPECT_EQ(ReadTextFile(d / "victim"), "root only");

    if (!mayGiveAway) {
        GTEST_SKIP() << "this user may not give files away";
    }
    const fs::path mine = d / "keypad.state";
    std::string error;
    ASSERT_TRUE(SaveKeypadState(mine, KeypadState(), error)) << error;
    std::ofstream(StateFileLock::LockFileFor(mine)).flush();
    ASSERT_EQ(::chown(StateFileLock::LockFileFor(mine).c_str(), 65534, 65534), 0);
    EXPECT_FALSE(StateFileLock::Acquire(mine, error));
    EXPECT_EQ(error, StateFileLock::LockFileFor(mine).string() +
                         ": not a lock file of this user (it belongs to another user)");
}

// A state file that another program rewrote or replaced while this one had the keypad open is left as that
// program wrote it: the keypad does not answer, and says why, naming the file. What lies there is compared
// with what was read only as far as the size read: a file swapped for one of 3 GB is told apart by its size,
// never read whole.
TEST(EmulatorSessions, AStateFileChangedByAnotherProgramIsNotOverwritten) {
    KeypadState theirs;
    theirs.eraseCount = 41;
    const std::string written = FormatKeypadState(theirs);
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> change;
        // What the next command finds.
        std::string eraseCount;
    };
    const Case cases[] = {
        {"rewritten in place, as an editor that keeps the file would",
         [&](const fs::path& file) { std::ofstream(file, std::ios::trunc) << written; }, "Erase count: 41"},
        {"swapped for a file of 3 GB",
         [](const fs::path& file) {
             ASSERT_TRUE(test::MakeSparseFile(file.string() + ".huge", 3ULL << 30));
             fs::rename(file.string() + ".huge", file);
         },
         "no information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const fs::path file = folder.path / "keypad.state";
        Program program(file);
        ASSERT_EQ(program.device.Open(), 1);
        c.change(file);
        const std::string left = c.eraseCount == "no information" ? std::string() : ReadTextFile(file);
        const auto readBefore = test::BytesReadSoFar();
        Report answer{};
        EXPECT_NE(program.device.Erase(answer), ExchangeOk);
        EXPECT_NE(program.device.RequestInformation(answer), ExchangeOk) << "nothing more is answered";
        program.device.Close();
        const auto readAfter = test::BytesReadSoFar();
        if (readBefore && readAfter) {
            EXPECT_LT(*readAfter - *readBefore, 1u << 20) << "read what lay there whole";
        }
        EXPECT_EQ(program.emulator.StateError(),
                  file.string() + ": was changed by another program since it was read");
        EXPECT_EQ(program.emulator.FailureReason(), program.emulator.StateError());
        if (!left.empty()) {
            EXPECT_EQ(ReadTextFile(file), left);
        } else {
            EXPECT_EQ(fs::file_size(file), 3ULL << 30);
        }
        // The next command starts from what the file holds now.
        EXPECT_EQ(EraseCountLine(program.device), c.eraseCount);
    }
}

} // namespace
} // namespace r27
