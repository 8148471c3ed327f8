/*
 * Converts between keytable file contents and the editor state: reading overlays the file on a
 * fresh default state, and saving composes the image first so that it matches the layers and
 * macros.
 */
#include "model/EditorFileState.h"

#include <algorithm>

namespace r27 {

void EditorFileState::LoadDefaults() {
    customBytes.fill(0xFF);
    lockKeys = LockKeySelection{};
    mouse.LoadDefaults();
    configuration.ResetImage();
    configuration.ResetLayers();
    configuration.ResetMacros();
}

EditorFileState EditorFileState::FromKeytable(const KeytableContent& content) {
    EditorFileState state;
    std::copy_n(content.customBytes.begin(), std::min(content.customBytes.size(), state.customBytes.size()),
                state.customBytes.begin());
    state.lockKeys = LockKeySelection::FromByte(content.lockKeyByte);
    state.mouse.ShowSettings(content.mouseBytes);
    // A wrongly sized image is refused, which leaves the fresh-start image for the parses below to
    // read.
    state.configuration.ReplaceImage(content.image);
    state.configuration.ParseLayers();
    state.configuration.ParseMacros();
    return state;
}

KeytableData EditorFileState::BuildKeytable() {
    configuration.ComposeImage();
    KeytableData data;
    data.customBytes = customBytes;
    data.lockKeyByte = lockKeys.ToByte();
    data.mouse = mouse.BuildSettings();
    data.image = configuration.image;
    return data;
}

} // namespace r27
