#pragma once

#include <array>
#include <cstdint>

#include "model/DeviceConfiguration.h"
#include "model/KeytableFile.h"
#include "model/LockKeys.h"
#include "model/MouseSettings.h"

namespace r27 {

// Everything the keytable file commands read and write: the custom bytes and lock keys of the custom page,
// the pointing-device settings of the mouse options page, and the device configuration. The editor keeps
// its pages in step with one of these. How an opened file becomes a state and what Save writes from it is
// decided here only, for the editor and the command-line tool alike.
struct EditorFileState {
    std::array<std::uint8_t, CustomByteCount> customBytes;
    LockKeySelection lockKeys;
    MouseSettings mouse;
    DeviceConfiguration configuration;

    EditorFileState() { LoadDefaults(); }

    // The state of a fresh start and of New: custom bytes FF, both lock keys "None", the default
    // pointing-device settings, every key unassigned and every macro unused.
    void LoadDefaults();
    // The state a file that was read gives, the same whatever was open before: custom and pointing-device
    // bytes that a short line does not reach keep their fresh-start values. The FN copies are as the file
    // has them; CompleteFnCopies (FnLayers.h) makes them what the editor holds after opening it.
    static EditorFileState FromKeytable(const KeytableContent& content);
    // Save: composes the image from the layers and macros and returns what the file holds.
    KeytableData BuildKeytable();

    // Equal states show the same on every page and save the same file.
    friend bool operator==(const EditorFileState&, const EditorFileState&) = default;
};

} // namespace r27
