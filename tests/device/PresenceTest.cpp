#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "device/check/UsbDevices.h"
#include "device/emulator/EmulatorPlug.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/emulator/StateFileLock.h"
#include "device/link/CHidDevice.h"
#include "device/link/KeypadPresence.h"
#include "device/link/Transfers.h"
#include "device/watch/HidrawEventMonitor.h"
#include "device/watch/PresenceWatch.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

using test::TemporaryFolder;

// Counts what reaches the emulated keypad besides the enumeration.
class CountingKeypad : public KeypadEmulator {
public:
    using KeypadEmulator::KeypadEmulator;
    HidHandle OpenPath(const std::string& path, HidAccess access) override {
        ++opens;
        return KeypadEmulator::OpenPath(path, access);
    }
    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override {
        ++writes;
        return KeypadEmulator::Write(handle, report);
    }
    int opens = 0;
    int writes = 0;
};

EmulatorFaults Fault(std::string_view text) {
    std::string error;
    const auto faults = ParseEmulatorFault(text, error);
    EXPECT_TRUE(faults) << error;
    return faults.value_or(EmulatorFaults());
}

TEST(KeypadPresence, IsLearnedFromTheEnumerationAndAccessAloneAsACommandWouldFindTheKeypad) {
    KeypadState unplugged;
    unplugged.plugged = false;
    const struct {
        const char* what;
        KeypadState state;
        const char* fault;
        KeypadPresence presence;
        DeviceStatus command;
    } cases[] = {
        {"a keypad", {}, "", KeypadPresence::Ready, DeviceStatus::Ok},
        {"two keypads", {}, "two-keypads", KeypadPresence::Ready, DeviceStatus::Ok},
        {"unplugged", unplugged, "", KeypadPresence::NoKeypad, DeviceStatus::NoKeypad},
        // A keypad that lacks an interface is there but cannot be used, as the connection check says; a
        // command finds no whole keypad.
        {"five interfaces",
         {},
         "missing-interface:Tarvik GPIO",
         KeypadPresence::NoAccess,
         DeviceStatus::NoKeypad},
        {"no configuration interface",
         {},
         "missing-interface:ConfigInterface",
         KeypadPresence::NoAccess,
         DeviceStatus::NoKeypad},
        {"no rights", {}, "refuse-open", KeypadPresence::NoAccess, DeviceStatus::UsbError},
        {"refused otherwise", {}, "refuse-open:io", KeypadPresence::NoAccess, DeviceStatus::UsbError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingKeypad keypad(c.state, Fault(c.fault));
        keypad.AddForeignDevice({KeypadVendorId, 0x0001, 0}, "ConfigInterface");
        EXPECT_EQ(LearnKeypadPresence(keypad), c.presence);
        EXPECT_EQ(keypad.opens + keypad.writes, 0) << "learning the presence reached the keypad";
        CHidDevice device(keypad, std::chrono::milliseconds(2));
        EXPECT_EQ(ReadDeviceInformation(device).status, c.command);
    }
    KeypadEmulator foreignOnly(unplugged);
    foreignOnly.AddForeignDevice({0x046D, 0xC52B, 0}, "Keyboard");
    EXPECT_EQ(LearnKeypadPresence(foreignOnly), KeypadPresence::NoKeypad);
}

// Plugging through the state file reaches a program that has the keypad in the same file, between its
// commands, and the keypad keeps its memory while it is out.
// Where udev does not run (as in most containers), nothing announces a keypad that comes or goes: the watch
// of the machine's devices looks by itself, often enough to follow a plug within seconds.
TEST(KeypadPresence, TheDeviceWatchWithoutUdevPolls) {
    const std::unique_ptr<PresenceWatch> watch = CreateDevicePresenceWatch(nullptr);
    EXPECT_EQ(watch->EventDescriptor(), -1);
    EXPECT_FALSE(watch->TakeEvents());
    EXPECT_GT(watch->PollInterval(), std::chrono::milliseconds(0));
    EXPECT_LE(watch->PollInterval(), std::chrono::seconds(2));
    EXPECT_EQ(watch->EmulatorFile(), fs::path());
}

TEST(KeypadPresence, UnpluggingTheEmulatedKeypadReachesEveryProgramOnItsStateFile) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    KeypadEmulator program;
    std::string error;
    ASSERT_TRUE(program.KeepStateIn(file, error)) << error;
    CHidDevice device(program, std::chrono::milliseconds(2));
    ASSERT_EQ(EraseConfiguration(device).status, DeviceStatus::Ok);
    const auto watch = CreateEmulatorPresenceWatch(file, "");
    EXPECT_EQ(watch->Look(), KeypadPresence::Ready);
    EXPECT_EQ(watch->EmulatorFile(), file);

    ASSERT_TRUE(PlugEmulatedKeypad(file, false, error)) << error;
    EXPECT_EQ(watch->Look(), KeypadPresence::NoKeypad);
    EXPECT_EQ(ProbeKeypad(device).status, DeviceStatus::NoKeypad);
    EXPECT_EQ(DownloadConfiguration(device).status, DeviceStatus::NoKeypad);
    EXPECT_EQ(watch->Check().verdict, ConnectionVerdict::Unplugged);

    ASSERT_TRUE(PlugEmulatedKeypad(file, true, error)) << error;
    EXPECT_EQ(watch->Look(), KeypadPresence::Ready);
    const InformationOutcome information = ReadDeviceInformation(device);
    ASSERT_EQ(information.status, DeviceStatus::Ok);
    EXPECT_EQ(information.lines.at(2), "Erase count: 1");
    EXPECT_EQ(CreateEmulatorPresenceWatch(file, "refuse-open")->Look(), KeypadPresence::NoAccess);
}

// A plug waits for a command that has the keypad open, as a second program does, so that the command's
// save does not plug the keypad back in; the watch meanwhile reads the file without waiting.
TEST(KeypadPresence, APlugWaitsForTheRunningCommandButTheWatchDoesNot) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    KeypadEmulator program;
    std::string error;
    ASSERT_TRUE(program.KeepStateIn(file, error)) << error;
    CHidDevice device(program, std::chrono::milliseconds(2));
    ASSERT_EQ(device.Open(), 1);

    std::promise<void> waiting;
    SetStateLockWaitHookForTesting([&] { waiting.set_value(); });
    std::thread unplug([&] {
        std::string unplugError;
        EXPECT_TRUE(PlugEmulatedKeypad(file, false, unplugError)) << unplugError;
    });
    const bool waited = waiting.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(waited) << "the plug went ahead while a command had the keypad open";
    EXPECT_EQ(CreateEmulatorPresenceWatch(file, "")->Look(), KeypadPresence::Ready);
    Report answer{};
    EXPECT_EQ(device.Erase(answer), ExchangeOk);
    device.Close();
    unplug.join();
    SetStateLockWaitHookForTesting({});

    const auto kept = PeekEmulatedKeypad(file, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_FALSE(kept->plugged);
    EXPECT_EQ(kept->eraseCount, 1);
}

TEST(KeypadPresence, TheWatchOfAMissingOrDamagedStateFileChangesNothing) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "none.state";
    EXPECT_EQ(CreateEmulatorPresenceWatch(file, "")->Look(), KeypadPresence::Ready);
    EXPECT_FALSE(fs::exists(file)) << "the watch created the state file";
    {
        std::ofstream damaged(file);
        damaged << "garbage\n";
    }
    EXPECT_EQ(CreateEmulatorPresenceWatch(file, "")->Look(), KeypadPresence::NoAccess);
    EXPECT_EQ(fs::file_size(file), 8u);
}

// The window's status and the connection check take one look, so they cannot disagree: for the emulated
// keypad with each fault, and for a made-up machine that the table variable hands the programs.
TEST(KeypadPresence, TheWindowsStatusAndTheConnectionCheckCannotDisagree) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "keypad.state";
    const auto agree = [](PresenceWatch& watch, KeypadPresence expected) {
        EXPECT_EQ(watch.Look(), expected);
        const ConnectionReport report = watch.Check();
        EXPECT_EQ(PresenceOf(report.verdict), expected) << FormatConnectionReport(report);
    };
    const struct {
        const char* fault;
        KeypadPresence presence;
    } faults[] = {
        {"", KeypadPresence::Ready},
        {"two-keypads", KeypadPresence::Ready},
        {"missing-interface:Tarvik GPIO", KeypadPresence::NoAccess},
        {"missing-interface:ConfigInterface", KeypadPresence::NoAccess},
        {"refuse-open", KeypadPresence::NoAccess},
        {"refuse-open:io", KeypadPresence::NoAccess},
        {"no-such-fault", KeypadPresence::NoAccess},
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.fault);
        agree(*CreateEmulatorPresenceWatch(file, c.fault), c.presence);
    }
    std::string error;
    ASSERT_TRUE(PlugEmulatedKeypad(file, false, error)) << error;
    agree(*CreateEmulatorPresenceWatch(file, ""), KeypadPresence::NoKeypad);
    std::ofstream(file) << "garbage\n";
    agree(*CreateEmulatorPresenceWatch(file, ""), KeypadPresence::NoAccess);

    // The machine's devices. The nodes are files of this test, which its user may open.
    const fs::path table = folder.path / "devices";
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x\t%04x", static_cast<unsigned>(KeypadVendorId),
                  static_cast<unsigned>(KeypadProductId));
    const std::string keypad = "device\t3-1\t" + std::string(ids) + "\n";
    std::string whole = keypad;
    for (std::size_t slot = 0; slot < InterfaceSlotCount; ++slot) {
        const fs::path node = folder.path / ("hidraw" + std::to_string(slot));
        std::ofstream(node) << "";
        whole += "interface\t3-1:1." + std::to_string(slot) + "\t" + std::string(InterfaceNames[slot]) +
                 "\t" + node.native() + "\n";
    }
    const std::string foreign = "device\t1-1\t046d\tc52b\n";
    const struct {
        const char* what;
        std::string table;
        KeypadPresence presence;
    } machines[] = {
        {"no keypad", foreign, KeypadPresence::NoKeypad},
        {"a keypad without hidraw nodes", foreign + keypad, KeypadPresence::NoAccess},
        {"a keypad", foreign + whole, KeypadPresence::Ready},
        {"a keypad whose configuration node is gone",
         whole.substr(0, whole.find("hidraw2")) + "gone" + whole.substr(whole.find("hidraw2") + 7),
         KeypadPresence::NoAccess},
    };
    const char* emulator = std::getenv("R27_EMULATOR");
    const std::string keptEmulator = emulator == nullptr ? "" : emulator;
    ::unsetenv("R27_EMULATOR");
    ::setenv(UsbDeviceTableVariable, table.c_str(), 1);
    // One watch for every machine: it looks anew each time, as the check does.
    const auto watch = CreatePresenceWatchFromEnvironment();
    for (const auto& c : machines) {
        SCOPED_TRACE(c.what);
        std::ofstream(table) << c.table;
        agree(*watch, c.presence);
    }
    ::unsetenv(UsbDeviceTableVariable);
    if (!keptEmulator.empty()) {
        ::setenv("R27_EMULATOR", keptEmulator.c_str(), 1);
    }
}

} // namespace
} // namespace r27
