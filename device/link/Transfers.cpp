#include "device/link/Transfers.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "files/KeypadBackups.h"

namespace r27 {

namespace {

// The pointing-device, information and lock-key requests that follow the image in a download.
constexpr std::size_t SettingsRequestCount = 3;

// Keeps the keypad open for one command and closes it on every path out. While the keypad is opened, a wait
// for another program that has it is told to the monitor as well as to whoever watched for it before.
class OpenKeypad {
public:
    explicit OpenKeypad(CHidDevice& device, const TransferMonitor& monitor = {}) : device(device) {
        HidBackend& backend = device.Backend();
        WaitObserver before = backend.SetWaitObserver({});
        backend.SetWaitObserver([&monitor, before](const KeypadHolder& holder) {
            if (before) {
                before(holder);
            }
            if (monitor.progress) {
                monitor.progress(TransferProgress{TransferStep::Waiting, 0, 0, 0, 0, false, holder});
            }
        });
        count = device.Open();
        backend.SetWaitObserver(std::move(before));
    }
    ~OpenKeypad() { device.Close(); }
    OpenKeypad(const OpenKeypad&) = delete;
    OpenKeypad& operator=(const OpenKeypad&) = delete;

    // Notes what the search found in outcome; false when there is no keypad to talk to.
    bool Found(DeviceOutcome& outcome) const {
        outcome.noAccess = device.OpenedWithoutAccess();
        outcome.accessDenied = device.AccessDenied();
        if (count <= 0) {
            outcome.status = DeviceStatus::NoKeypad;
            return false;
        }
        return true;
    }

private:
    CHidDevice& device;
    int count = 0;
};

Report FilledReport(std::uint8_t value) {
    Report report;
    report.fill(value);
    return report;
}

// The erase of the upload and of the erase command; the answer keeps its 0xFF fill when the exchange fails.
int SendErase(CHidDevice& device, Report& answer) {
    device.accessValue = DefaultAccessValue();
    answer = FilledReport(0xFF);
    return device.Erase(answer);
}

// Tells the monitor where a command stands before each exchange, and asks it whether to stop.
class Tracker {
public:
    Tracker(const TransferMonitor& monitor, std::size_t total) : monitor(monitor), total(total) {}

    // The next exchange is block `block` (counting from 1) of `blockCount` in `step`.
    void Next(TransferStep step, std::size_t block = 0, std::size_t blockCount = 0,
              bool cancellable = false) {
        if (monitor.progress) {
            monitor.progress(
                TransferProgress{step, block, blockCount, std::min(done, total), total, cancellable, {}});
        }
        ++done;
    }
    // A step that makes no exchange.
    void Note(TransferStep step, bool cancellable) {
        if (monitor.progress) {
            monitor.progress(TransferProgress{step, 0, 0, std::min(done, total), total, cancellable, {}});
        }
    }
    bool CancelRequested() const { return monitor.cancelRequested && monitor.cancelRequested(); }

private:
    const TransferMonitor& monitor;
    std::size_t total;
    std::size_t done = 0;
};

enum class ReadResult { Complete, Failed, Cancelled };

// Reads one setting into `answer` (which keeps its fill where nothing was received). Once a request of the
// command went unanswered (`missed`), its answer may still come right after a later request is written and
// be taken for that one's: the answers carry no request code to tell them apart. So after a time-out an
// answer counts only when a second read gives the same; a third read settles it when the first was such a
// late answer. Answers that never agree leave the setting unanswered.
bool ReadSetting(CHidDevice& device, int (CHidDevice::*request)(Report&), Report& answer, bool& missed) {
    constexpr int MaxConfirmingReads = 2;
    Report previous = answer;
    if ((device.*request)(previous) != ExchangeOk) {
        missed = true;
        return false;
    }
    for (int read = 0; missed && read < MaxConfirmingReads; ++read) {
        Report again = answer;
        if ((device.*request)(again) != ExchangeOk) {
            return false;
        }
        if (again == previous) {
            break;
        }
        previous = again;
        if (read + 1 == MaxConfirmingReads) {
            return false;
        }
    }
    answer = previous;
    return true;
}

// What a download reads: the image into `image` (whole, or partly on failure), then the three settings
// into `answers`. The keypad may be stopped before any exchange.
ReadResult ReadKeypad(CHidDevice& device, DeviceImage& image, DownloadOutcome& answers, Tracker& tracker) {
    for (std::size_t block = 0; block < BlockCount; ++block) {
        if (tracker.CancelRequested()) {
            return ReadResult::Cancelled;
        }
        tracker.Next(TransferStep::Reading, block + 1, BlockCount, true);
        const std::span<std::uint8_t, BlockDataSize> data(image.data() + block * BlockDataSize,
                                                          BlockDataSize);
        if (device.ReadBlock(block, data) != ExchangeOk) {
            return ReadResult::Failed;
        }
    }
    Report lockKeys = FilledReport(0xFF);
    struct Setting {
        int (CHidDevice::*request)(Report&);
        Report& answer;
        bool& ok;
    };
    const std::array<Setting, SettingsRequestCount> settings = {
        Setting{&CHidDevice::RequestPointingDevice, answers.pointingDeviceAnswer, answers.pointingDeviceOk},
        Setting{&CHidDevice::RequestInformation, answers.informationAnswer, answers.informationOk},
        Setting{&CHidDevice::RequestLockKeys, lockKeys, answers.lockKeysOk},
    };
    bool missed = false;
    for (const Setting& setting : settings) {
        if (tracker.CancelRequested()) {
            return ReadResult::Cancelled;
        }
        tracker.Next(TransferStep::Reading, BlockCount, BlockCount, true);
        setting.ok = ReadSetting(device, setting.request, setting.answer, missed);
    }
    if (answers.lockKeysOk) {
        answers.lockKeyByte = lockKeys[ReportOffset::LockKeys];
    }
    return ReadResult::Complete;
}

DeviceStatus StatusOf(ReadResult result) {
    return result == ReadResult::Cancelled ? DeviceStatus::Cancelled : DeviceStatus::UsbError;
}

// Reads what the keypad holds and keeps it in a new backup file.
void BackUp(CHidDevice& device, const DeviceConfiguration& configuration, const std::filesystem::path& folder,
            Tracker& tracker, UploadOutcome& outcome) {
    outcome.stage = UploadStage::Reading;
    DownloadOutcome previous;
    if (const ReadResult read = ReadKeypad(device, previous.configuration.image, previous, tracker);
        read != ReadResult::Complete) {
        outcome.status = StatusOf(read);
        return;
    }
    outcome.stage = UploadStage::SavingBackup;
    tracker.Note(TransferStep::SavingBackup, true);
    previous.configuration.ParseLayers();
    previous.configuration.ParseMacros();
    // Erasing and writing what the keypad already holds would only wear its memory; a backup of what
    // stays as it is would keep nothing worth having.
    if (previous.configuration == configuration) {
        outcome.alreadyHeld = true;
        return;
    }
    const BackupResult backup = WriteBackup(folder, DownloadedKeytable(previous));
    if (!backup) {
        outcome.status = DeviceStatus::BackupFailed;
        outcome.backupError = backup.error;
        outcome.backupProblem = backup.problem;
        return;
    }
    outcome.backupFile = backup.file;
}

// Reads the image back and compares it with what was written, block by block.
void Verify(CHidDevice& device, const DeviceImage& image, Tracker& tracker, UploadOutcome& outcome) {
    outcome.stage = UploadStage::Verifying;
    std::array<std::uint8_t, BlockDataSize> data{};
    for (std::size_t block = 0; block < BlockCount; ++block) {
        tracker.Next(TransferStep::Verifying, block + 1, BlockCount);
        if (device.ReadBlock(block, data) != ExchangeOk) {
            outcome.status = DeviceStatus::UsbError;
            return;
        }
        if (!std::equal(data.begin(), data.end(), image.begin() + block * BlockDataSize)) {
            outcome.status = DeviceStatus::UsbError;
            outcome.differingBlock = block;
            return;
        }
    }
}

} // namespace

UploadOutcome UploadConfiguration(CHidDevice& device, const DeviceConfiguration& configuration,
                                  const UploadOptions& options, const TransferMonitor& monitor) {
    UploadOutcome outcome;
    OpenKeypad keypad(device, monitor);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
    device.accessValue = DefaultAccessValue();
    const std::size_t backupExchanges = options.backupFolder ? BlockCount + SettingsRequestCount : 0;
    Tracker tracker(monitor, backupExchanges + 1 + 2 * BlockCount);
    if (options.backupFolder) {
        BackUp(device, configuration, *options.backupFolder, tracker, outcome);
        if (outcome.status != DeviceStatus::Ok) {
            return outcome;
        }
        if (outcome.alreadyHeld) {
            outcome.stage = UploadStage::Done;
            return outcome;
        }
    }
    // The last moment at which stopping leaves the keypad as it was.
    if (tracker.CancelRequested()) {
        outcome.status = DeviceStatus::Cancelled;
        return outcome;
    }
    outcome.stage = UploadStage::Erasing;
    tracker.Next(TransferStep::Erasing);
    Report answer;
    if (SendErase(device, answer) != ExchangeOk) {
        outcome.status = DeviceStatus::UsbError;
        return outcome;
    }
    outcome.erase.answerCode = answer[ReportOffset::AnswerStatus];
    outcome.erase.reasonCode = answer[ReportOffset::EraseReason];
    // Writing over a memory the keypad refused to erase would end in a half-written keypad reported as a
    // success.
    if (outcome.erase.Refused()) {
        return outcome;
    }
    outcome.stage = UploadStage::Writing;
    DeviceConfiguration written = configuration;
    written.ComposeImage();
    const DeviceImage& image = written.image;
    for (std::size_t block = 0; block < BlockCount; ++block) {
        tracker.Next(TransferStep::Writing, block + 1, BlockCount);
        const std::span<const std::uint8_t, BlockDataSize> data(image.data() + block * BlockDataSize,
                                                                BlockDataSize);
        if (device.WriteBlock(block, data) != ExchangeOk) {
            outcome.status = DeviceStatus::UsbError;
            return outcome;
        }
    }
    Verify(device, image, tracker, outcome);
    if (outcome.status == DeviceStatus::Ok) {
        outcome.stage = UploadStage::Done;
    }
    return outcome;
}

EraseOutcome EraseConfiguration(CHidDevice& device, const TransferMonitor& monitor) {
    EraseOutcome outcome;
    OpenKeypad keypad(device, monitor);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
    Tracker tracker(monitor, 1);
    tracker.Next(TransferStep::Erasing);
    Report answer;
    if (SendErase(device, answer) != ExchangeOk) {
        outcome.status = DeviceStatus::UsbError;
        outcome.exchangeFailed = true;
    }
    outcome.answerCode = answer[ReportOffset::AnswerStatus];
    outcome.reasonCode = answer[ReportOffset::EraseReason];
    return outcome;
}

DownloadOutcome::DownloadOutcome()
    : pointingDeviceAnswer(FilledReport(0xFF)), informationAnswer(FilledReport(0xFF)) {}

DownloadOutcome DownloadConfiguration(CHidDevice& device, const TransferMonitor& monitor) {
    DownloadOutcome outcome;
    OpenKeypad keypad(device, monitor);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
    device.accessValue = DefaultAccessValue();
    Tracker tracker(monitor, BlockCount + SettingsRequestCount);
    DeviceConfiguration& read = outcome.configuration;
    if (const ReadResult result = ReadKeypad(device, read.image, outcome, tracker);
        result != ReadResult::Complete) {
        outcome.status = StatusOf(result);
        // A half-read image is no configuration of the keypad's.
        read = DeviceConfiguration();
        return outcome;
    }
    read.ParseLayers();
    read.ParseMacros();
    return outcome;
}

void ApplyDownloadAnswers(const DownloadOutcome& outcome, EditorFileState& state) {
    if (outcome.pointingDeviceOk) {
        state.mouse.ShowSettings(PointingDeviceRecordFromAnswer(outcome.pointingDeviceAnswer));
    }
    if (outcome.informationOk) {
        state.customBytes = CustomBytesFromAnswer(outcome.informationAnswer);
    }
    if (outcome.lockKeysOk) {
        state.lockKeys = LockKeySelection::FromByte(outcome.lockKeyByte);
    }
}

EditorFileState DownloadedState(const DownloadOutcome& outcome) {
    EditorFileState state;
    state.configuration.layers = outcome.configuration.layers;
    state.configuration.macros = outcome.configuration.macros;
    ApplyDownloadAnswers(outcome, state);
    return state;
}

KeytableData DownloadedKeytable(const DownloadOutcome& outcome) {
    return DownloadedState(outcome).BuildKeytable();
}

bool AllSettingsDownloaded(const DownloadOutcome& outcome) {
    return outcome.pointingDeviceOk && outcome.informationOk && outcome.lockKeysOk;
}

InformationOutcome ReadDeviceInformation(CHidDevice& device, TextLanguage language) {
    InformationOutcome outcome;
    OpenKeypad keypad(device);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
    Report answer{};
    if (device.RequestInformation(answer) != ExchangeOk) {
        outcome.status = DeviceStatus::UsbError;
        return outcome;
    }
    outcome.exchangeOk = true;
    outcome.lines = FormatInformationLines(answer, device.FirmwareVersion(), language);
    return outcome;
}

DeviceOutcome ProbeKeypad(CHidDevice& device) {
    DeviceOutcome outcome;
    OpenKeypad keypad(device);
    keypad.Found(outcome);
    return outcome;
}

} // namespace r27
