#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/CHidDevice.h"
#include "device/Protocol.h"
#include "model/EditorFileState.h"

namespace r27 {

// The device commands as sequences that report an outcome instead of showing anything: the editor maps
// each outcome to its message boxes, r27ctl prints it. Each opens the keypad once and closes it on every
// path.

enum class DeviceStatus { Ok, NoKeypad, UsbError };

struct DeviceOutcome {
    DeviceStatus status = DeviceStatus::Ok;
    // Some keypad interface could be opened only without access rights (on Linux: no udev rule yet).
    bool noAccess = false;
};

// The keypad's verdict on an erase: answer byte 0 (0 = erased) and the reason in byte 2. Both stay 0xFF
// when the erase exchange failed.
struct EraseAnswer {
    std::uint8_t answerCode = 0xFF;
    std::uint8_t reasonCode = 0xFF;

    bool Refused() const { return answerCode != 0; }
};

struct UploadOutcome : DeviceOutcome {
    // Status Ok with a refused erase: the keypad would not erase, so nothing was written.
    EraseAnswer erase;
};
// Erase, then the composed image in 248 block writes.
UploadOutcome UploadConfiguration(CHidDevice& device);

struct EraseOutcome : DeviceOutcome {
    bool exchangeFailed = false;
    std::uint8_t answerCode = 0xFF;
    std::uint8_t reasonCode = 0xFF;
};
EraseOutcome EraseConfiguration(CHidDevice& device);

struct DownloadOutcome : DeviceOutcome {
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
// Reads the image; only when every block arrived are the layers and macros rebuilt from it, and a read that
// stops part-way leaves the image as it was too. Then the pointing-device settings, the information (custom
// bytes) and the lock keys are requested.
DownloadOutcome DownloadConfiguration(CHidDevice& device);
// What a successful download's answers change in a state: the pointing-device settings, the custom bytes
// and the lock keys whose requests were answered. A setting whose request failed keeps its value.
void ApplyDownloadAnswers(const DownloadOutcome& outcome, EditorFileState& state);

struct InformationOutcome : DeviceOutcome {
    bool exchangeOk = false;
    std::vector<std::string> lines;
};
// Status UsbError with exchangeOk false when the information exchange failed.
InformationOutcome ReadDeviceInformation(CHidDevice& device);

// Only looks for a keypad: Open, then Close.
DeviceOutcome ProbeKeypad(CHidDevice& device);

} // namespace r27
