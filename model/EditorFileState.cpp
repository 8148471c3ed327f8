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

void EditorFileState::Apply(const KeytableContent& content) {
    std::copy_n(content.customBytes.begin(), std::min(content.customBytes.size(), customBytes.size()),
                customBytes.begin());
    lockKeys = LockKeySelection::FromByte(content.lockKeyByte);
    mouse.ShowSettings(content.mouseBytes);
    configuration.ReplaceImage(content.image);
    configuration.ParseLayers();
    configuration.ParseMacros();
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
