#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>

#include "document/EditorDocument.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMimeData;
class QStatusBar;
class QToolBar;

namespace r27 {

class CR27View;
class HidBackend;
class KeypadStatusField;
class PresenceWatch;

// The editor's main window: a frame with the menu, the toolbar of the seven editor commands, a
// status bar that says when the configuration holds unsaved changes, and the view. Menus, toolbar, keys and
// when each command may be chosen are built from the one table of EditorCommands.h. The Edit menu names the
// steps that Undo and Redo would take; the Keypad menu holds the toolbar's keypad commands and the
// comparison. The title names the document's file, with "*" while there are unsaved changes. The frame owns
// the language: its tag is the one that the view, the pages, dialogs and toolbar tooltips use, and the frame
// pushes it down when it changes. A keytable file dropped on the window is opened as Open would. Closing the
// window asks first while there are unsaved changes. The window starts in the language chosen last, where
// it was last closed. Once it watches the keypad, the status bar also shows whether the keypad is there, and
// Help holds the connection check. The window may be resized; its pages scroll where it is too small for
// them. It opens at the size it was closed at, or as its pages like it, within the screen.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // The backend goes to the view, which owns it.
    explicit CMainFrame(std::unique_ptr<HidBackend> backend, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Relabels the menus and everything inside the frame in the language of `tag`.
    void SetLanguage(const QString& tag);
    // The language commands: as SetLanguage, and the choice lasts to the next start.
    void SwitchLanguage(const QString& tag);
    const QString& LanguageTag() const { return languageTag; }

    // Runs a command as its menu entry, key or toolbar button would, when it may be chosen now; false for an
    // id that is no command.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;

    CR27View* View() const { return view; }
    QToolBar* ToolBar() const { return toolBar; }
    // The action of a command id, null for an unknown id.
    QAction* CommandAction(int id) const;
    // The three top-level menus of the template in order: File, Language, Help.
    QMenu* Menu(int index) const { return menus.at(static_cast<std::size_t>(index)); }
    // The Edit and Keypad menus, which stand between File and Language.
    QMenu* EditMenu() const { return editMenu; }
    QMenu* KeypadMenu() const { return keypadMenu; }
    // The File menu's recent files.
    QMenu* RecentFilesMenu() const { return recentMenu; }
    // The status bar's note of unsaved changes; empty while there are none.
    QString ModifiedNote() const;

    void OnAppAbout();

    // Shows the keypad's presence, as `watch` learns it, in the status bar from now on; without a watch the
    // field is not there and the connection check cannot be chosen.
    void WatchKeypad(std::unique_ptr<PresenceWatch> watch);
    // Null until WatchKeypad.
    KeypadStatusField* KeypadStatus() const { return keypadStatus; }
    void OnCheckConnection();

    // The text of a toolbar button's tooltip, looked up when the tooltip is about to show: from the module
    // of the frame's language when it can be read, else the built-in text.
    QString ToolTipText(int commandId) const;

    // The keytable file that a drop of `data` would open: one local file that is no folder; empty for
    // anything else, which the window does not take.
    static QString DroppedKeytableFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddAction(int id);
    void OnRecentFile(int index);
    void UpdateCommandStates();
    // The Undo and Redo entries, the note of unsaved changes and the title, after each change of the
    // document's history or of its file.
    void UpdateEditCommands();
    void UpdateTitle(bool modified);
    // The entries of the recent files, as the settings hold them now (another editor may have changed
    // them).
    void UpdateRecentFiles();
    // The language, the window's place and the toolbar's as the settings keep them.
    void RestoreSettings();
    // Sizes the window to `wanted`, as far as the screen has room.
    void FitToScreen(QSize wanted);
    // What the window system is likely to draw around a window not yet shown.
    static constexpr int EstimatedFrame = 4;
    static constexpr int EstimatedTitleBar = 32;

    QString languageTag;
    QToolBar* toolBar = nullptr;
    QStatusBar* statusStrip = nullptr;
    std::array<QMenu*, 3> menus{};
    QMenu* editMenu = nullptr;
    QMenu* keypadMenu = nullptr;
    QMenu* recentMenu = nullptr;
    // The files the recent-files entries name, in their order.
    QStringList recentFiles;
    QLabel* modifiedNote = nullptr;
    KeypadStatusField* keypadStatus = nullptr;
    std::map<int, QAction*> actions;
    // The groups of the entries that are a choice, by menu.
    std::map<int, QActionGroup*> choices;
    CR27View* view = nullptr;
    EditorDocument::Subscription documentSubscription;
};

} // namespace r27
