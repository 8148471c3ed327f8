#include "pages/KeyStrokes.h"

#include "model/KeyUsageTable.h"
#include "pages/NativeScanCode.h"

#include <QKeyEvent>

namespace r27 {

void KeyStrokes::NotePress(const QKeyEvent& press) {
    pressed_.insert(press.nativeScanCode());
}

std::optional<std::uint16_t> KeyStrokes::NoteRelease(const QKeyEvent& release) {
    if (release.isAutoRepeat() || pressed_.erase(release.nativeScanCode()) == 0) {
        return std::nullopt;
    }
    return WindowsScanCodeFromNative(release.nativeScanCode());
}

void KeyStrokes::Clear() {
    pressed_.clear();
}

std::size_t MacroKeyRowOfScanCode(std::uint16_t scanCode) {
    return FindRowByScanCode(MacroKeyTable, scanCode);
}

} // namespace r27
