#include "app/KeytableCommands.h"

#include "app/CR27View.h"
#include "app/EditorState.h"
#include "app/FileMessages.h"
#include "files/FileChange.h"
#include "files/KeytableFiles.h"
#include "model/DebugOutput.h"
#include "model/FileFingerprint.h"
#include "model/FnLayers.h"
#include "pages/CFormViewCustom.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QDir>
#include <QFileInfo>

namespace r27 {
namespace {

// The editor's file and the recent files are named absolutely, whatever folder the editor was started in.
QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

KeytableCommands::KeytableCommands(CR27View& view)
    : view(view), lastFolder(view.Settings().LastFolder(EditorSettings::Dialog::Keytable)) {}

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

CommandResult KeytableCommands::OpenFile(const QString& path, OpenAs as) {
    RememberFolderOf(path);
    FileFingerprint fingerprint;
    const KeytableReadResult read = ReadKeytableFile(LocalPath(path), &fingerprint);
    if (!read) {
        ShowFileError(text::OpenFileCaption, text::CannotOpenFile, path, read.problem);
        return CommandResult::NothingDone;
    }
    const EditorFileState asRead = EditorFileState::FromKeytable(*read.content);
    EditorFileState state = asRead;
    const std::size_t completed = CompleteFnCopies(state.configuration);
    ShowEditorState(view, state, ShowOrder::Open);
    const EditorFile file{Absolute(path), fingerprint};
    if (as == OpenAs::Start) {
        view.NoteConfigurationStarted(asRead, file);
    } else {
        view.NoteConfigurationReplaced(command::Open, asRead, file);
    }
    view.NoteFnCopiesCompleted(completed);
    view.NoteFileUsed(file.path);
    return CommandResult::Done;
}

bool KeytableCommands::ForgetIfMissing(const QString& path) {
    // A link that leads nowhere is missing too.
    if (QFileInfo::exists(path)) {
        return false;
    }
    ShowMessageBox(
        MessageBoxRequest{&view, LoadLangString(text::MenuRecentFiles, view.LanguageTag()),
                          LoadLangString(text::RecentFileMissing, view.LanguageTag()).arg(ShownPath(path)),
                          QMessageBox::Information, QMessageBox::Ok});
    view.Settings().RemoveRecentFile(path);
    Q_EMIT view.RecentFilesChanged();
    return true;
}

CommandResult KeytableCommands::Save() {
    // A copy: writing the file makes it the editor's file anew.
    const EditorFile file = view.CurrentFile();
    if (file.IsNone()) {
        return SaveAs();
    }
    // A file that is gone is written anew: nothing of anyone's is lost by that.
    if (CompareWithFile(LocalPath(file.path), file.fingerprint, MaxKeytableFileSize) == FileChange::Changed) {
        switch (AskAboutChangedFile(file.path)) {
        case QMessageBox::Yes:
            break;
        case QMessageBox::Save:
            return SaveAs();
        default:
            return CommandResult::NothingDone;
        }
    }
    return WriteTo(file.path);
}

CommandResult KeytableCommands::SaveAs() {
    const QString path = AskForFile(FileDialogMode::Save);
    if (path.isEmpty()) {
        return CommandResult::NothingDone;
    }
    // Whatever else lies there (a folder, a device) is no file to replace; the writer refuses it with the
    // reason.
    if (QFileInfo(path).isFile() && !ConfirmReplace(path)) {
        return CommandResult::NothingDone;
    }
    return WriteTo(path);
}

CommandResult KeytableCommands::WriteTo(const QString& path) {
    for (const QString& fieldText : view.customPage->CustomByteTexts()) {
        DebugOutput(fieldText.toStdString() + "\n");
    }
    EditorFileState state = CaptureEditorState(view);
    const KeytableData data = state.BuildKeytable();
    FileProblem problem;
    if (!WriteKeytableFile(LocalPath(path), data, &problem).empty()) {
        ShowFileError(text::SaveFileCaption, text::CannotSaveFile, path, problem);
        return CommandResult::NothingDone;
    }
    view.NoteConfigurationKept();
    view.SetCurrentFile(EditorFile{Absolute(path), FingerprintOf(SerializeKeytable(data))});
    view.NoteFileUsed(view.CurrentFile().path);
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
    const QString folder = FolderToRemember(path, lastFolder);
    if (folder != lastFolder) {
        lastFolder = folder;
        view.Settings().SetLastFolder(EditorSettings::Dialog::Keytable, folder);
    }
}

bool KeytableCommands::ConfirmReplace(const QString& path) {
    return ConfirmReplaceFile(&view, view.LanguageTag(), text::SaveFileCaption, path);
}

QMessageBox::StandardButton KeytableCommands::AskAboutChangedFile(const QString& path) {
    const auto text = [this](int id) {
        return LoadLangString(static_cast<std::uint16_t>(id), view.LanguageTag());
    };
    return ShowMessageBox(
        MessageBoxRequest{.owner = &view,
                          .caption = text(text::SaveFileCaption),
                          .text = text(text::FileChangedOnDisk).arg(ShownPath(path)),
                          .icon = QMessageBox::Warning,
                          .buttons = QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel,
                          .buttonTexts = {{QMessageBox::Yes, text(text::ButtonReplace)},
                                          {QMessageBox::Save, text(command::SaveAs)},
                                          {QMessageBox::Cancel, text(text::ButtonCancel)}}});
}

void KeytableCommands::ShowFileError(int captionId, int textId, const QString& path,
                                     const FileProblem& problem) {
    r27::ShowFileError(&view, view.LanguageTag(), captionId, textId, path, problem);
}

} // namespace r27
