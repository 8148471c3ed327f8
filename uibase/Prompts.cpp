#include "uibase/Prompts.h"

#include "uibase/LanguageText.h"

#include <QFileDialog>

#include <utility>

namespace r27 {
namespace {

QMessageBox::StandardButton RunMessageBox(const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString RunFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(request.owner);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.directory.isEmpty()) {
        dialog.setDirectory(request.directory);
    }
    if (request.mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

MessageBoxHandler& CurrentMessageBoxHandler() {
    static MessageBoxHandler handler = RunMessageBox;
    return handler;
}

FileDialogHandler& CurrentFileDialogHandler() {
    static FileDialogHandler handler = RunFileDialog;
    return handler;
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
    return CurrentMessageBoxHandler()(request);
}

QMessageBox::StandardButton ShowLangMessageBox(QWidget* owner, const QString& tag, int captionId, int textId,
                                               QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
    return ShowMessageBox(MessageBoxRequest{owner, LoadLangString(static_cast<std::uint16_t>(captionId), tag),
                                            LoadLangString(static_cast<std::uint16_t>(textId), tag), icon,
                                            buttons});
}

MessageBoxHandler SetMessageBoxHandlerForTesting(MessageBoxHandler handler) {
    return std::exchange(CurrentMessageBoxHandler(),
                         handler ? std::move(handler) : MessageBoxHandler(RunMessageBox));
}

QString AskForKeytableFile(QWidget* owner, FileDialogMode mode, const QString& directory) {
    return CurrentFileDialogHandler()(
        FileDialogRequest{owner, mode, KeytableFileFilter, KeytableFileSuffix, directory});
}

FileDialogHandler SetFileDialogHandlerForTesting(FileDialogHandler handler) {
    return std::exchange(CurrentFileDialogHandler(),
                         handler ? std::move(handler) : FileDialogHandler(RunFileDialog));
}

} // namespace r27
