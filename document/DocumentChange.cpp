/*
 * Builds the sets of changed parts that the document hands to its listeners. Between compares two
 * states part by part, All marks every part, and |= merges two sets by or-ing each flag, so a
 * listener told of the merge redraws what either set named.
 */
#include "document/DocumentChange.h"

namespace r27 {

// Only the configuration parts are compared; file, history and replaced stay false here and are
// set by whoever calls it, as the document's Edit and Replace do.
DocumentChange DocumentChange::Between(const EditorFileState& before, const EditorFileState& after) {
    DocumentChange change;
    for (std::size_t layer = 0; layer < LayerCount; ++layer) {
        change.layers[layer] = before.configuration.layers[layer] != after.configuration.layers[layer];
    }
    for (std::size_t macro = 0; macro < MacroCount; ++macro) {
        change.macros[macro] = before.configuration.macros[macro] != after.configuration.macros[macro];
    }
    change.mouse = before.mouse != after.mouse;
    change.customBytes = before.customBytes != after.customBytes;
    change.lockKeys = before.lockKeys != after.lockKeys;
    return change;
}

DocumentChange DocumentChange::All() {
    DocumentChange change;
    change.layers.fill(true);
    change.macros.set();
    change.mouse = change.customBytes = change.lockKeys = change.file = change.history = change.replaced =
        true;
    return change;
}

// Or-ing never clears a flag, so merging into an empty change yields `other` unchanged.
DocumentChange& DocumentChange::operator|=(const DocumentChange& other) {
    for (std::size_t layer = 0; layer < LayerCount; ++layer) {
        layers[layer] = layers[layer] || other.layers[layer];
    }
    macros |= other.macros;
    mouse = mouse || other.mouse;
    customBytes = customBytes || other.customBytes;
    lockKeys = lockKeys || other.lockKeys;
    file = file || other.file;
    history = history || other.history;
    replaced = replaced || other.replaced;
    return *this;
}

} // namespace r27
