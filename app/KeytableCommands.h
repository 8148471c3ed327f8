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

// The keytable file commands of the editor view, New, Open and Save, each from its question or dialog to
// its last message, and the opening of a file named elsewhere (the command line, a drop on the window).
// They replace or save the configuration only as a whole, through the pair of EditorState.h; a file that
// cannot be read or written changes nothing and tells the user why. Their message boxes belong
// to the view and speak its language. The open and save dialogs start in the folder used last. Each command
// that has replaced or saved the configuration tells the view so.
class KeytableCommands {
public:
    explicit KeytableCommands(CR27View& view);

    CommandResult New(NewConfirmation confirmation = NewConfirmation::Ask);
    CommandResult Open();
    CommandResult Save();
    // Open without the dialog.
    CommandResult OpenFile(const QString& path);

    // The folder the next file dialog starts in; empty until a file was chosen or opened.
    const QString& LastFolder() const { return lastFolder; }

private:
    // Empty when the user cancels.
    QString AskForFile(FileDialogMode mode);
    void RememberFolderOf(const QString& path);
    bool ConfirmReplace(const QString& path);
    void ShowFileError(int captionId, int textId, const QString& path, const FileProblem& problem);

    CR27View& view;
    QString lastFolder;
};

} // namespace r27
