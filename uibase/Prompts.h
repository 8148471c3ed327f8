#pragma once

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace r27 {

// Every message box and file dialog of the editor goes through these two functions, so that a test can
// see each one (owner, caption, text, icon, buttons) and answer it without a user. The file dialogs never
// read a file to tell its type (only its name does), so that no file can hang the window.

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Shown below the text, e.g. where a backup lies; empty for none.
    QString informativeText = QString();
    // Behind the box's details button, e.g. commands to copy; empty for none.
    QString detailedText = QString();
    // Texts for some of the buttons, in the editor's language; the others keep the platform's texts.
    QMap<QMessageBox::StandardButton, QString> buttonTexts = {};
    // The button that Enter presses; NoButton leaves the platform's choice. A question whose yes destroys
    // something names its safe answer here.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a modal message box and returns the button that closed it.
QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);
// The message box that ShowMessageBox shows for `request`: each of its buttons is reached by Alt and a
// letter of its own.
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageBoxRequest& request);

using MessageBoxHandler = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
// A message box whose caption and text are the strings `captionId` and `textId` in the language of `tag`.
QMessageBox::StandardButton
ShowLangMessageBox(QWidget* owner, const QString& tag, int captionId, int textId, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Replaces the message boxes (an empty handler restores them) and returns the previous handler.
MessageBoxHandler SetMessageBoxHandlerForTesting(MessageBoxHandler handler);

enum class FileDialogMode { Open, Save };

// A save dialog takes the name of an existing file without asking: whoever asks for the name asks before
// replacing the file, in the editor's language.
struct FileDialogRequest {
    QWidget* owner = nullptr;
    FileDialogMode mode = FileDialogMode::Open;
    QString filter;
    QString defaultSuffix;
    // The folder the dialog starts in; empty for the platform's choice.
    QString directory;
    // The file the dialog proposes (a save dialog: the name it would save under); empty for none.
    QString file = QString();
};

// The file types of the keytable file dialogs in the language of `tag`.
QString KeytableFileFilter(const QString& tag);
inline const QString KeytableFileSuffix = QStringLiteral("r27");

// Asks for a file as `request` says; empty when the user cancels.
QString AskForFile(const FileDialogRequest& request);

// Asks for a keytable file to open or to save to, starting in `directory` and proposing `file`; empty when
// the user cancels.
QString AskForKeytableFile(QWidget* owner, FileDialogMode mode, const QString& directory = QString(),
                           const QString& file = QString());

using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
FileDialogHandler SetFileDialogHandlerForTesting(FileDialogHandler handler);

// Whether `folder` lies on one of the kernel's own file systems (/proc, /sys, /dev and the like), whose
// "files" are interfaces: reading one can block for good (/proc/kmsg waits for the next kernel message).
// The file dialogs never start in such a folder, and it is never remembered as the folder used last.
bool IsPseudoFileSystemFolder(const QString& folder);
// The folder to remember once the user chose `file`: its folder, or `previous` when that is such a folder.
QString FolderToRemember(const QString& file, const QString& previous);

} // namespace r27
