#pragma once

#include "app/CommandResult.h"
#include "app/DeviceCommands.h"
#include "app/EditHistory.h"
#include "app/EditorFile.h"
#include "app/EditorSettings.h"
#include "app/KeytableCommands.h"
#include "app/SeeAndCompareCommands.h"
#include "device/link/CHidDevice.h"
#include "device/link/HidBackend.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>

namespace r27 {

class CTabViews;
class CFormViewDefault;
class CFormViewFn1;
class CFormViewFn2;
class CFormViewMouse;
class CFormViewCustom;
class CFormViewMacro;

// The main window's one view: the tab control with the six editor pages, the device object that all pages
// edit, and the hub that hands every editor command of the menu and toolbar to the class that carries it
// out. It keeps the history of the configuration: every page reports its edits here, and the commands
// that replace, save or upload the configuration tell it when they have done so. It also keeps the
// editor's file (where Save writes) and the settings that last between runs.
class CR27View : public QWidget {
    Q_OBJECT
public:
    // The view owns the transport to the keypad (the HID devices of the machine, or the emulator) for its
    // whole life; backend must not be null.
    explicit CR27View(std::unique_ptr<HidBackend> backend, QWidget* parent = nullptr);

    // Builds the pages, links them to the device object and labels everything in German. Runs once, after
    // the view has been placed in its frame.
    void OnInitialUpdate();

    // Relabels the tabs (keeping the selected one), the main frame's menus and the pages.
    void SetLanguage(const QString& tag);
    const QString& LanguageTag() const { return languageTag; }

    // Runs the handler of a command id; false for an id that the view does not handle.
    bool OnCommand(int id);
    // Whether the view handles the command and enables it.
    bool IsCommandEnabled(int id) const;

    void OnFileNew();
    void OnFileOpen();
    // Opens a keytable file named outside the open dialog (a drop) as Open does.
    CommandResult OpenKeytableFile(const QString& path);
    // The file given on the command line: where the history starts, with no step to undo, as long as
    // nothing has happened in the editor yet; otherwise as Open.
    CommandResult OpenStartupFile(const QString& path);
    // A file of the recent-files list: opened as Open does, or, when it is no longer there, taken off the
    // list with a message.
    CommandResult OpenRecentFile(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();
    void OnClearRecentFiles();
    void OnUpload();
    void OnDownload();
    void OnErase();
    void OnDeviceInfo();
    void OnLanguageGerman();
    void OnLanguageEnglish();
    void OnEditUndo();
    void OnEditRedo();
    void OnExportSheet();
    void OnCompareWithKeypad();

    // Whether the window may close: never while a transfer runs; otherwise true when the configuration is
    // not modified, or the user saved it or chose to discard it.
    bool MayClose();

    // New, Open or a download has replaced the configuration (`commandId` names the command). `source` is
    // what the file or keypad held, when the editor shows more than that (completed FN copies): the
    // editor then holds changes that are not saved. `file` becomes the editor's file: none after New and
    // a download. An incomplete configuration (a download that kept some earlier settings) also leaves the
    // editor changed.
    void NoteConfigurationReplaced(int commandId, const std::optional<EditorFileState>& source = std::nullopt,
                                   const EditorFile& file = {}, bool complete = true);
    // The file given on the command line has been shown: the history starts with it.
    void NoteConfigurationStarted(const EditorFileState& source, const EditorFile& file);
    // Says in the status bar how many keys Open or a download gave their FN copy; nothing for none.
    void NoteFnCopiesCompleted(std::size_t keys);
    // Save has taken the configuration as it is.
    void NoteConfigurationKept();
    // An upload has taken the key layers and macros as they are.
    void NoteConfigurationUploaded();

    // Shows the page (and on the macro page the macro) on which an edit was made.
    void ShowPlaceOf(const PageEdit& edit);

    const EditHistory& History() const { return history; }

    // The editor's file; none (an empty path) while it has none.
    const EditorFile& CurrentFile() const { return currentFile; }
    void SetCurrentFile(const EditorFile& file);
    // A file was opened or saved: it goes to the top of the recent files.
    void NoteFileUsed(const QString& path);

    EditorSettings& Settings() { return settings; }

    CTabViews* TabViews() const { return tabViews; }
    CHidDevice& Device() { return device; }
    const CHidDevice& Device() const { return device; }
    // The layers and macros that the pages edit.
    DeviceConfiguration& Configuration() { return configuration; }
    const DeviceConfiguration& Configuration() const { return configuration; }
    // The link to the keypad, for a command that needs a device object of its own on it.
    HidBackend& Backend() { return *backend; }

    CFormViewDefault* defaultPage = nullptr;
    CFormViewFn1* fn1Page = nullptr;
    CFormViewFn2* fn2Page = nullptr;
    CFormViewMouse* mousePage = nullptr;
    CFormViewCustom* customPage = nullptr;
    CFormViewMacro* macroPage = nullptr;

Q_SIGNALS:
    void CurrentFileChanged();
    void RecentFilesChanged();

private:
    // The language commands: the view relabels, and the main frame once more after it.
    void SwitchLanguage(const QString& tag);
    // A number field being typed in holds an edit that is not yet reported; commands see it as finished.
    void FinishPendingEdit();
    // Before the configuration is replaced or the window closes: true when nothing is modified, or the
    // user saved or chose to discard; false to keep everything as it is.
    bool SaveOrDiscardChanges();

    bool enableNew = true;
    bool enableSave = true;
    bool enableOpen = true;
    bool enableUpload = true;
    bool enableDownload = true;
    bool enableErase = true;
    bool enableDeviceInfo = true;
    CTabViews* tabViews;
    int selectedTabBeforeRelabel = -1;
    std::unique_ptr<HidBackend> backend;
    CHidDevice device;
    DeviceConfiguration configuration;
    QString languageTag;
    EditorSettings settings;
    EditorFile currentFile;
    EditHistory history{*this};
    DeviceCommands deviceCommands{*this};
    KeytableCommands keytableCommands{*this};
    SeeAndCompareCommands seeAndCompareCommands{*this};
};

} // namespace r27
