#pragma once

#include "device/Transfers.h"

namespace r27 {

// Whether the keypad answered every settings request of a download (pointing device, custom bytes, lock
// keys), so that the state the download gives holds nothing that did not come from the keypad.
bool AllSettingsDownloaded(const DownloadOutcome& outcome);

} // namespace r27
