#include "uibase/Prompts.h"

#include "files/OwnFile.h"
#include "model/DebugOutput.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <filesystem>
#include <string>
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
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(request);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

// Icons and type names from a file's name and kind alone. Qt's own provider asks the MIME database, which
// reads a file whose name does not tell its type; in /proc a read can block for good, and with it the
// window (or the dialog's file system thread, which the dialog then waits for when it closes).
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return icon(Drive);
        }
        if (info.isDir()) {
            return icon(Folder);
        }
        if (const QMimeType type = TypeByName(info); type.isValid()) {
            if (QIcon themed = QIcon::fromTheme(type.iconName()); !themed.isNull()) {
                return themed;
            }
        }
        return icon(File);
    }
    QString type(const QFileInfo& info) const override {
        // Folders, drives and links are told apart without reading anything.
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        if (const QMimeType type = TypeByName(info); type.isValid()) {
            return type.comment().isEmpty() ? type.name() : type.comment();
        }
        return QCoreApplication::translate("QAbstractFileIconProvider", "File");
    }

private:
    // The type the name's extension gives; none when it gives none.
    QMimeType TypeByName(const QFileInfo& info) const {
        const QMimeType type = mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return type.isDefault() ? QMimeType() : type;
    }

    QMimeDatabase mimeTypes;
};

std::filesystem::path LocalFile(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Where Qt's dialogs keep their state when the user's configuration folder cannot serve; gone with the run.
QString PrivateQtSettingsFolder() {
    static const QTemporaryDir folder;
    return folder.isValid() ? folder.path() : QString();
}

// Qt's file dialog reads and writes its own settings, <configuration folder>/QtProject.conf, through
// QSettings, which would wait for good on a FIFO put there (and the window with it), read a huge file
// whole, create the file at the root of the file system without a home folder, and, for root given
// another user's folders (sudo -E), write where that user's links lead. So before each dialog the file is
// looked at as the editor's own settings are: unless it is missing or a regular file of the user's own,
// of modest size, reached through nobody else's folders or links, Qt keeps its dialog state in a private
// folder for the run.
void KeepQtSettingsUsable() {
    constexpr std::size_t MaxQtSettingsSize = 1 << 20;
    const QString xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = qEnvironmentVariable("HOME");
    QString folder;
    if (QDir::isAbsolutePath(xdgConfigHome)) {
        folder = xdgConfigHome;
    } else if (QDir::isAbsolutePath(home)) {
        folder = home + QStringLiteral("/.config");
    }
    std::string reason = "there is no configuration folder";
    if (!folder.isEmpty()) {
        const OwnFileReading reading =
            ReadOwnFile(LocalFile(folder + QStringLiteral("/QtProject.conf")), MaxQtSettingsSize);
        if (reading.status != OwnFileReading::Status::Refused) {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
            return;
        }
        reason = reading.refusal.text;
    }
    static std::string told;
    if (std::exchange(told, reason) != reason) {
        DebugOutput("Qt's settings: " + reason + "; the file dialogs keep their state for this run only\n");
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, PrivateQtSettingsFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, PrivateQtSettingsFolder());
}

// Qt remembers the folder a file dialog was left in, for the next one and across runs in its own settings;
// one of the kernel's folders left there by an earlier run would be where the next dialog starts listing.
void ForgetPseudoFolderOfQt() {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    const QUrl lastVisited = settings.value(QStringLiteral("lastVisited")).toUrl();
    if (lastVisited.isLocalFile() && IsPseudoFileSystemFolder(lastVisited.toLocalFile())) {
        settings.setValue(QStringLiteral("lastVisited"), QUrl::fromLocalFile(QDir::homePath()));
    }
}

// Where a dialog starts: the folder asked for, unless it is one of the kernel's; without one, Qt's choice
// (the folder used last, or the working folder), unless the working folder is one of the kernel's.
QString StartFolder(const QString& requested) {
    if (!requested.isEmpty()) {
        return IsPseudoFileSystemFolder(requested) ? QDir::homePath() : requested;
    }
    return IsPseudoFileSystemFolder(QDir::currentPath()) ? QDir::homePath() : QString();
}

QString RunFileDialog(const FileDialogRequest& request) {
    KeepQtSettingsUsable();
    ForgetPseudoFolderOfQt();
    // Declared first, so that it outlives the dialog's file system thread.
    NameOnlyIconProvider iconProvider;
    const QString start = StartFolder(request.directory);
    QFileDialog dialog(request.owner, QString(), start);
    // Qt's own dialog, which takes the provider; a native one would list the folder its own way.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&iconProvider);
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
    if (!start.isEmpty()) {
        dialog.setDirectory(start);
    }
    // A file in one of the kernel's folders is not proposed: the dialog would list that folder.
    if (!request.file.isEmpty() && !IsPseudoFileSystemFolder(QFileInfo(request.file).absolutePath())) {
        dialog.selectFile(request.file);
    }
    if (request.mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const QString chosen = accepted ? dialog.selectedFiles().constFirst() : QString();
    // Left in one of the kernel's folders, the dialog would make Qt remember it for the next one.
    if (IsPseudoFileSystemFolder(dialog.directory().absolutePath())) {
        dialog.setDirectory(QDir::homePath());
    }
    return chosen;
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

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageBoxRequest& request) {
    auto box = std::make_unique<QMessageBox>(request.icon, request.caption, request.text, request.buttons,
                                             request.owner);
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it) {
        if (QAbstractButton* button = box->button(it.key())) {
            button->setText(it.value());
        }
    }
    if (request.defaultButton != QMessageBox::NoButton) {
        box->setDefaultButton(request.defaultButton);
    }
    box->setInformativeText(request.informativeText);
    box->setDetailedText(request.detailedText);
    // The details button comes with the details text; it takes its letter along with the others.
    GiveMnemonics(box->findChildren<QAbstractButton*>());
    FitIndentedLines(*box);
    return box;
}

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
    return CurrentMessageBoxHandler()(request);
}

QMessageBox::StandardButton ShowLangMessageBox(QWidget* owner, const QString& tag, int captionId, int textId,
                                               QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
    return ShowMessageBox(
        MessageBoxRequest{.owner = owner,
                          .caption = LoadLangString(static_cast<std::uint16_t>(captionId), tag),
                          .text = LoadLangString(static_cast<std::uint16_t>(textId), tag),
                          .icon = icon,
                          .buttons = buttons,
                          .defaultButton = defaultButton});
}

MessageBoxHandler SetMessageBoxHandlerForTesting(MessageBoxHandler handler) {
    return std::exchange(CurrentMessageBoxHandler(),
                         handler ? std::move(handler) : MessageBoxHandler(RunMessageBox));
}

QString KeytableFileFilter(const QString& tag) {
    return LoadLangString(text::KeytableFileType, tag) + QStringLiteral(";;") +
           LoadLangString(text::AllFilesType, tag);
}

QString AskForFile(const FileDialogRequest& request) {
    return CurrentFileDialogHandler()(request);
}

QString AskForKeytableFile(QWidget* owner, FileDialogMode mode, const QString& directory,
                           const QString& file) {
    return AskForFile(FileDialogRequest{owner, mode, KeytableFileFilter(LanguageTagFor(owner)),
                                        KeytableFileSuffix, directory, file});
}

FileDialogHandler SetFileDialogHandlerForTesting(FileDialogHandler handler) {
    return std::exchange(CurrentFileDialogHandler(),
                         handler ? std::move(handler) : FileDialogHandler(RunFileDialog));
}

bool IsPseudoFileSystemFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    struct statfs fileSystem {};
    if (::statfs(path.constData(), &fileSystem) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case BPF_FS_MAGIC:
    case NSFS_MAGIC:
        return true;
    default:
        break;
    }
    // The device file system has the magic number of every tmpfs: it is told by being the one of /dev.
    struct stat inFolder {};
    struct stat devices {};
    return ::stat(path.constData(), &inFolder) == 0 && ::stat("/dev", &devices) == 0 &&
           inFolder.st_dev == devices.st_dev;
}

QString FolderToRemember(const QString& file, const QString& previous) {
    const QString folder = QFileInfo(file).absolutePath();
    return IsPseudoFileSystemFolder(folder) ? previous : folder;
}

} // namespace r27
