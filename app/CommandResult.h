#pragma once

namespace r27 {

// What an editor command did, so that the view can act on every command's end in one place.
enum class CommandResult {
    // Cancelled, refused or failed: the editor's configuration, the files and the keypad are as they were.
    NothingDone,
    // Carried out: New, Open and a download replaced the editor's configuration, Save wrote it to a file,
    // an upload to the keypad.
    Done,
};

} // namespace r27
