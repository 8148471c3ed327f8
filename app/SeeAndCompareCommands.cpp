/*
 * Carries out the sheet export and the comparison for a CR27View. Export asks for a file and keeps
 * the sheet dialog's last folder in the settings. It then checks that the path names a sheet
 * format and asks before replacing a regular file. Only then does it lay out and write the sheet.
 * The comparison lists the differences in a modal CompareDialog.
 */
#include "app/SeeAndCompareCommands.h"

#include "app/CR27View.h"
#include "app/CompareDialog.h"
#include "app/FileMessages.h"
#include "model/ConfigurationDiff.h"
#include "sheet/KeymapSheet.h"
#include "sheet/SheetOutput.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/ResourceIds.h"

#include <QFileInfo>
#include <QStringList>

namespace r27 {
namespace {

const QString SheetFileFilter = QStringLiteral("PDF (*.pdf);;PNG (*.png)");
const QString SheetFileSuffix = QStringLiteral("pdf");

} // namespace

SeeAndCompareCommands::SeeAndCompareCommands(CR27View& view)
    : view(view), lastFolder(view.Settings().LastFolder(EditorSettings::Dialog::Sheet)) {}

void SeeAndCompareCommands::ExportSheet(const EditorFileState& state) {
    const QString path = AskForFile(
        FileDialogRequest{&view, FileDialogMode::Save, SheetFileFilter, SheetFileSuffix, lastFolder});
    if (path.isEmpty()) {
        return;
    }
    // The folder is kept even when the chosen name then turns out to have no sheet format.
    if (const QString folder = FolderToRemember(path, lastFolder); folder != lastFolder) {
        lastFolder = folder;
        view.Settings().SetLastFolder(EditorSettings::Dialog::Sheet, folder);
    }
    // A name without a known format only tells the user the formats; nothing is written.
    if (!SheetFormatForPath(LocalPath(path))) {
        Message(text::SheetFormats, text::ExportSheetCaption, QMessageBox::Information);
        return;
    }
    // Whatever else lies there (a folder, a device) is no file to replace; the writer refuses it with the
    // reason.
    if (QFileInfo(path).isFile() &&
        !ConfirmReplaceFile(&view, view.LanguageTag(), text::ExportSheetCaption, path)) {
        return;
    }
    // The sheet names the editor's file as r27ctl names the file it is given.
    const DocumentFile& file = view.Document().File();
    const QString source =
        file.IsNone() ? LoadLangString(text::Untitled, view.LanguageTag()) : SheetSourceName(file.path);
    const KeymapSheet sheet = LayOutKeymapSheet(state, TextLanguageOf(view.LanguageTag()), source);
    FileProblem problem;
    // A non-empty result means the write failed; the reason goes into the error message.
    if (!WriteKeymapSheet(LocalPath(path), sheet, &problem).empty()) {
        ShowFileError(&view, view.LanguageTag(), text::ExportSheetCaption, text::CannotSaveFile, path,
                      problem);
    }
}

void SeeAndCompareCommands::ShowComparison(const EditorFileState& editor, const EditorFileState& keypad) {
    const auto differences = CompareConfigurations(editor, keypad, TextLanguageOf(view.LanguageTag()));
    // An empty list gives a message instead of an empty dialog.
    if (differences.empty()) {
        Message(text::NoDifferences, text::CompareCaption, QMessageBox::Information);
        return;
    }
    QStringList lines;
    for (const ConfigurationDifference& difference : differences) {
        // Each difference becomes one line of the dialog, in the order CompareConfigurations gave
        // them.
        lines << QString::fromStdString(difference.Line());
    }
    CompareDialog dialog(lines, &view);
    dialog.exec();
}

void SeeAndCompareCommands::Message(int textId, int captionId, QMessageBox::Icon icon) {
    // Note the order of the arguments: text before caption here, caption before text in
    // ShowLangMessageBox.
    ShowLangMessageBox(&view, view.LanguageTag(), captionId, textId, icon);
}

} // namespace r27
