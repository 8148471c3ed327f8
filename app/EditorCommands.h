#pragma once

#include <QKeyCombination>

#include <array>
#include <span>

namespace r27 {

class CMainFrame;

// The menu a command stands in; None for a command with no entry of its own.
enum class CommandMenu { None, File, RecentFiles, Edit, Keypad, Language, Help };

// One command of the editor, everything the frame builds for it in one row: its menu entry and where it
// stands, its keys, whether it is on the toolbar, what it does and when it may be chosen. The entry's text
// is the string of `textId` (the command's id where that is 0), and the keys' text in the window's language
// follows it.
struct EditorCommand {
    int id = 0;
    CommandMenu menu = CommandMenu::None;
    bool separatorBefore = false;
    // The keys; the first one is the one the entry shows. A default combination is none.
    std::array<QKeyCombination, 3> keys{};
    // Keys that text fields take for themselves while they have the focus (undo and redo): they go to the
    // command only where no text field takes them.
    bool textEditingKeys = false;
    bool onToolBar = false;
    int textId = 0;
    void (*run)(CMainFrame& frame) = nullptr;
    // Null: always enabled.
    bool (*enabled)(const CMainFrame& frame) = nullptr;
    // Whether the entry is shown checked, for the entries of a choice (one of them is checked); null: the
    // entry is no choice.
    bool (*checked)(const CMainFrame& frame) = nullptr;

    int TextId() const { return textId != 0 ? textId : id; }
};

// Every command, in the order of their menu entries; the toolbar shows those on it in the same order.
std::span<const EditorCommand> EditorCommands();
// The row of a command id; null for an id that is no command.
const EditorCommand* FindEditorCommand(int id);

} // namespace r27
