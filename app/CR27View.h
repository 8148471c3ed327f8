#pragma once

#include "app/CommandResult.h"
#include "app/DeviceCommands.h"
#include "app/EditorSettings.h"
#include "app/KeytableCommands.h"
#include "app/SeeAndCompareCommands.h"
#include "device/link/CHidDevice.h"
#include "device/link/HidBackend.h"
#include "document/EditorDocument.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace r27 {

class CTabViews;
class CFormViewDefault;
class CFormViewFn1;
class CFormViewFn2;
class CFormViewMouse;
class CFormViewCustom;
class CFormViewMacro;

// The main window's one view: the tab control with the six editor pages, the document that they show and
// edit, the link to the keypad, and the hub that hands each editor command to the class that carries it
// out. It also keeps the settings that last between runs. The frame owns the language and pushes it down
// to the view, which passes it on to the pages.
class CR27View : public QWidget {
    Q_OBJECT
public:
    // The view owns the transport to the keypad (the HID devices of the machine, or the emulator) for its
    // whole life; backend must not be null.
    explicit CR27View(std::unique_ptr<HidBackend> backend, QWidget* parent = nullptr);

    // Builds the pages and attaches them to the document. Runs once, after the view has been placed in its
    // frame.
    void OnInitialUpdate();

    // The form's size; the view takes whatever room its frame gives it.
    QSize sizeHint() const override;

    // Relabels the tabs (keeping the selected one) and the pages in the language of `tag`.
    void ApplyLanguage(const QString& tag);
    const QString& LanguageTag() const { return languageTag; }

    // Whether an editor command may start now: not while a transfer runs, whose worker owns the link, nor
    // while a macro is recorded, whose keys are the macro's.
    bool IsIdle() const;
    bool TransferRunning() const { return deviceCommands.Busy(); }
    // A number field being typed in holds an edit that is not yet in the document; commands see it as
    // finished.
    void FinishPendingEdit();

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
    void OnEditUndo();
    void OnEditRedo();
    void OnExportSheet();
    void OnCompareWithKeypad();

    // Whether the window may close: never while a transfer runs; otherwise true when the configuration is
    // not modified, or the user saved it or chose to discard it.
    bool MayClose();
    // Before the configuration is replaced: true when nothing is modified, or the user saved or chose to
    // discard; false to keep everything as it is.
    bool SaveOrDiscardChanges();

    // What opens the connection check (the frame's, once it watches the keypad); the keypad commands lead
    // there when they find no keypad.
    void SetConnectionCheck(std::function<void()> check) { connectionCheck = std::move(check); }
    bool CanCheckConnection() const { return static_cast<bool>(connectionCheck); }
    void CheckConnection() {
        if (connectionCheck) {
            connectionCheck();
        }
    }

    // Says in the status bar how many keys Open or a download gave their FN copy; nothing for none.
    void NoteFnCopiesCompleted(std::size_t keys);
    // Shows the page (and on the macro page the macro) on which an edit was made.
    void ShowPlaceOf(const EditName& edit);

    EditorDocument& Document() { return document; }
    const EditorDocument& Document() const { return document; }
    // The document's file as the editor names it; empty while it has none.
    QString CurrentFilePath() const;
    // A file was opened or saved: it goes to the top of the recent files.
    void NoteFileUsed(const QString& path);

    EditorSettings& Settings() { return settings; }

    CTabViews* TabViews() const { return tabViews; }
    CHidDevice& Device() { return device; }
    // The link to the keypad, for a command that needs a device object of its own on it.
    HidBackend& Backend() { return *backend; }

    CFormViewDefault* defaultPage = nullptr;
    CFormViewFn1* fn1Page = nullptr;
    CFormViewFn2* fn2Page = nullptr;
    CFormViewMouse* mousePage = nullptr;
    CFormViewCustom* customPage = nullptr;
    CFormViewMacro* macroPage = nullptr;

Q_SIGNALS:
    void RecentFilesChanged();

private:
    // The pages outlive it, being children that the widget deletes last; their subscriptions end with them.
    EditorDocument document;
    CTabViews* tabViews;
    std::unique_ptr<HidBackend> backend;
    CHidDevice device;
    QString languageTag;
    EditorSettings settings;
    std::function<void()> connectionCheck;
    DeviceCommands deviceCommands{*this};
    KeytableCommands keytableCommands{*this};
    SeeAndCompareCommands seeAndCompareCommands{*this};
};

} // namespace r27
