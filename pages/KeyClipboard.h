#pragma once

#include "model/KeyAssignmentCode.h"

#include <QString>

#include <optional>

namespace r27 {

// Copy and paste of one key's assignment between keys, layers and running editors, through the system
// clipboard: the code under a type of its own, and the key's caption as plain text for everything else.
void CopyKeyAssignment(KeyAssignmentCode code, const QString& caption);
// The code on the clipboard; none when the clipboard holds no key assignment, or one that is not exactly
// four hexadecimal digits.
std::optional<KeyAssignmentCode> PastedKeyAssignment();

inline constexpr const char* KeyAssignmentMimeType = "application/x-r27-key-assignment";

} // namespace r27
