#include "app/CR27View.h"

#include "app/CMainFrame.h"
#include "app/CTabViews.h"
#include "app/EditorState.h"
#include "app/StepNames.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/QtTranslation.h"
#include "uibase/ResourceIds.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>

#include <array>
#include <cstdint>

namespace r27 {
namespace {

struct CommandEntry {
    int id;
    void (CR27View::*handler)();
};

constexpr std::array<CommandEntry, 15> CommandTable{{
    {command::New, &CR27View::OnFileNew},
    {command::Open, &CR27View::OnFileOpen},
    {command::Save, &CR27View::OnFileSave},
    {command::SaveAs, &CR27View::OnFileSaveAs},
    {command::ClearRecentFiles, &CR27View::OnClearRecentFiles},
    {command::Upload, &CR27View::OnUpload},
    {command::Download, &CR27View::OnDownload},
    {command::Erase, &CR27View::OnErase},
    {command::DeviceInfo, &CR27View::OnDeviceInfo},
    {command::LanguageGerman, &CR27View::OnLanguageGerman},
    {command::LanguageEnglish, &CR27View::OnLanguageEnglish},
    {command::ExportSheet, &CR27View::OnExportSheet},
    {command::CompareWithKeypad, &CR27View::OnCompareWithKeypad},
    {command::Undo, &CR27View::OnEditUndo},
    {command::Redo, &CR27View::OnEditRedo},
}};

// The form the view is laid out on, and its tab control, in dialog units.
constexpr int FormWidth = 296;
constexpr int FormHeight = 360;

} // namespace

CR27View::CR27View(std::unique_ptr<HidBackend> hidBackend, QWidget* parent)
    : QWidget(parent), tabViews(new CTabViews(this)), backend(std::move(hidBackend)), device(*backend) {
    SetControlId(tabViews, control::TabControl);
    setFixedSize(DialogUnitsToPixels(font(), FormWidth, FormHeight));
    PlaceInDialogUnits(tabViews, 10, 11, 278, 334);
}

void CR27View::OnInitialUpdate() {
    QTabBar* tabs = tabViews->TabBar();
    for (int i = 0; i < CTabViews::PageCount; ++i) {
        tabs->addTab(QString::number(i));
    }
    tabViews->InitPages();
    tabs->setCurrentIndex(0);

    defaultPage = tabViews->defaultPage;
    fn1Page = tabViews->fn1Page;
    fn2Page = tabViews->fn2Page;
    mousePage = tabViews->mousePage;
    customPage = tabViews->customPage;
    macroPage = tabViews->macroPage;

    defaultPage->device = &configuration;
    fn1Page->device = &configuration;
    fn2Page->device = &configuration;
    macroPage->device = &configuration;
    mousePage->device = &device;
    customPage->device = &device;
    defaultPage->fn1Page = fn1Page;
    defaultPage->fn2Page = fn2Page;

    mousePage->LoadDefaults();
    customPage->LoadDefaults();
    SetLanguage(GermanTag);

    for (KeyLayerPage* page : std::initializer_list<KeyLayerPage*>{defaultPage, fn1Page, fn2Page}) {
        connect(page, &KeyLayerPage::Edited, &history, &EditHistory::NoteEdit);
    }
    connect(macroPage, &CFormViewMacro::Edited, &history, &EditHistory::NoteEdit);
    connect(mousePage, &CFormViewMouse::Edited, &history, &EditHistory::NoteEdit);
    connect(customPage, &CFormViewCustom::Edited, &history, &EditHistory::NoteEdit);
    history.Start();
}

void CR27View::SetLanguage(const QString& tag) {
    UseQtTranslationFor(tag);
    QTabBar* tabs = tabViews->TabBar();
    selectedTabBeforeRelabel = tabs->currentIndex();
    {
        const QSignalBlocker blocker(tabs);
        while (tabs->count() > 0) {
            tabs->removeTab(0);
        }
        for (int i = 0; i < CTabViews::PageCount; ++i) {
            tabs->addTab(LoadLangString(static_cast<std::uint16_t>(text::FirstTab + i), tag));
        }
        tabs->setCurrentIndex(selectedTabBeforeRelabel);
    }
    if (auto* frame = qobject_cast<CMainFrame*>(window())) {
        frame->SetLanguage(tag);
    }
    mousePage->ApplyLanguage();
    customPage->ApplyLanguage();
    macroPage->ApplyLanguage();
    defaultPage->ApplyLanguage();
    fn1Page->ApplyLanguage();
    fn2Page->ApplyLanguage();
    languageTag = tag;
}

bool CR27View::OnCommand(int id) {
    for (const CommandEntry& entry : CommandTable) {
        if (entry.id == id) {
            // Finishing an edit captures the configuration, which a running transfer's worker owns; and the
            // finished edit may be the step that Undo is to take.
            if (!deviceCommands.Busy()) {
                FinishPendingEdit();
            }
            if (IsCommandEnabled(id)) {
                (this->*entry.handler)();
            }
            return true;
        }
    }
    return false;
}

bool CR27View::IsCommandEnabled(int id) const {
    // While a transfer runs, its worker owns the device object that every command works on; while a macro
    // is recorded, the keys are the macro's and nothing else may change the configuration.
    if (deviceCommands.Busy() || (macroPage != nullptr && macroPage->IsRecording())) {
        return false;
    }
    switch (id) {
    case command::New:
        return enableNew;
    case command::Open:
        return enableOpen;
    case command::Save:
    case command::SaveAs:
        return enableSave;
    case command::Upload:
        return enableUpload;
    case command::Download:
        return enableDownload;
    case command::Erase:
        return enableErase;
    case command::DeviceInfo:
        return enableDeviceInfo;
    case command::LanguageGerman:
    case command::LanguageEnglish:
    case command::ExportSheet:
    case command::CompareWithKeypad:
    case command::ClearRecentFiles:
        return true;
    case command::Undo:
        return history.CanUndo();
    case command::Redo:
        return history.CanRedo();
    default:
        return false;
    }
}

void CR27View::OnFileNew() {
    const bool modified = history.IsModified();
    if (!SaveOrDiscardChanges()) {
        return;
    }
    // Whoever has just answered the question about the changes has said that New is meant.
    keytableCommands.New(modified ? NewConfirmation::Given : NewConfirmation::Ask);
}

void CR27View::OnFileOpen() {
    if (SaveOrDiscardChanges()) {
        keytableCommands.Open();
    }
}

CommandResult CR27View::OpenKeytableFile(const QString& path) {
    if (deviceCommands.Busy()) {
        return CommandResult::NothingDone;
    }
    FinishPendingEdit();
    if (!SaveOrDiscardChanges()) {
        return CommandResult::NothingDone;
    }
    return keytableCommands.OpenFile(path);
}

CommandResult CR27View::OpenStartupFile(const QString& path) {
    if (deviceCommands.Busy() || history.CanUndo() || history.CanRedo() || history.IsModified()) {
        return OpenKeytableFile(path);
    }
    return keytableCommands.OpenFile(path, OpenAs::Start);
}

CommandResult CR27View::OpenRecentFile(const QString& path) {
    if (deviceCommands.Busy()) {
        return CommandResult::NothingDone;
    }
    FinishPendingEdit();
    // Before the question about unsaved changes: a file that is gone is nothing to save them for.
    if (keytableCommands.ForgetIfMissing(path) || !SaveOrDiscardChanges()) {
        return CommandResult::NothingDone;
    }
    return keytableCommands.OpenFile(path);
}

void CR27View::OnFileSave() {
    keytableCommands.Save();
}

void CR27View::OnFileSaveAs() {
    keytableCommands.SaveAs();
}

void CR27View::OnClearRecentFiles() {
    settings.ClearRecentFiles();
    Q_EMIT RecentFilesChanged();
}

void CR27View::OnUpload() {
    deviceCommands.Upload();
}

void CR27View::OnDownload() {
    deviceCommands.Download();
}

void CR27View::OnErase() {
    deviceCommands.Erase();
}

void CR27View::OnDeviceInfo() {
    deviceCommands.ShowInformation();
}

// Both look at the configuration as one whole, as Save would write it.
void CR27View::OnExportSheet() {
    seeAndCompareCommands.ExportSheet(CaptureEditorState(*this));
}

void CR27View::OnCompareWithKeypad() {
    const EditorFileState editor = CaptureEditorState(*this);
    if (const auto keypad = deviceCommands.ReadAside(command::CompareWithKeypad)) {
        seeAndCompareCommands.ShowComparison(editor, *keypad);
    }
}

void CR27View::OnLanguageGerman() {
    SwitchLanguage(GermanTag);
}

void CR27View::OnLanguageEnglish() {
    SwitchLanguage(EnglishTag);
}

void CR27View::OnEditUndo() {
    history.Undo();
}

void CR27View::OnEditRedo() {
    history.Redo();
}

bool CR27View::MayClose() {
    // The worker owns the keypad and the configuration until the transfer has ended.
    if (deviceCommands.Busy()) {
        return false;
    }
    FinishPendingEdit();
    return SaveOrDiscardChanges();
}

void CR27View::NoteConfigurationReplaced(int commandId, const std::optional<EditorFileState>& source,
                                         const EditorFile& file, bool complete) {
    history.NoteReplaced(commandId, source, StepFiles{currentFile, file}, complete);
    SetCurrentFile(file);
}

void CR27View::NoteConfigurationStarted(const EditorFileState& source, const EditorFile& file) {
    history.Start(source);
    SetCurrentFile(file);
}

void CR27View::SetCurrentFile(const EditorFile& file) {
    if (file == currentFile) {
        return;
    }
    currentFile = file;
    Q_EMIT CurrentFileChanged();
}

void CR27View::NoteFileUsed(const QString& path) {
    settings.AddRecentFile(path);
    Q_EMIT RecentFilesChanged();
}

void CR27View::NoteFnCopiesCompleted(std::size_t keys) {
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (keys == 0 || frame == nullptr) {
        return;
    }
    const QString text = keys == 1 ? LoadLangString(text::FnCopyCompleted, languageTag)
                                   : LoadLangString(text::FnCopiesCompleted, languageTag).arg(keys);
    frame->statusBar()->showMessage(text);
}

void CR27View::NoteConfigurationKept() {
    history.NoteKept();
}

void CR27View::NoteConfigurationUploaded() {
    history.NoteUploaded();
}

void CR27View::ShowPlaceOf(const PageEdit& edit) {
    const int tab = TabOfEdit(edit);
    if (tab >= 0 && tab < CTabViews::PageCount) {
        tabViews->TabBar()->setCurrentIndex(tab);
    }
    if (edit.macro >= 0) {
        macroPage->ShowMacroNumber(std::size_t(edit.macro));
    }
}

void CR27View::FinishPendingEdit() {
    auto* field = qobject_cast<CHexEdit*>(QApplication::focusWidget());
    if (field != nullptr && isAncestorOf(field)) {
        field->FinishEditing();
    }
}

bool CR27View::SaveOrDiscardChanges() {
    if (!history.IsModified()) {
        return true;
    }
    const auto text = [this](int id) { return LoadLangString(static_cast<std::uint16_t>(id), languageTag); };
    const QMessageBox::StandardButton answer = ShowMessageBox(
        MessageBoxRequest{.owner = this,
                          .caption = text(text::SaveChangesCaption),
                          .text = text(text::SaveChangesQuestion),
                          .icon = QMessageBox::Warning,
                          .buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                          .buttonTexts = {{QMessageBox::Save, text(text::ButtonSave)},
                                          {QMessageBox::Discard, text(text::ButtonDiscard)},
                                          {QMessageBox::Cancel, text(text::ButtonCancel)}}});
    switch (answer) {
    case QMessageBox::Save:
        // Through Save as the user knows it: to the editor's file, or through the dialog when there is
        // none; and a file that cannot be written keeps the edits here.
        return keytableCommands.Save() == CommandResult::Done;
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void CR27View::SwitchLanguage(const QString& tag) {
    SetLanguage(tag);
    if (auto* frame = qobject_cast<CMainFrame*>(window())) {
        frame->SetLanguage(tag);
    }
    settings.SetLanguage(tag);
}

} // namespace r27
