#pragma once

#include "model/EditorFileState.h"

namespace r27 {

class CR27View;

// The editor's whole configuration as one value, taken from and given to the pages and the device object
// of a view: the custom bytes and lock keys of the custom page, the pointing-device settings of the mouse
// options page, and the layers and macros of the device object. Everything that replaces the configuration
// goes through this pair, so that a state taken before and after a command describes exactly what the
// command changed: showing a state and capturing it again gives an equal state (for every state whose
// values the pages can hold, which is every state captured, opened or downloaded).

// The configuration as the view holds it now, with its image composed (what Save would write).
EditorFileState CaptureEditorState(const CR27View& view);

// The orders in which the commands that replace the configuration visit the pages and the device object.
enum class ShowOrder {
    // The settings pages (custom, then mouse options), the device object, the key pages, the macro page.
    Open,
    // The device object, the key pages, the settings pages (mouse options, then custom), the macro page.
    Download,
};

// Shows `state` on every page and makes it the device object's configuration. The macro page keeps its
// selected macro; the FN pages' locks follow the new layer Default.
void ShowEditorState(CR27View& view, const EditorFileState& state, ShowOrder order);

// New: the pages back at their fresh-start view (Macro #0), showing a fresh EditorFileState, in New's
// order: the key pages, mouse options, custom, macro, then the device object.
void ShowFreshEditorState(CR27View& view);

} // namespace r27
