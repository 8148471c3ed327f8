#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/EditorFileState.h"
#include "model/TextLanguage.h"

namespace r27 {

// One way in which two configurations differ, both as a line a person reads ("FN1 key 7: A -> Macro: 3")
// and as the fields a script reads.
struct ConfigurationDifference {
    enum class Kind {
        KeyCell,        // layer, column, row, key (one of the 30 keys, or none for another matrix cell)
        Macro,          // macro: in use on one side only, so it is told whole
        MacroMode,      // macro
        MacroStep,      // macro, step 1..31 (step 1 of two Cell macros is their time-out)
        PointingDevice, // setting: a byte of the settings record, or one bit of an option byte
        CustomByte,     // index 0..15
        LockKey,        // layer 1 (FN1) or 2 (FN2)
    };

    Kind kind{};
    std::size_t layer = 0;
    unsigned column = 0;
    unsigned row = 0;
    std::optional<std::size_t> key;
    std::size_t macro = 0;
    std::size_t step = 0;
    std::string_view setting; // a name for scripts: "deadZoneZ", "invertX", "ballisticTable3", ...
    std::size_t index = 0;
    // The values as stored (a key code, a byte, a bit, a lock-key nibble, which is its list position for
    // 0 to 5); for Kind::Macro the mode bytes.
    int before = 0;
    int after = 0;
    // Where, and both values, as people read them; Line() puts them together.
    std::string where;
    std::string beforeText;
    std::string afterText;

    std::string Line() const { return where + ": " + beforeText + " -> " + afterText; }
};

// Everything in which `after` differs from `before`, in the order: the three key layers (the 30 keys in key
// order, then any other cell of the matrix), the macros, the lock keys, the pointing-device settings, the
// custom bytes. Both sides are compared as a save writes them (so a pointing-device function code of 7 and
// one of 255, both shown as "Off", are equal): empty exactly when the two save the same file.
std::vector<ConfigurationDifference>
CompareConfigurations(const EditorFileState& before, const EditorFileState& after, TextLanguage language);

} // namespace r27
