#pragma once

#include "device/Transfers.h"
#include "model/DeviceConfiguration.h"
#include "model/EditorFileState.h"

namespace r27 {

// What a download puts into the editor's state: the key layers and macros that were read into `read`, and
// each setting (pointing device, custom bytes, lock keys) whose request the keypad answered. A setting whose
// request went unanswered keeps what `state` held. Call only after a download with status Ok.
void ApplyDownload(const DownloadOutcome& outcome, const DeviceConfiguration& read, EditorFileState& state);

// Whether the keypad answered every settings request of the download, so that the state holds nothing
// that did not come from the keypad.
bool AllSettingsDownloaded(const DownloadOutcome& outcome);

} // namespace r27
