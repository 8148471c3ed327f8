#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

class QKeyEvent;

namespace r27 {

// The keys that the user presses and releases while the editor captures keys (the key dialogs, a macro
// recording). A key counts once it is released after its press was seen here; an auto-repeated release does
// not count, and neither does a release whose press went elsewhere (Return or Escape that closed a
// drop-down list, the key that started a recording).
class KeyStrokes {
public:
    void NotePress(const QKeyEvent& press);
    // The key's scan code in the Windows form when this release completes a stroke; none otherwise.
    std::optional<std::uint16_t> NoteRelease(const QKeyEvent& release);
    // Forgets the keys held down, when capturing ends.
    void Clear();

private:
    // Native scan codes of the keys pressed and not yet released.
    std::set<quint32> pressed_;
};

// A key's name on this keyboard, as the platform names it in the application's language ("Lauter" for the
// volume key in German); empty for a key that has no name.
QString KeyNameOf(const QKeyEvent& event);

// The row of the macro key table that a key of the PC keyboard chooses, by its scan code in the Windows
// form; row 0 ("None") for a key that no macro step can hold.
std::size_t MacroKeyRowOfScanCode(std::uint16_t scanCode);

} // namespace r27
