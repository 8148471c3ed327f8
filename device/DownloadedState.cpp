/*
 * True only when the pointing-device, information and lock-key requests all succeeded.
 */
#include "device/DownloadedState.h"

namespace r27 {

bool AllSettingsDownloaded(const DownloadOutcome& outcome) {
    return outcome.pointingDeviceOk && outcome.informationOk && outcome.lockKeysOk;
}

} // namespace r27
