#pragma once

#include <array>
#include <bitset>

#include "model/DeviceConfiguration.h"
#include "model/EditorFileState.h"

namespace r27 {

// What changed in the document, so that each view redraws what it shows of it and nothing else.
struct DocumentChange {
    std::array<bool, LayerCount> layers{};
    std::bitset<MacroCount> macros;
    bool mouse = false;
    bool customBytes = false;
    bool lockKeys = false;
    // The document's file, or whether it differs from the file (the saved point).
    bool file = false;
    // What Undo and Redo would do, or whether there is anything to undo.
    bool history = false;
    // The configuration was replaced as a whole (New, Open, a download) or brought back by undo or redo,
    // rather than edited in one place.
    bool replaced = false;

    // The parts of the configuration in which `after` differs from `before`.
    static DocumentChange Between(const EditorFileState& before, const EditorFileState& after);
    // Every part, as after a change of the whole.
    static DocumentChange All();

    bool AnyLayer() const { return layers[0] || layers[1] || layers[2]; }
    bool Configuration() const { return AnyLayer() || macros.any() || mouse || customBytes || lockKeys; }

    DocumentChange& operator|=(const DocumentChange& other);
};

} // namespace r27
