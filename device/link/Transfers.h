#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/link/CHidDevice.h"
#include "device/link/Protocol.h"
#include "model/EditorFileState.h"
#include "model/FileProblem.h"

namespace r27 {

// The device commands as sequences that report an outcome instead of showing anything: the editor maps
// each outcome to its message boxes, r27ctl prints it. Each opens the keypad once and closes it on every
// path. They run on whichever thread calls them and know nothing of a display: a TransferMonitor lets the
// caller follow them and stop them where stopping leaves the keypad as it was.

enum class DeviceStatus {
    Ok,
    NoKeypad,
    UsbError,
    // Stopped on the caller's request; the keypad and the device object are as they were.
    Cancelled,
    // An upload's backup could not be written; nothing was sent that changes the keypad.
    BackupFailed,
};

struct DeviceOutcome {
    DeviceStatus status = DeviceStatus::Ok;
    // Some keypad interface could be opened only without access rights.
    bool noAccess = false;
    // ... because this user may not open it (on Linux: no udev rule gives access yet).
    bool accessDenied = false;
};

enum class TransferStep {
    // Opening the keypad waits for another program that has it.
    Waiting,
    // The image and the settings, for a download or for an upload's backup.
    Reading,
    SavingBackup,
    Erasing,
    Writing,
    Verifying,
};

// Where a transfer stands: its step, the block of that step (n of blockCount; 0 of 0 for a step without
// blocks), and the exchanges done of all the command will make.
struct TransferProgress {
    TransferStep step = TransferStep::Reading;
    std::size_t block = 0;
    std::size_t blockCount = 0;
    std::size_t done = 0;
    std::size_t total = 0;
    // Whether a cancel request is still heeded: not once the erase of an upload has been sent.
    bool cancellable = false;
    // Step Waiting: for whom.
    KeypadHolder holder;
};

// Both functions are called on the thread that runs the transfer, between exchanges; either may be empty.
struct TransferMonitor {
    std::function<void(const TransferProgress&)> progress;
    // Asked before each exchange while stopping leaves the keypad as it was; true stops the transfer.
    std::function<bool()> cancelRequested;
};

// The keypad's verdict on an erase: answer byte 0 (0 = erased) and the reason in byte 2. Both stay 0xFF
// when the erase exchange failed.
struct EraseAnswer {
    std::uint8_t answerCode = 0xFF;
    std::uint8_t reasonCode = 0xFF;

    bool Refused() const { return answerCode != 0; }
};

struct UploadOptions {
    // Where the keypad's configuration is kept before the erase (see KeypadBackups); none: no backup.
    std::optional<std::filesystem::path> backupFolder;
};

// How far an upload got. Everything before Erasing leaves the keypad as it was.
enum class UploadStage { Reading, SavingBackup, Erasing, Writing, Verifying, Done };

struct UploadOutcome : DeviceOutcome {
    // Status Ok with a refused erase: the keypad would not erase, so nothing was written.
    EraseAnswer erase;
    // The stage the upload failed in, or Done.
    UploadStage stage = UploadStage::Reading;
    // The backup written before the erase; empty when none was asked for or it failed.
    std::filesystem::path backupFile;
    // Status BackupFailed: why, in English (starting with the file or folder), and as a kind.
    std::string backupError;
    FileProblem backupProblem;
    // Status UsbError in stage Verifying: the first block that read back otherwise than it was written
    // (none when the read-back itself failed).
    std::optional<std::size_t> differingBlock;
    // Status Ok: the keypad already held these key layers and macros, so nothing was erased or written
    // (and no backup kept).
    bool alreadyHeld = false;
};
// With a backup folder: reads the keypad's configuration and settings as a download does; when the keypad
// already holds the key layers and macros, stops there, and otherwise writes them as a backup; a block that
// does not arrive, or a backup that cannot be written, stops the upload before anything is sent that changes
// the keypad. Then the erase, the composed image in 248 block writes, and the image read back and compared
// with what was written.
UploadOutcome UploadConfiguration(CHidDevice& device, const DeviceConfiguration& configuration,
                                  const UploadOptions& options = {}, const TransferMonitor& monitor = {});

struct EraseOutcome : DeviceOutcome {
    bool exchangeFailed = false;
    std::uint8_t answerCode = 0xFF;
    std::uint8_t reasonCode = 0xFF;
};
EraseOutcome EraseConfiguration(CHidDevice& device, const TransferMonitor& monitor = {});

struct DownloadOutcome : DeviceOutcome {
    // The keypad's layers and macros (and their image), once every block arrived; empty otherwise.
    DeviceConfiguration configuration;
    // Each answer buffer starts as 65 bytes 0xFF and takes the keypad's answer only when its exchange
    // succeeded; on failure the caller keeps what it showed before.
    bool pointingDeviceOk = false;
    Report pointingDeviceAnswer;
    bool informationOk = false;
    Report informationAnswer;
    bool lockKeysOk = false;
    std::uint8_t lockKeyByte = 0xFF;

    DownloadOutcome();
};
// Reads the image; only when every block arrived does the outcome carry the layers and macros built from it.
// Then the pointing-device settings, the information (custom bytes) and the lock keys are requested.
DownloadOutcome DownloadConfiguration(CHidDevice& device, const TransferMonitor& monitor = {});
// What a successful download's answers change in a state: the pointing-device settings, the custom bytes
// and the lock keys whose requests were answered. A setting whose request failed keeps its value.
void ApplyDownloadAnswers(const DownloadOutcome& outcome, EditorFileState& state);
// What the editor holds after a download from a fresh start: the layers and macros the download read, and
// the settings whose requests were answered (the others at their fresh-start values). What r27ctl's download
// writes, what an upload keeps as its backup, and what a comparison with the keypad compares.
EditorFileState DownloadedState(const DownloadOutcome& outcome);
KeytableData DownloadedKeytable(const DownloadOutcome& outcome);
// Whether the keypad answered every settings request of a download, so that the downloaded state holds
// nothing that did not come from the keypad.
bool AllSettingsDownloaded(const DownloadOutcome& outcome);

struct InformationOutcome : DeviceOutcome {
    bool exchangeOk = false;
    std::vector<std::string> lines;
};
// Status UsbError with exchangeOk false when the information exchange failed.
// The lines are worded in `language`.
InformationOutcome ReadDeviceInformation(CHidDevice& device, TextLanguage language = TextLanguage::English);

// Only looks for a keypad: Open, then Close.
DeviceOutcome ProbeKeypad(CHidDevice& device);

} // namespace r27
