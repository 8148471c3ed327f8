#include "device/DownloadedState.h"

#include "device/Protocol.h"

namespace r27 {

void ApplyDownload(const DownloadOutcome& outcome, const DeviceConfiguration& read, EditorFileState& state) {
    state.configuration.layers = read.layers;
    state.configuration.macros = read.macros;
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

bool AllSettingsDownloaded(const DownloadOutcome& outcome) {
    return outcome.pointingDeviceOk && outcome.informationOk && outcome.lockKeysOk;
}

} // namespace r27
