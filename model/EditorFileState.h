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
// its pages in step with one of these; the command-line tool and the download command start from a fresh
// one. How an opened file lands on the state and what Save writes from it is decided here only.
struct EditorFileState {
    std::array<std::uint8_t, CustomByteCount> customBytes;
    LockKeySelection lockKeys;
    MouseSettings mouse;
    DeviceConfiguration configuration;

    EditorFileState() { LoadDefaults(); }

    // The state of a fresh start and of New: custom bytes FF, both lock keys "None", the default
    // pointing-device settings, every key unassigned and every macro unused.
    void LoadDefaults();
    // Open: takes the content of a file that was read. Custom and pointing-device bytes that a short line
    // does not cover keep their current values; the image replaces the configuration.
    void Apply(const KeytableContent& content);
    // Save: composes the image from the layers and macros and returns what the file holds.
    KeytableData BuildKeytable();

    // Equal states show the same on every page and save the same file.
    friend bool operator==(const EditorFileState&, const EditorFileState&) = default;
};

} // namespace r27
