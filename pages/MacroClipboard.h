#pragma once

#include "model/DeviceConfiguration.h"

#include <QString>

#include <optional>

namespace r27 {

// Copy and paste of a whole macro (its mode and 31 steps, a Cell time-out included) between macro numbers
// and running editors, through the system clipboard: the 32 bytes of the record under a type of their own,
// and the macro as one line of plain text for everything else. A single step goes as a key, through the
// key clipboard.
void CopyMacroRecord(const MacroRecord& record, const QString& text);
// The record on the clipboard; none when the clipboard holds no macro, or one that is not exactly 64
// hexadecimal digits.
std::optional<MacroRecord> PastedMacroRecord();

inline constexpr const char* MacroRecordMimeType = "application/x-r27-macro";

} // namespace r27
