/*
 * Builds the editor's view and routes the menu's commands. The constructor fits the tab control
 * into the form's margins, and OnInitialUpdate creates the tabs and attaches each page to the one
 * document. ApplyLanguage relabels tabs and pages, so it must come after OnInitialUpdate; until
 * then the page pointers are null. Commands that replace the configuration check IsIdle, finish a
 * number field being typed in, then ask SaveOrDiscardChanges, so the typed value counts as a
 * change in that question. File work goes to keytableCommands and keypad work to deviceCommands,
 * and undo and redo bring the page of the edit into view.
 */
#include "app/CR27View.h"

#include "app/CTabViews.h"
#include "app/FileMessages.h"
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
#include "uibase/Readable.h"
#include "uibase/ResourceIds.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstdint>

namespace r27 {
namespace {

// The form the view is laid out on, and its tab control, in dialog units.
constexpr int FormWidth = 296;
constexpr int FormHeight = 360;
// TabsX + TabsWidth = 288 leaves 8 units to the right of the tabs in the 296-unit form, and TabsY
// + TabsHeight = 345 leaves 15 below them.
constexpr int TabsX = 10;
constexpr int TabsY = 11;
constexpr int TabsWidth = 278;
constexpr int TabsHeight = 334;

} // namespace

// device is built on *backend. This works only because backend is declared before device in the
// class: members start in declaration order, whatever this list says.
CR27View::CR27View(std::unique_ptr<HidBackend> hidBackend, QWidget* parent)
    : QWidget(parent), tabViews(new CTabViews(this)), backend(std::move(hidBackend)), device(*backend) {
    SetControlId(tabViews, control::TabControl);
    // The tab control keeps the form's margins around it, and takes whatever room the window gives.
    const QRect inside = DialogUnitsToPixels(font(), TabsX, TabsY, TabsWidth, TabsHeight);
    const QSize form = DialogUnitsToPixels(font(), FormWidth, FormHeight);
    auto* layout = new QVBoxLayout(this);
    // QRect::right() is left + width - 1, hence the extra 1. A rect at x 20 with width 556 has
    // right() 575, and in a 616-pixel form the right margin is 616 - 575 - 1 = 40.
    layout->setContentsMargins(inside.left(), inside.top(), form.width() - inside.right() - 1,
                               form.height() - inside.bottom() - 1);
    layout->addWidget(tabViews);
}

QSize CR27View::sizeHint() const {
    return DialogUnitsToPixels(font(), FormWidth, FormHeight);
}

void CR27View::OnInitialUpdate() {
    // The tabs get numbers as text only so that they exist before InitPages, which places the
    // pages below the first tab's rect; ApplyLanguage gives them their real labels.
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

    defaultPage->Attach(document);
    fn1Page->Attach(document);
    fn2Page->Attach(document);
    macroPage->Attach(document);
    mousePage->Attach(document);
    customPage->Attach(document);
}

void CR27View::ApplyLanguage(const QString& tag) {
    languageTag = tag;
    UseQtTranslationFor(tag);
    QTabBar* tabs = tabViews->TabBar();
    {
        // The selected index is saved and restored around the relabel. Tab i reads string FirstTab
        // + i, so the third tab takes FirstTab + 2.
        const int selected = tabs->currentIndex();
        const QSignalBlocker blocker(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, LoadLangString(static_cast<std::uint16_t>(text::FirstTab + i), tag));
        }
        tabs->setCurrentIndex(selected);
    }
    mousePage->ApplyLanguage();
    customPage->ApplyLanguage();
    macroPage->ApplyLanguage();
    defaultPage->ApplyLanguage();
    fn1Page->ApplyLanguage();
    fn2Page->ApplyLanguage();
}

bool CR27View::IsIdle() const {
    return !deviceCommands.Busy() && (macroPage == nullptr || !macroPage->IsRecording());
}

void CR27View::FinishPendingEdit() {
    auto* field = qobject_cast<CHexEdit*>(QApplication::focusWidget());
    // Only a hex field inside this view is finished; focus in another window, or on a field of
    // another kind, leaves nothing to do.
    if (field != nullptr && isAncestorOf(field)) {
        field->FinishEditing();
    }
}

void CR27View::OnFileNew() {
    // Read before the question, because saving clears the modified flag. When there were changes,
    // the user has already agreed; otherwise New asks on its own.
    const bool modified = document.IsModified();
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
    if (!IsIdle()) {
        return CommandResult::NothingDone;
    }
    FinishPendingEdit();
    if (!SaveOrDiscardChanges()) {
        return CommandResult::NothingDone;
    }
    return keytableCommands.OpenFile(path);
}

CommandResult CR27View::OpenStartupFile(const QString& path) {
    // Any undo or redo step, a change, a transfer or a recording falls back to the full Open path,
    // which refuses while busy and asks about changes.
    if (!IsIdle() || document.CanUndo() || document.CanRedo() || document.IsModified()) {
        return OpenKeytableFile(path);
    }
    return keytableCommands.OpenFile(path, OpenAs::Start);
}

CommandResult CR27View::OpenRecentFile(const QString& path) {
    if (!IsIdle()) {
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

void CR27View::OnExportSheet() {
    seeAndCompareCommands.ExportSheet(document.State());
}

void CR27View::OnCompareWithKeypad() {
    if (const auto keypad = deviceCommands.ReadAside(command::CompareWithKeypad)) {
        seeAndCompareCommands.ShowComparison(document.State(), *keypad);
    }
}

void CR27View::OnEditUndo() {
    // An empty result means there was nothing to undo, and the shown page stays.
    if (const std::optional<EditName> undone = document.Undo()) {
        ShowPlaceOf(*undone);
    }
}

void CR27View::OnEditRedo() {
    if (const std::optional<EditName> redone = document.Redo()) {
        ShowPlaceOf(*redone);
    }
}

bool CR27View::MayClose() {
    // The worker owns the keypad until the transfer has ended.
    if (deviceCommands.Busy()) {
        return false;
    }
    FinishPendingEdit();
    return SaveOrDiscardChanges();
}

QString CR27View::CurrentFilePath() const {
    return QtPath(document.File().path);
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
    // One key takes the singular text; three keys fill the plural text's %1 with 3.
    const QString text = keys == 1 ? LoadLangString(text::FnCopyCompleted, languageTag)
                                   : LoadLangString(text::FnCopiesCompleted, languageTag).arg(keys);
    ShowPassingMessage(frame, text);
}

void CR27View::ShowPlaceOf(const EditName& edit) {
    const int tab = TabOfEdit(edit);
    // A tab index outside 0 to 5, such as -1, leaves the selected tab as it is; a negative macro
    // number leaves the macro page's selection alone.
    if (tab >= 0 && tab < CTabViews::PageCount) {
        tabViews->TabBar()->setCurrentIndex(tab);
    }
    if (edit.macro >= 0) {
        macroPage->ShowMacroNumber(std::size_t(edit.macro));
    }
}

bool CR27View::SaveOrDiscardChanges() {
    if (!document.IsModified()) {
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
                                          {QMessageBox::Cancel, text(text::ButtonCancel)}},
                          .defaultButton = QMessageBox::Save});
    // Save counts only when it reports Done, so a cancelled save dialog or a failed write answers
    // false and keeps the edits. Any other answer, Cancel included, also returns false.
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

} // namespace r27
