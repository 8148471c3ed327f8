#pragma once

namespace r27 {

// What an edit of the document did, enough to name it in the Edit menu ("key 7 on FN1") and to bring the user
// back to its place after undo or redo. It carries no values: those are in the states before and after.
struct EditName {
    enum class Kind {
        // A key of `layer`: `key`, and `otherKey` for a swap.
        AssignKey,
        ClearKey,
        PasteKey,
        SwapKeys,
        // A macro: `macro`, and `step` (1 to 31) for a step; for a recording, the first step it filled.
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
        // A pointing-device setting: `index` is its place in MouseSettingFields.
        MouseSetting,
        MouseDefaults,
        // A custom byte: `index` is its number, 0 to 15.
        CustomByte,
        // The lock key that signals `layer` (FN1 or FN2).
        LockKey,
        CustomDefaults,
        // The whole configuration replaced.
        New,
        Open,
        Download,
    };

    Kind kind = Kind::AssignKey;
    int layer = -1;
    int key = -1;
    int otherKey = -1;
    int macro = -1;
    int step = -1;
    int index = -1;

    // Whether the edit replaced the whole configuration rather than changing a part of it.
    bool ReplacesAll() const { return kind == Kind::New || kind == Kind::Open || kind == Kind::Download; }

    friend bool operator==(const EditName&, const EditName&) = default;
};

} // namespace r27
