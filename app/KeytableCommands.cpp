/*
 * Carries out the editor's keytable file commands for a CR27View, reading and writing through the
 * keytable file functions and reporting through the shared file messages. Opening stores the
 * file's fingerprint with the document. Save compares the disk against it to notice changes made
 * by other programs, and WriteTo stores a fresh one after each write. Every chosen or opened path
 * updates lastFolder, which reaches the settings only when it changes. Successful opens and saves
 * keep the absolute, cleaned path and report it to the view as used.
 */
#include "app/KeytableCommands.h"

#include "app/CR27View.h"
#include "app/FileMessages.h"
#include "files/FileChange.h"
#include "files/KeytableFiles.h"
#include "model/DebugOutput.h"
#include "model/FileFingerprint.h"
#include "pages/CFormViewMacro.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QDir>
#include <QFileInfo>

namespace r27 {
namespace {

// The editor's file and the recent files are named absolutely, whatever folder the editor was started in.
QString Absolute(const QString& path) {
    // E.g. a relative "../x.kt" taken from the folder /a/b becomes /a/x.kt.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

KeytableCommands::KeytableCommands(CR27View& view)
    : view(view), lastFolder(view.Settings().LastFolder(EditorSettings::Dialog::Keytable)) {}

CommandResult KeytableCommands::New(NewConfirmation confirmation) {
    // With Ask, any answer but Ok leaves the document as it is.
    if (confirmation == NewConfirmation::Ask &&
        ShowLangMessageBox(&view, view.LanguageTag(), text::NewProjectCaption, text::NewProjectQuestion,
                           QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                           QMessageBox::Cancel) != QMessageBox::Ok) {
        return CommandResult::NothingDone;
    }
    view.Document().New();
    // The pages start over as at a fresh start.
    view.macroPage->ResetMacroPage();
    return CommandResult::Done;
}

CommandResult KeytableCommands::Open() {
    const QString path = AskForFile(FileDialogMode::Open);
    return path.isEmpty() ? CommandResult::NothingDone : OpenFile(path);
}

CommandResult KeytableCommands::OpenFile(const QString& path, OpenAs as) {
    // The folder is remembered before reading, so it moves even when the file then cannot be read.
    RememberFolderOf(path);
    FileFingerprint fingerprint;
    // The fingerprint of what was read goes into the document, for Save to compare the disk
    // against later.
    const KeytableReadResult read = ReadKeytableFile(LocalPath(path), &fingerprint);
    if (!read) {
        ShowFileError(text::OpenFileCaption, text::CannotOpenFile, path, read.problem);
        return CommandResult::NothingDone;
    }
    const EditorFileState asRead = EditorFileState::FromKeytable(*read.content);
    const QString absolute = Absolute(path);
    const DocumentFile file{LocalPath(absolute), fingerprint};
    // Start and Open take the same state and file; the count they return is passed on to the view.
    const std::size_t completed =
        as == OpenAs::Start ? view.Document().Start(asRead, file) : view.Document().Open(asRead, file);
    view.NoteFnCopiesCompleted(completed);
    view.NoteFileUsed(absolute);
    return CommandResult::Done;
}

bool KeytableCommands::ForgetIfMissing(const QString& path) {
    // A link that leads nowhere is missing too.
    if (QFileInfo::exists(path)) {
        return false;
    }
    ShowMessageBox(
        MessageBoxRequest{&view, WithoutMnemonic(LoadLangString(text::MenuRecentFiles, view.LanguageTag())),
                          LoadLangString(text::RecentFileMissing, view.LanguageTag()).arg(ShownPath(path)),
                          QMessageBox::Information, QMessageBox::Ok});
    // Forgetting also reaches the settings, and the signal lets whatever shows the recent files
    // rebuild them.
    view.Settings().RemoveRecentFile(path);
    Q_EMIT view.RecentFilesChanged();
    return true;
}

CommandResult KeytableCommands::Save() {
    // A copy: writing the file makes it the editor's file anew.
    const DocumentFile file = view.Document().File();
    if (file.IsNone()) {
        return SaveAs();
    }
    const QString path = QtPath(file.path);
    // A file that is gone is written anew: nothing of anyone's is lost by that.
    if (CompareWithFile(file.path, file.fingerprint, MaxKeytableFileSize) == FileChange::Changed) {
        switch (AskAboutChangedFile(path)) {
        case QMessageBox::Yes:
            break;
        case QMessageBox::Save:
            return SaveAs();
        default:
            return CommandResult::NothingDone;
        }
    }
    return WriteTo(path);
}

CommandResult KeytableCommands::SaveAs() {
    // The dialog proposes the editor's file; a name whose file the user would not replace is asked for
    // again, from that name.
    QString proposed = QtPath(view.Document().File().path);
    for (;;) {
        const QString path = AskForFile(FileDialogMode::Save, proposed);
        if (path.isEmpty()) {
            return CommandResult::NothingDone;
        }
        // Whatever else lies there (a folder, a device) is no file to replace; the writer refuses it with
        // the reason.
        if (!QFileInfo(path).isFile() || ConfirmReplace(path)) {
            return WriteTo(path);
        }
        proposed = path;
    }
}

CommandResult KeytableCommands::WriteTo(const QString& path) {
    EditorFileState state = view.Document().State();
    const KeytableData data = state.BuildKeytable();
    // Each custom byte goes to the debug output as two upper-case hexadecimal digits on its own
    // line, e.g. 10 as 0A.
    for (const std::uint8_t byte : data.customBytes) {
        DebugOutput(QStringLiteral("%1\n").arg(byte, 2, 16, QLatin1Char('0')).toUpper().toStdString());
    }
    FileProblem problem;
    // A non-empty result means the write failed; the document then keeps its old file and
    // fingerprint.
    if (!WriteKeytableFile(LocalPath(path), data, &problem).empty()) {
        ShowFileError(text::SaveFileCaption, text::CannotSaveFile, path, problem);
        return CommandResult::NothingDone;
    }
    const QString absolute = Absolute(path);
    // The new fingerprint is taken from the serialized data, not read back from the disk, and the
    // saved path becomes the editor's file.
    view.Document().NoteSaved(DocumentFile{LocalPath(absolute), FingerprintOf(SerializeKeytable(data))});
    view.NoteFileUsed(absolute);
    return CommandResult::Done;
}

QString KeytableCommands::AskForFile(FileDialogMode mode, const QString& proposed) {
    const QString path = AskForKeytableFile(&view, mode, lastFolder, proposed);
    if (!path.isEmpty()) {
        RememberFolderOf(path);
    }
    return path;
}

void KeytableCommands::RememberFolderOf(const QString& path) {
    const QString folder = FolderToRemember(path, lastFolder);
    // The settings are written only when the folder actually changes.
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
    // Yes and Save are relabelled Replace and Save As. Cancel is the default, so Enter leaves the
    // file alone.
    return ShowMessageBox(
        MessageBoxRequest{.owner = &view,
                          .caption = text(text::SaveFileCaption),
                          .text = text(text::FileChangedOnDisk).arg(ShownPath(path)),
                          .icon = QMessageBox::Warning,
                          .buttons = QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel,
                          .buttonTexts = {{QMessageBox::Yes, text(text::ButtonReplace)},
                                          {QMessageBox::Save, text(command::SaveAs)},
                                          {QMessageBox::Cancel, text(text::ButtonCancel)}},
                          .defaultButton = QMessageBox::Cancel});
}

void KeytableCommands::ShowFileError(int captionId, int textId, const QString& path,
                                     const FileProblem& problem) {
    r27::ShowFileError(&view, view.LanguageTag(), captionId, textId, path, problem);
}

} // namespace r27
