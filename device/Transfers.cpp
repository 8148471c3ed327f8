#include "device/Transfers.h"

namespace r27 {

namespace {

// Keeps the keypad open for one command and closes it on every path out.
class OpenKeypad {
public:
    explicit OpenKeypad(CHidDevice& device) : device(device), count(device.Open()) {}
    ~OpenKeypad() { device.Close(); }
    OpenKeypad(const OpenKeypad&) = delete;
    OpenKeypad& operator=(const OpenKeypad&) = delete;

    // Notes what the search found in outcome; false when there is no keypad to talk to.
    bool Found(DeviceOutcome& outcome) const {
        outcome.noAccess = device.OpenedWithoutAccess();
        if (count <= 0) {
            outcome.status = DeviceStatus::NoKeypad;
            return false;
        }
        return true;
    }

private:
    CHidDevice& device;
    int count;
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

} // namespace

UploadOutcome UploadConfiguration(CHidDevice& device) {
    UploadOutcome outcome;
    OpenKeypad keypad(device);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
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
    device.ComposeImage();
    for (std::size_t block = 0; block < BlockCount; ++block) {
        if (device.WriteBlock(block) != ExchangeOk) {
            outcome.status = DeviceStatus::UsbError;
            return outcome;
        }
    }
    return outcome;
}

EraseOutcome EraseConfiguration(CHidDevice& device) {
    EraseOutcome outcome;
    OpenKeypad keypad(device);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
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

DownloadOutcome DownloadConfiguration(CHidDevice& device) {
    DownloadOutcome outcome;
    OpenKeypad keypad(device);
    if (!keypad.Found(outcome)) {
        return outcome;
    }
    device.accessValue = DefaultAccessValue();
    // A half-read image would otherwise stay behind for the next command that takes the image as it is.
    const DeviceImage before = device.image;
    if (device.ReadImage() != ExchangeOk) {
        device.image = before;
        outcome.status = DeviceStatus::UsbError;
        return outcome;
    }
    device.ParseLayers();
    device.ParseMacros();

    outcome.pointingDeviceOk = device.RequestPointingDevice(outcome.pointingDeviceAnswer) == ExchangeOk;
    outcome.informationOk = device.RequestInformation(outcome.informationAnswer) == ExchangeOk;
    Report lockKeys = FilledReport(0xFF);
    outcome.lockKeysOk = device.RequestLockKeys(lockKeys) == ExchangeOk;
    if (outcome.lockKeysOk) {
        outcome.lockKeyByte = lockKeys[ReportOffset::LockKeys];
    }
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

InformationOutcome ReadDeviceInformation(CHidDevice& device) {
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
    outcome.lines = FormatInformationLines(answer, device.FirmwareVersion());
    return outcome;
}

DeviceOutcome ProbeKeypad(CHidDevice& device) {
    DeviceOutcome outcome;
    OpenKeypad keypad(device);
    keypad.Found(outcome);
    return outcome;
}

} // namespace r27
