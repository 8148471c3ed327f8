/*
 * Lists every command of the editor as one constant table, a row per command in menu order, whose
 * run, enabled and checked members are plain function pointers, so every lambda in it captures
 * nothing. Most rows reach a handler of the view through ViewCommand and are enabled by Idle; undo
 * and redo also ask the view's document. The rows with no enabled test (Exit, About and the two
 * page commands) can be chosen even while a transfer runs. EditorCommands hands out the whole
 * table, and FindEditorCommand looks up one row by its id.
 */
#include "app/EditorCommands.h"

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QTabBar>

#include <algorithm>

namespace r27 {
namespace {

// Control alone with the key; constexpr, so the key arrays of the constant table below can be
// built from it.
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}

// Control and Shift together, as for Save As, Redo and the keypad commands.
constexpr QKeyCombination CtrlShift(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
}

// The view's commands wait while a transfer or a recording runs.
bool Idle(const CMainFrame& frame) {
    return frame.View()->IsIdle();
}

// The rows name the view's handlers through these, so that the table reads as a table.
template <void (CR27View::*Handler)()>
void ViewCommand(CMainFrame& frame) {
    (frame.View()->*Handler)();
}

// The pages in their order, the last followed by the first.
void ShowNeighbourPage(CMainFrame& frame, int by) {
    QTabBar* tabs = frame.View()->TabViews()->TabBar();
    const int count = tabs->count();
    // With no tabs there is nothing to show, and % 0 would be undefined.
    if (count > 0) {
        // Adding count keeps the left side of % from going negative, since C++ keeps the sign of a
        // negative dividend: with 5 pages, from the first (index 0) by -1 gives (0 - 1 + 5) % 5 =
        // 4, the last, and from the last by 1 gives (4 + 1 + 5) % 5 = 0.
        tabs->setCurrentIndex((tabs->currentIndex() + by + count) % count);
    }
}

// The size must match the rows: more rows would not compile, and fewer would leave rows with id 0
// and a null run. The designated initializers must follow EditorCommand's member order. Rows with
// menu None (the page commands) get no menu entry and act only through their keys; PreviousPage
// uses all three key slots.
const std::array<EditorCommand, 20> Commands{{
    {.id = command::New,
     .menu = CommandMenu::File,
     .keys = {Ctrl(Qt::Key_N)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnFileNew>,
     .enabled = Idle},
    {.id = command::Open,
     .menu = CommandMenu::File,
     .keys = {Ctrl(Qt::Key_O)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnFileOpen>,
     .enabled = Idle},
    {.id = command::ClearRecentFiles,
     .menu = CommandMenu::RecentFiles,
     .separatorBefore = true,
     .run = ViewCommand<&CR27View::OnClearRecentFiles>,
     .enabled = Idle},
    {.id = command::Save,
     .menu = CommandMenu::File,
     .keys = {Ctrl(Qt::Key_S)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnFileSave>,
     .enabled = Idle},
    {.id = command::SaveAs,
     .menu = CommandMenu::File,
     .keys = {CtrlShift(Qt::Key_S)},
     .run = ViewCommand<&CR27View::OnFileSaveAs>,
     .enabled = Idle},
    {.id = command::ExportSheet,
     .menu = CommandMenu::File,
     .separatorBefore = true,
     .run = ViewCommand<&CR27View::OnExportSheet>,
     .enabled = Idle},
    {.id = command::Exit,
     .menu = CommandMenu::File,
     .separatorBefore = true,
     .run = [](CMainFrame& frame) { frame.close(); }},
    {.id = command::Undo,
     .menu = CommandMenu::Edit,
     .keys = {Ctrl(Qt::Key_Z)},
     .textEditingKeys = true,
     .run = ViewCommand<&CR27View::OnEditUndo>,
     .enabled = [](const CMainFrame& frame) { return Idle(frame) && frame.View()->Document().CanUndo(); }},
    {.id = command::Redo,
     .menu = CommandMenu::Edit,
     .keys = {CtrlShift(Qt::Key_Z), Ctrl(Qt::Key_Y)},
     .textEditingKeys = true,
     .run = ViewCommand<&CR27View::OnEditRedo>,
     .enabled = [](const CMainFrame& frame) { return Idle(frame) && frame.View()->Document().CanRedo(); }},
    {.id = command::Upload,
     .menu = CommandMenu::Keypad,
     .keys = {CtrlShift(Qt::Key_U)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnUpload>,
     .enabled = Idle},
    {.id = command::Download,
     .menu = CommandMenu::Keypad,
     .keys = {CtrlShift(Qt::Key_D)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnDownload>,
     .enabled = Idle},
    {.id = command::Erase,
     .menu = CommandMenu::Keypad,
     .keys = {CtrlShift(Qt::Key_E)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnErase>,
     .enabled = Idle},
    {.id = command::DeviceInfo,
     .menu = CommandMenu::Keypad,
     .keys = {CtrlShift(Qt::Key_I)},
     .onToolBar = true,
     .run = ViewCommand<&CR27View::OnDeviceInfo>,
     .enabled = Idle},
    {.id = command::CompareWithKeypad,
     .menu = CommandMenu::Keypad,
     .separatorBefore = true,
     .keys = {CtrlShift(Qt::Key_K)},
     .run = ViewCommand<&CR27View::OnCompareWithKeypad>,
     .enabled = Idle},
    {.id = command::LanguageGerman,
     .menu = CommandMenu::Language,
     .run = [](CMainFrame& frame) { frame.SwitchLanguage(GermanTag); },
     .enabled = Idle,
     .checked = [](const CMainFrame& frame) { return frame.LanguageTag() == GermanTag; }},
    {.id = command::LanguageEnglish,
     .menu = CommandMenu::Language,
     .run = [](CMainFrame& frame) { frame.SwitchLanguage(EnglishTag); },
     .enabled = Idle,
     .checked = [](const CMainFrame& frame) { return frame.LanguageTag() == EnglishTag; }},
    {.id = command::CheckConnection,
     .menu = CommandMenu::Help,
     .run = [](CMainFrame& frame) { frame.OnCheckConnection(); },
     .enabled = [](const CMainFrame& frame) { return frame.KeypadStatus() != nullptr; }},
    {.id = command::About,
     .menu = CommandMenu::Help,
     .textId = text::About,
     .run = [](CMainFrame& frame) { frame.OnAppAbout(); }},
    // Shift+Tab comes as Backtab.
    {.id = command::NextPage,
     .keys = {Ctrl(Qt::Key_Tab), Ctrl(Qt::Key_PageDown)},
     .run = [](CMainFrame& frame) { ShowNeighbourPage(frame, 1); }},
    {.id = command::PreviousPage,
     .keys = {CtrlShift(Qt::Key_Backtab), CtrlShift(Qt::Key_Tab), Ctrl(Qt::Key_PageUp)},
     .run = [](CMainFrame& frame) { ShowNeighbourPage(frame, -1); }},
}};

} // namespace

// A view onto the static array that stays valid for the whole run; the rows cannot be changed
// through it.
std::span<const EditorCommand> EditorCommands() {
    return Commands;
}

const EditorCommand* FindEditorCommand(int id) {
    // A linear search over the rows; if two rows had the same id, the first would win.
    const auto found =
        std::find_if(Commands.begin(), Commands.end(), [id](const EditorCommand& c) { return c.id == id; });
    return found != Commands.end() ? &*found : nullptr;
}

} // namespace r27
