#pragma once

#include "app/CommandResult.h"
#include "model/FileProblem.h"
#include "uibase/Prompts.h"

#include <QString>

namespace r27 {

class CR27View;

enum class NewConfirmation {
    // New asks its own question first.
    Ask,
    // The user has already said yes, answering the question about unsaved changes.
    Given,
};

enum class OpenAs {
    // A step of the history, as Open is.
    Step,
    // Where the history starts: the file given on the command line.
    Start,
};

// The keytable file commands of the editor view, New, Open, Save and Save As, each from its question or
// dialog to its last message, and the opening of a file named elsewhere (the command line, a drop on the
// window, the recent files). They replace or save the configuration only as a whole, as commands on the
// document; a file that cannot be read or written changes nothing and tells the user why. Their
// message boxes belong to the view and speak its language. Open and Save As make the file the editor's
// file, which Save writes without a dialog, and put it on the recent files. The open and save dialogs
// start in the folder used last, which the settings keep between runs. Each command that has replaced or
// saved the configuration tells the view so.
class KeytableCommands {
public:
    explicit KeytableCommands(CR27View& view);

    CommandResult New(NewConfirmation confirmation = NewConfirmation::Ask);
    CommandResult Open();
    // To the editor's file, without a dialog; asks first when another program has changed the file since
    // it was opened or saved. Without a file it is Save As.
    CommandResult Save();
    // To a file chosen in the dialog, asking before an existing file is replaced.
    CommandResult SaveAs();
    // Open without the dialog.
    CommandResult OpenFile(const QString& path, OpenAs as = OpenAs::Step);
    // True, after saying so and taking it off the recent files, when nothing is at `path` any more.
    bool ForgetIfMissing(const QString& path);

    // The folder the next file dialog starts in; empty until a file was chosen or opened.
    const QString& LastFolder() const { return lastFolder; }

private:
    // Empty when the user cancels.
    // `proposed`: the file the dialog proposes.
    QString AskForFile(FileDialogMode mode, const QString& proposed = QString());
    void RememberFolderOf(const QString& path);
    bool ConfirmReplace(const QString& path);
    // The question when the editor's file has changed on disk: replace it, save under another name, or
    // leave it.
    QMessageBox::StandardButton AskAboutChangedFile(const QString& path);
    CommandResult WriteTo(const QString& path);
    void ShowFileError(int captionId, int textId, const QString& path, const FileProblem& problem);

    CR27View& view;
    QString lastFolder;
};

} // namespace r27
