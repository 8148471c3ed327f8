#pragma once

namespace r27 {

// What the user changed on a page, as the page reports it right after the change: enough for the shell to
// name the change and to bring the user back to its place. The change itself is already in the
// configuration; the report carries no values.
struct PageEdit {
    enum class Kind {
        // Key layer pages: `layer` and `key`, and `otherKey` for a swap.
        AssignKey,
        ClearKey,
        PasteKey,
        SwapKeys,
        // Macro page: `macro`, and `step` (1 to 31) for a step (for a recording, the first step it filled).
        MacroStep,
        MacroTimeOut,
        MacroMode,
        ClearMacro,
        RecordMacro,
        InsertMacroStep,
        DeleteMacroStep,
        ClearMacroStep,
        PasteMacroStep,
        PasteMacro,
        // Mouse options page: `control` is the control the user changed, or the Defaults button.
        MouseSetting,
        MouseDefaults,
        // Custom page: `key` is the custom byte's index; `control` is the lock-key list changed.
        CustomByte,
        LockKey,
        CustomDefaults,
    };

    Kind kind = Kind::AssignKey;
    int layer = -1;
    int key = -1;
    int otherKey = -1;
    int macro = -1;
    int step = -1;
    int control = -1;
};

} // namespace r27
