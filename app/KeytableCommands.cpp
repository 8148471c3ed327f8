#include "app/KeytableCommands.h"

#include "app/CR27View.h"
#include "app/EditorState.h"
#include "app/FileMessages.h"
#include "model/DebugOutput.h"
#include "model/KeytableFile.h"
#include "pages/CFormViewCustom.h"
#include "uibase/ResourceIds.h"

#include <QFileInfo>

namespace r27 {

KeytableCommands::KeytableCommands(CR27View& view) : view(view) {}

CommandResult KeytableCommands::New(NewConfirmation confirmation) {
    if (confirmation == NewConfirmation::Ask &&
        ShowLangMessageBox(&view, view.LanguageTag(), text::NewProjectCaption, text::NewProjectQuestion,
                           QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        return CommandResult::NothingDone;
    }
    ShowFreshEditorState(view);
    view.NoteConfigurationReplaced(command::New);
    return CommandResult::Done;
}

CommandResult KeytableCommands::Open() {
    const QString path = AskForFile(FileDialogMode::Open);
    return path.isEmpty() ? CommandResult::NothingDone : OpenFile(path);
}

CommandResult KeytableCommands::OpenFile(const QString& path) {
    RememberFolderOf(path);
    const KeytableReadResult read = ReadKeytableFile(LocalPath(path));
    if (!read) {
        ShowFileError(text::OpenFileCaption, text::CannotOpenFile, path, read.problem);
        return CommandResult::NothingDone;
    }
    // A short custom-byte or pointing-device line leaves the values it does not reach as the pages show
    // them, so the file lands on what the editor holds now.
    EditorFileState state = CaptureEditorState(view);
    state.Apply(*read.content);
    ShowEditorState(view, state, ShowOrder::Open);
    view.NoteConfigurationReplaced(command::Open);
    return CommandResult::Done;
}

CommandResult KeytableCommands::Save() {
    const QString path = AskForFile(FileDialogMode::Save);
    if (path.isEmpty()) {
        return CommandResult::NothingDone;
    }
    // Whatever else lies there (a folder, a device) is no file to replace; the writer refuses it with the
    // reason.
    if (QFileInfo(path).isFile() && !ConfirmReplace(path)) {
        return CommandResult::NothingDone;
    }
    for (const QString& fieldText : view.customPage->CustomByteTexts()) {
        DebugOutput(fieldText.toStdString() + "\n");
    }
    EditorFileState state = CaptureEditorState(view);
    FileProblem problem;
    if (!WriteKeytableFile(LocalPath(path), state.BuildKeytable(), &problem).empty()) {
        ShowFileError(text::SaveFileCaption, text::CannotSaveFile, path, problem);
        return CommandResult::NothingDone;
    }
    view.NoteConfigurationKept();
    return CommandResult::Done;
}

QString KeytableCommands::AskForFile(FileDialogMode mode) {
    const QString path = AskForKeytableFile(&view, mode, lastFolder);
    if (!path.isEmpty()) {
        RememberFolderOf(path);
    }
    return path;
}

void KeytableCommands::RememberFolderOf(const QString& path) {
    lastFolder = FolderToRemember(path, lastFolder);
}

bool KeytableCommands::ConfirmReplace(const QString& path) {
    return ConfirmReplaceFile(&view, view.LanguageTag(), text::SaveFileCaption, path);
}

void KeytableCommands::ShowFileError(int captionId, int textId, const QString& path,
                                     const FileProblem& problem) {
    r27::ShowFileError(&view, view.LanguageTag(), captionId, textId, path, problem);
}

} // namespace r27
