#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "model/EditorFileState.h"

namespace r27ctl {

// Where a command's configuration comes from.

// A keytable file, as the editor holds it after opening the file from a fresh start; none when the file is
// refused, which is reported on `err` (exit ExitInvalidFile).
std::optional<r27::EditorFileState> OpenFresh(std::string_view file, std::ostream& err);

// The keypad, read as the editor's download reads it from a fresh start, into `state`. Returns ExitOk, or
// the exit status of the failure it reported on `err`. With `settings`, a settings request that goes
// unanswered fails the read with the USB error, since the state would then hold a setting that did not
// come from the keypad; without, only the key layers and macros count.
int ReadKeypad(r27::EditorFileState& state, bool settings, std::ostream& err);

} // namespace r27ctl
