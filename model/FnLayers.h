#pragma once

#include <cstddef>
#include <optional>

#include "model/DeviceConfiguration.h"
#include "model/KeyAssignmentCode.h"

namespace r27 {

// A key made an FN1 or FN2 function on layer Default must do the same on that FN layer, or the layer could
// be entered but never left. The key pages keep that copy as the user edits layer Default, and a
// configuration from a file or the keypad is completed by the same rule.

// What giving a Default key `code` in place of `old` does to the same cell of FN1 and FN2: the cell's new
// code, or none where it stays. An FN function goes to its own layer; a copy that the old code made on a
// layer that the new one does not reach is emptied, since its button there would stay locked with nothing
// to unlock it.
struct FnCopies {
    std::optional<KeyAssignmentCode> fn1;
    std::optional<KeyAssignmentCode> fn2;
};
FnCopies FnCopiesForDefaultKey(KeyAssignmentCode old, KeyAssignmentCode code);

// The code of key `key` (0 to 29) on `layer`; NoAssignment for a key outside the 30.
KeyAssignmentCode KeyCode(const DeviceConfiguration& configuration, LayerIndex layer, std::size_t key);
// Whether key `key` of `layer` is locked: on an FN layer, a key whose Default code is an FN function of that
// layer carries the copy that leads back out of it, and only layer Default changes it.
bool IsKeyLocked(const DeviceConfiguration& configuration, LayerIndex layer, std::size_t key);
// Gives key `key` of `layer` the code `code` as the key dialog's OK does; on layer Default with the FN copies
// that the code makes or takes back. False, and nothing changed, for a locked key or one outside the 30.
bool AssignKeyCode(DeviceConfiguration& configuration, LayerIndex layer, std::size_t key,
                   KeyAssignmentCode code);
// Swaps the codes of two keys of one layer, each assigned as above. False, and nothing changed, when either
// is locked or outside the 30, or both are one key.
bool SwapKeyCodes(DeviceConfiguration& configuration, LayerIndex layer, std::size_t first,
                  std::size_t second);

// Gives every one of the 30 keys whose Default code is an FN function the copy that assigning that code on
// the Default page would have made; returns how many keys changed.
std::size_t CompleteFnCopies(DeviceConfiguration& configuration);

} // namespace r27
