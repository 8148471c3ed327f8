/*
 * Converts paths between Qt strings and std::filesystem paths through QFile's local 8-bit
 * file-name encoding, and builds the file messages of the editor's commands. Both message
 * functions load their caption and text by number in the language of `tag` and insert the path as
 * ShownPath gives it.
 */
#include "app/FileMessages.h"

#include "app/FileProblemText.h"
#include "model/PrintableText.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/ResourceIds.h"

#include <QFile>

namespace r27 {

std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString QtPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Goes through DisplayPath and decodes its bytes back, so Qt messages show the same name that
// DisplayPath gives elsewhere.
QString ShownPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(DisplayPath(path)));
}

QString ShownPath(const QString& path) {
    return ShownPath(LocalPath(path));
}

bool ConfirmReplaceFile(QWidget* owner, const QString& tag, int captionId, const QString& path) {
    // No is the default button, so pressing Enter keeps the file; any answer but Yes returns
    // false.
    return ShowMessageBox(
               MessageBoxRequest{.owner = owner,
                                 .caption = LoadLangString(static_cast<std::uint16_t>(captionId), tag),
                                 .text = LoadLangString(text::ReplaceFileQuestion, tag).arg(ShownPath(path)),
                                 .icon = QMessageBox::Question,
                                 .buttons = QMessageBox::Yes | QMessageBox::No,
                                 .defaultButton = QMessageBox::No}) == QMessageBox::Yes;
}

void ShowFileError(QWidget* owner, const QString& tag, int captionId, int textId, const QString& path,
                   const FileProblem& problem) {
    ShowMessageBox(MessageBoxRequest{owner, LoadLangString(static_cast<std::uint16_t>(captionId), tag),
                                     LoadLangString(static_cast<std::uint16_t>(textId), tag)
                                         .arg(ShownPath(path), FileProblemText(problem, tag)),
                                     QMessageBox::Critical, QMessageBox::Ok});
}

} // namespace r27
