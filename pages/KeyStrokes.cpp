/*
 * Tracks native scan codes from press to release in a set, so that only a stroke whose press was
 * noted here yields its Windows scan code.
 */
#include "pages/KeyStrokes.h"

#include "model/KeyUsageTable.h"
#include "pages/NativeScanCode.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace r27 {

void KeyStrokes::NotePress(const QKeyEvent& press) {
    pressed_.insert(press.nativeScanCode());
}

std::optional<std::uint16_t> KeyStrokes::NoteRelease(const QKeyEvent& release) {
    // A repeated release leaves the key in the set, so its final release still counts.
    if (release.isAutoRepeat() || pressed_.erase(release.nativeScanCode()) == 0) {
        return std::nullopt;
    }
    return WindowsScanCodeFromNative(release.nativeScanCode());
}

void KeyStrokes::Clear() {
    pressed_.clear();
}

QString KeyNameOf(const QKeyEvent& event) {
    const int key = event.key();
    return key != 0 && key != Qt::Key_unknown ? QKeySequence(key).toString(QKeySequence::NativeText)
                                              : QString();
}

std::size_t MacroKeyRowOfScanCode(std::uint16_t scanCode) {
    return FindRowByScanCode(MacroKeyTable, scanCode);
}

} // namespace r27
