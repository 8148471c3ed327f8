/*
 * Tests uploads and downloads between the editor and an emulated keypad. Most tests build a Link,
 * which joins a KeypadEmulator to a CHidDevice, and give it a temporary folder for backups. They
 * then check the exchange count, the emulator's keypad state, the outcome's status and stage, and
 * the backups left behind. UnansweredRequests sits between the device and the emulator and drops
 * requests with chosen codes, so downloads can be tested with some settings missing. The last test
 * checks only the parsing of the emulator's latency setting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"
#include "device/watch/BackendFactory.h"
#include "files/KeypadBackups.h"
#include "files/KeytableFiles.h"
#include "model/EditorFileState.h"
#include "tests/device/FaultNames.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

// The read time-out handed to every Link's CHidDevice, kept short so that cases where the emulator
// stays silent do not slow the suite.
constexpr std::chrono::milliseconds QuickTimeout{2};

using test::Fault;

// A keypad that holds something in every region and in every setting, and an editor that holds another
// configuration to upload over it.
KeypadState ConfiguredKeypad() {
    KeypadState keypad;
    for (std::size_t i = 0; i < keypad.memory.size(); ++i) {
        // The cast wraps modulo 256, so i = 20 gives 261, stored as 5; every region gets a
        // non-uniform pattern.
        keypad.memory[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    keypad.customBytes[3] = 0x17;
    keypad.lockKeys = 0x32;
    keypad.pointingDevice[0] = 0x01;
    return keypad;
}

struct Link {
    // With no arguments, the emulator has no faults and holds ConfiguredKeypad, the state that
    // cancelled or stopped transfers are compared against.
    explicit Link(EmulatorFaults faults = {}, KeypadState state = ConfiguredKeypad())
        : emulator(std::move(state), std::move(faults)), device(emulator, QuickTimeout) {
        // These two edits make the uploaded configuration differ from ConfiguredKeypad's memory,
        // so an upload goes past the backup read into the erase and the writes; an identical one
        // stops early, as a later test shows.
        configuration.SetCell(0, 0, 0, 0xE004);
        configuration.SetMacroByte(175, 31, 0x2A);
    }
    // Declared before device so it is built first; the device is constructed from it and must not
    // outlive it.
    KeypadEmulator emulator;
    CHidDevice device;
    // What the editor uploads.
    DeviceConfiguration configuration;
};

// What a keytable file holds, as read.
EditorFileState Opened(const fs::path& file) {
    // A failed read fails the test through the EXPECT and yields an empty state, so later
    // comparisons still run instead of dereferencing nothing.
    const auto read = ReadKeytableFile(file);
    EXPECT_TRUE(read) << read.error;
    return read ? EditorFileState::FromKeytable(*read.content) : EditorFileState{};
}

// What the editor holds after a download from `keypad` from a fresh start.
EditorFileState Downloaded(const KeypadState& keypad) {
    EditorFileState state;
    state.customBytes = keypad.customBytes;
    state.lockKeys = LockKeySelection::FromByte(keypad.lockKeys);
    state.mouse.ShowSettings(keypad.pointingDevice);
    // The layer and macro parses read the image that ReplaceImage just installed, so they must
    // follow it.
    state.configuration.ReplaceImage(keypad.memory);
    state.configuration.ParseLayers();
    state.configuration.ParseMacros();
    return state;
}

// The upload tells its progress before every exchange, over every exchange it will make, and may be
// cancelled only while that leaves the keypad as it was.
TEST(Transfers, ProgressCoversEveryExchangeAndCancellingEndsAtTheErase) {
    test::TemporaryFolder folder;
    Link link;
    std::vector<TransferProgress> seen;
    // No cancel callback is given, so this upload runs to the end.
    const TransferMonitor monitor{[&](const TransferProgress& p) { seen.push_back(p); }, nullptr};
    const UploadOutcome outcome =
        UploadConfiguration(link.device, link.configuration, {folder.path}, monitor);
    ASSERT_EQ(outcome.status, DeviceStatus::Ok);
    // 748 exchanges = 251 for the backup read + 1 erase + 248 block writes + 248 read-backs.
    ASSERT_EQ(link.emulator.ExchangeCount(), 748u);

    struct Run {
        TransferStep step;
        std::size_t reports;
        bool cancellable;
    };
    // 251 + 1 + 1 + 248 + 248 = 749 progress reports, one more than the 748 exchanges, because
    // saving the backup is reported too; every report states 748 as the total.
    const Run expected[] = {{TransferStep::Reading, 251, true},
                            {TransferStep::SavingBackup, 1, true},
                            {TransferStep::Erasing, 1, false},
                            {TransferStep::Writing, 248, false},
                            {TransferStep::Verifying, 248, false}};
    std::size_t at = 0;
    for (const Run& run : expected) {
        for (std::size_t i = 0; i < run.reports; ++i, ++at) {
            ASSERT_LT(at, seen.size());
            EXPECT_EQ(seen[at].step, run.step) << at;
            EXPECT_EQ(seen[at].cancellable, run.cancellable) << at;
            EXPECT_EQ(seen[at].total, 748u) << at;
        }
    }
    // No report may come after the Verifying run.
    EXPECT_EQ(at, seen.size());
    EXPECT_EQ(seen[0].done, 0u);
    // The last report comes before the final exchange, so it shows 747 done out of 748.
    EXPECT_EQ(seen.back().done, 747u);
    // Index 253 follows the 251 reading reports, the one saving report and the one erase report,
    // so it is the first write.
    const TransferProgress& firstWrite = seen[253];
    EXPECT_EQ(firstWrite.block, 1u);
    EXPECT_EQ(firstWrite.blockCount, 248u);
    // 253 + 247 = 500 is the 248th and last write report.
    EXPECT_EQ(seen[253 + 247].block, 248u);
}

TEST(Transfers, ACancelledTransferLeavesTheKeypadAndTheEditorAsTheyWere) {
    struct Case {
        const char* name;
        bool upload;
        // Cancel once this progress has been reported.
        std::function<bool(const TransferProgress&)> cancelAfter;
        DeviceStatus status;
        std::size_t exchanges;
        bool backupKept;
    };
    // Builds a predicate that matches the progress of one block in one step.
    const auto block = [](TransferStep step, std::size_t n) {
        return [=](const TransferProgress& p) { return p.step == step && p.block == n; };
    };
    // Cancelling once the erase is sent changes nothing: the test expects Ok and all 748
    // exchanges, since the steps from the erase on are not cancellable.
    const Case cases[] = {
        {"download, at block 100", false, block(TransferStep::Reading, 100), DeviceStatus::Cancelled, 100,
         false},
        {"download, at the settings", false, [](const TransferProgress& p) { return p.done == 249; },
         DeviceStatus::Cancelled, 250, false},
        {"upload, reading the backup", true, block(TransferStep::Reading, 100), DeviceStatus::Cancelled, 100,
         false},
        {"upload, once the backup is saved", true,
         [](const TransferProgress& p) { return p.step == TransferStep::SavingBackup; },
         DeviceStatus::Cancelled, 251, true},
        {"upload, once the erase is sent", true,
         [](const TransferProgress& p) { return p.step == TransferStep::Erasing; }, DeviceStatus::Ok, 748,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder folder;
        Link link;
        bool cancel = false;
        // The flag is sticky; once a report matches, every later cancel poll sees true.
        const TransferMonitor monitor{[&](const TransferProgress& p) { cancel = cancel || c.cancelAfter(p); },
                                      [&] { return cancel; }};
        DownloadOutcome download;
        // Only the download branch assigns download; for uploads it stays default-constructed, so
        // the configuration check below holds trivially.
        const DeviceStatus status =
            c.upload ? UploadConfiguration(link.device, link.configuration, {folder.path}, monitor).status
                     : (download = DownloadConfiguration(link.device, monitor)).status;
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(link.emulator.ExchangeCount(), c.exchanges);
        // A backup is expected only when the cancel comes after it was saved.
        EXPECT_EQ(ListBackups(folder.path).size(), c.backupKept ? 1u : 0u);
        EXPECT_EQ(link.emulator.OpenHandleCount(), 0u);
        if (c.status == DeviceStatus::Cancelled) {
            // After any cancel, both the keypad and the downloaded configuration must be
            // untouched.
            EXPECT_EQ(link.emulator.Keypad(), ConfiguredKeypad());
            EXPECT_EQ(download.configuration, DeviceConfiguration());
        }
    }
}

// Wherever an upload stops, it says where, the keypad is unchanged up to the erase, and from the erase on
// the backup of what the keypad held is there to upload again.
TEST(Transfers, AnUploadThatStopsSaysWhereAndKeepsTheBackup) {
    struct Case {
        const char* name;
        EmulatorFaults faults;
        DeviceStatus status;
        UploadStage stage;
        bool backupKept;
        bool keypadChanged;
        std::optional<std::size_t> differingBlock;
    };
    // Named so the case table below reads more clearly.
    constexpr std::optional<std::size_t> None;
    const Case cases[] = {
        {"silent from the first block", Fault("silent-from:1"), DeviceStatus::UsbError, UploadStage::Reading,
         false, false, None},
        {"answers too short for a block", Fault("short-answers"), DeviceStatus::UsbError,
         UploadStage::Reading, false, false, None},
        // The emulated keypad takes no request that it does not answer; a real one may have erased.
        {"no answer to the erase", Fault("silent-from:252"), DeviceStatus::UsbError, UploadStage::Erasing,
         true, false, None},
        {"silent from block 47", Fault("silent-from:300"), DeviceStatus::UsbError, UploadStage::Writing, true,
         true, None},
        {"silent while reading back", Fault("silent-from:600"), DeviceStatus::UsbError,
         UploadStage::Verifying, true, true, None},
        {"block 17 reads back otherwise", Fault("corrupt-block:17"), DeviceStatus::UsbError,
         UploadStage::Verifying, true, true, 17},
        {"erase refused", Fault("erase-refuse:4"), DeviceStatus::Ok, UploadStage::Erasing, true, false, None},
        {"every block arrives as written", {}, DeviceStatus::Ok, UploadStage::Done, true, true, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder folder;
        Link link(c.faults);
        const UploadOutcome outcome = UploadConfiguration(link.device, link.configuration, {folder.path});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.stage, c.stage);
        EXPECT_EQ(outcome.differingBlock, c.differingBlock);
        // Memory differs from the starting memory exactly when the case expects a change.
        EXPECT_NE(link.emulator.Keypad().memory == ConfiguredKeypad().memory, c.keypadChanged);
        EXPECT_EQ(link.emulator.OpenHandleCount(), 0u);
        // ASSERT rather than EXPECT, because Opened below needs a real backup path.
        ASSERT_EQ(!outcome.backupFile.empty(), c.backupKept);
        EXPECT_EQ(ListBackups(folder.path).size(), c.backupKept ? 1u : 0u);
        if (c.backupKept) {
            // The backup must hold what a fresh download of the untouched keypad would give the
            // editor.
            EXPECT_EQ(Opened(outcome.backupFile), Downloaded(ConfiguredKeypad()));
        }
    }
}

TEST(Transfers, ABackupThatCannotBeSavedStopsTheUploadBeforeTheErase) {
    test::TemporaryFolder folder;
    // A regular file where the backups folder should be makes folder creation fail with ENOTDIR.
    std::ofstream(folder.path / "backups") << "a file where the folder belongs";
    Link link;
    const UploadOutcome outcome =
        UploadConfiguration(link.device, link.configuration, {folder.path / "backups"});
    EXPECT_EQ(outcome.status, DeviceStatus::BackupFailed);
    EXPECT_EQ(outcome.stage, UploadStage::SavingBackup);
    EXPECT_EQ(outcome.backupProblem, (FileProblem{FileProblem::Kind::System, ENOTDIR, 0}));
    EXPECT_NE(outcome.backupError.find("backups"), std::string::npos) << outcome.backupError;
    // Only the 251 backup-read exchanges happen; the erase is never sent.
    EXPECT_EQ(link.emulator.ExchangeCount(), 251u);
    EXPECT_EQ(link.emulator.Keypad(), ConfiguredKeypad());
}

// Writing the keymap the keypad already holds would only wear its memory: the backup read shows it, and the
// upload stops there, before the erase, keeping no backup of what stays as it was.
TEST(Transfers, UploadingWhatTheKeypadHoldsErasesAndWritesNothing) {
    test::TemporaryFolder folder;
    Link link;
    // The first upload writes the configuration, so the keypad now holds exactly what the second
    // upload will send.
    ASSERT_EQ(UploadConfiguration(link.device, link.configuration, {folder.path}).status, DeviceStatus::Ok);
    const KeypadState written = link.emulator.Keypad();
    const std::size_t exchanges = link.emulator.ExchangeCount();

    const UploadOutcome again = UploadConfiguration(link.device, link.configuration, {folder.path});
    EXPECT_EQ(again.status, DeviceStatus::Ok);
    EXPECT_EQ(again.stage, UploadStage::Done);
    EXPECT_TRUE(again.alreadyHeld);
    EXPECT_TRUE(again.backupFile.empty());
    // Only the backup read runs, and eraseCount stays the same.
    EXPECT_EQ(link.emulator.ExchangeCount() - exchanges, 251u);
    EXPECT_EQ(link.emulator.Keypad().eraseCount, written.eraseCount);
    // The single backup is the one saved by the first upload; the second keeps none.
    EXPECT_EQ(ListBackups(folder.path).size(), 1u);

    // One macro byte more is a keymap of its own again.
    link.configuration.SetMacroByte(3, 1, 0x05);
    const UploadOutcome changed = UploadConfiguration(link.device, link.configuration, {folder.path});
    EXPECT_FALSE(changed.alreadyHeld);
    EXPECT_EQ(link.emulator.Keypad().eraseCount, written.eraseCount + 1);
}

// A keypad found but not opened tells why, so that only a permission problem is reported as one.
TEST(Transfers, AKeypadThatCannotBeOpenedSaysWhetherPermissionsAreWhy) {
    // Both faults stop the open, but only the plain refusal counts as a permission denial.
    for (const auto& [fault, denied] : {std::pair{"refuse-open", true}, std::pair{"refuse-open:io", false}}) {
        SCOPED_TRACE(fault);
        Link link(Fault(fault));
        const DownloadOutcome outcome = DownloadConfiguration(link.device);
        EXPECT_EQ(outcome.status, DeviceStatus::UsbError);
        EXPECT_TRUE(outcome.noAccess);
        EXPECT_EQ(outcome.accessDenied, denied);
    }
    // A keypad that opens normally must not report a denial.
    Link fine;
    EXPECT_FALSE(DownloadConfiguration(fine.device).accessDenied);
}

// A keypad link on which requests with the given codes go unanswered, while the rest reach the emulator.
class UnansweredRequests : public HidBackend {
public:
    UnansweredRequests(KeypadEmulator& keypad, std::set<std::uint8_t> codes)
        : keypad(keypad), codes(std::move(codes)) {}

    std::vector<HidInterfaceInfo> Enumerate() override { return keypad.Enumerate(); }
    HidHandle OpenPath(const std::string& path, HidAccess access) override {
        return keypad.OpenPath(path, access);
    }
    std::optional<HidAttributes> Attributes(HidHandle handle) override { return keypad.Attributes(handle); }
    std::string InterfaceName(HidHandle handle) override { return keypad.InterfaceName(handle); }
    // A dropped request reports success to the device, so the device goes on to read and times out
    // on the answer that never comes.
    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override {
        // The size check keeps the code lookup inside the report.
        if (report.size() > ReportOffset::Code && codes.contains(report[ReportOffset::Code])) {
            return true;
        }
        return keypad.Write(handle, report);
    }
    HidReadResult Read(HidHandle handle, std::span<std::uint8_t> buffer,
                       std::chrono::milliseconds timeout) override {
        return keypad.Read(handle, buffer, timeout);
    }
    void Close(HidHandle handle) override { keypad.Close(handle); }

private:
    KeypadEmulator& keypad;
    std::set<std::uint8_t> codes;
};

// The settings that a download's answers bring: each one the keypad answered replaces the editor's, each
// one it left unanswered keeps what the editor held.
TEST(Transfers, ADownloadTakesTheSettingsThatWereAnsweredAndKeepsTheOthers) {
    constexpr auto Information = static_cast<std::uint8_t>(RequestCode::Information);
    constexpr auto LockKeyRead = static_cast<std::uint8_t>(RequestCode::LockKeyRead);
    constexpr auto PointingDeviceRead = static_cast<std::uint8_t>(RequestCode::PointingDeviceRead);
    struct Case {
        const char* name;
        std::set<std::uint8_t> unanswered;
        bool mouseRead;
        bool bytesRead;
        bool lockKeysRead;
    };
    const Case cases[] = {
        {"every request answered", {}, true, true, true},
        {"no pointing-device answer", {PointingDeviceRead}, false, true, true},
        {"no information answer, lock keys still read", {Information}, true, false, true},
        {"no lock-key answer", {LockKeyRead}, true, true, false},
        {"nothing answered", {PointingDeviceRead, Information, LockKeyRead}, false, false, false},
    };
    KeypadState keypad;
    // Every keypad setting differs from the editor's below, so each comparison shows which side a
    // setting came from.
    keypad.customBytes = {0x00, 0x01, 0x0A, 0x10, 0x7F, 0x80, 0xAB, 0xCD,
                          0xEF, 0xFE, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    keypad.lockKeys = 0x31;
    keypad.pointingDevice = {3, 0x0C, 1, 254, 17, 0, 0x09, 1, 2, 4, 8, 16, 32, 64, 128, 0xFF};
    EditorFileState editor;
    editor.mouse.ShowSettings(
        MouseSettingsRecord{0, 0x81, 5, 6, 7, 8, 0x02, 9, 10, 11, 12, 13, 14, 15, 16, 0xFF});
    editor.lockKeys = LockKeySelection{0, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeypadEmulator emulator(keypad);
        UnansweredRequests link(emulator, c.unanswered);
        // A longer time-out than QuickTimeout for this link.
        CHidDevice device(link, std::chrono::milliseconds(20));
        const DownloadOutcome outcome = DownloadConfiguration(device);
        // The download succeeds even with settings missing; only AllSettingsDownloaded tells
        // whether all arrived.
        ASSERT_EQ(outcome.status, DeviceStatus::Ok);
        EXPECT_EQ(AllSettingsDownloaded(outcome), c.unanswered.empty());
        EditorFileState state = editor;
        // Copies only the answered settings from the outcome into a fresh copy of the editor state
        // for each case.
        ApplyDownloadAnswers(outcome, state);
        EXPECT_EQ(state.mouse.BuildSettings(),
                  c.mouseRead ? keypad.pointingDevice : editor.mouse.BuildSettings());
        EXPECT_EQ(state.customBytes, c.bytesRead ? keypad.customBytes : editor.customBytes);
        // 0x31 is the keypad's byte; the test expects the editor's selection {0, 4} to give 0x40.
        EXPECT_EQ(state.lockKeys.ToByte(), c.lockKeysRead ? 0x31 : 0x40);
    }
}

TEST(Transfers, EmulatorLatencyIsWholeMillisecondsUpToOneSecond) {
    struct Case {
        const char* text;
        std::optional<int> milliseconds;
    };
    // Empty text means 0; accepted values are plain digits from 0 to 1000; values over 1000,
    // signs, fractions, suffixes, leading spaces and control bytes are all rejected.
    const Case cases[] = {{"", 0},    {"0", 0},    {"1", 1},    {"1000", 1000}, {"1001", {}},
                          {"-1", {}}, {"1.5", {}}, {"1ms", {}}, {" 1", {}},     {"\x1b[2J", {}}};
    for (const Case& c : cases) {
        std::string error;
        const auto latency = ParseEmulatorLatency(c.text, error);
        ASSERT_EQ(latency.has_value(), c.milliseconds.has_value()) << c.text;
        if (latency) {
            EXPECT_EQ(latency->count(), *c.milliseconds);
        } else {
            // A rejection names the environment variable and must not echo the escape byte back
            // into the message.
            EXPECT_NE(error.find("R27_EMULATOR_LATENCY_MS"), std::string::npos);
            EXPECT_EQ(error.find('\x1b'), std::string::npos);
        }
    }
}

} // namespace
} // namespace r27
