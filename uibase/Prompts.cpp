#include "uibase/Prompts.h"

#include "uibase/LanguageText.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace r27 {
namespace {

// Indented lines of a details text are commands to copy: the box grows so that each stays on one line.
void FitIndentedLines(QMessageBox& box) {
    auto* details = box.findChild<QTextEdit*>();
    if (details == nullptr) {
        return;
    }
    int widest = 0;
    for (const QString& line : box.detailedText().split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("    "))) {
            widest = std::max(widest, details->fontMetrics().horizontalAdvance(line));
        }
    }
    const QScreen* screen = box.screen();
    const int room = screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : widest;
    const int frame = 2 * details->frameWidth() +
                      2 * static_cast<int>(details->document()->documentMargin()) +
                      details->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                      2 * details->fontMetrics().averageCharWidth();
    details->setMinimumWidth(std::min(widest + frame, room));
}

QMessageBox::StandardButton RunMessageBox(const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it) {
        if (QAbstractButton* button = box.button(it.key())) {
            button->setText(it.value());
        }
    }
    box.setInformativeText(request.informativeText);
    box.setDetailedText(request.detailedText);
    FitIndentedLines(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString RunFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(request.owner);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension gets the one of the file type chosen ("PNG (*.png)"); a type of
    // several extensions or of all files keeps the one given before.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        static const QRegularExpression oneExtension(QStringLiteral(R"(\(\*\.(\w+)\)$)"));
        if (const QRegularExpressionMatch match = oneExtension.match(filter); match.hasMatch()) {
            dialog.setDefaultSuffix(match.captured(1));
        }
    });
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

QString AskForFile(const FileDialogRequest& request) {
    return CurrentFileDialogHandler()(request);
}

QString AskForKeytableFile(QWidget* owner, FileDialogMode mode, const QString& directory) {
    return AskForFile(FileDialogRequest{owner, mode, KeytableFileFilter, KeytableFileSuffix, directory});
}

FileDialogHandler SetFileDialogHandlerForTesting(FileDialogHandler handler) {
    return std::exchange(CurrentFileDialogHandler(),
                         handler ? std::move(handler) : FileDialogHandler(RunFileDialog));
}

} // namespace r27
