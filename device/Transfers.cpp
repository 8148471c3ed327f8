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

    bool Found() const { return count > 0; }
    void Describe(DeviceOutcome& outcome) const {
        outcome.noAccess = device.OpenedWithoutAccess();
        if (!Found()) {
            outcome.status = DeviceStatus::NoKeypad;
        }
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

} // namespace

UploadOutcome UploadConfiguration(CHidDevice& device) {
    UploadOutcome outcome;
    OpenKeypad keypad(device);
    keypad.Describe(outcome);
    if (!keypad.Found()) {
        return outcome;
    }
    device.accessValue = DefaultAccessValue();
    Report answer = FilledReport(0xFF);
    if (device.Erase(answer) != ExchangeOk) {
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
    keypad.Describe(outcome);
    if (!keypad.Found()) {
        return outcome;
    }
    device.accessValue = DefaultAccessValue();
    Report answer = FilledReport(0xFF);
    if (device.Erase(answer) != ExchangeOk) {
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
    keypad.Describe(outcome);
    if (!keypad.Found()) {
        return outcome;
    }
    device.accessValue = DefaultAccessValue();
    if (device.ReadImage() != ExchangeOk) {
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

InformationOutcome ReadDeviceInformation(CHidDevice& device) {
    InformationOutcome outcome;
    OpenKeypad keypad(device);
    keypad.Describe(outcome);
    if (!keypad.Found()) {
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
    keypad.Describe(outcome);
    return outcome;
}

} // namespace r27
