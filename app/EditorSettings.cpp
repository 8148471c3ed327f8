#include "app/EditorSettings.h"

#include "model/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <string>

namespace r27 {
namespace {

const QString LanguageKey = QStringLiteral("language");
const QString PositionKey = QStringLiteral("window/position");
const QString StateKey = QStringLiteral("window/state");
const QString SizeKey = QStringLiteral("window/size");
const QString RecentFilesKey = QStringLiteral("recentFiles");

QString FolderKey(EditorSettings::Dialog dialog) {
    return dialog == EditorSettings::Dialog::Sheet ? QStringLiteral("folders/sheet")
                                                   : QStringLiteral("folders/keytable");
}

QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// What a damaged file or another program may have left under the key, reduced to what the list can be.
QStringList ValidRecentFiles(const QVariant& value) {
    QStringList files;
    for (const QString& path : value.toStringList()) {
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && !files.contains(path) &&
            files.size() < EditorSettings::RecentFileCount) {
            files << path;
        }
    }
    return files;
}

std::string StatusText(QSettings::Status status) {
    return status == QSettings::AccessError ? "cannot be read or written" : "is damaged";
}

} // namespace

EditorSettings::EditorSettings()
    : EditorSettings(FileFor(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath())) {}

EditorSettings::EditorSettings(QString file) : file(std::move(file)) {}

QString EditorSettings::FileFor(const QString& xdgConfigHome, const QString& home) {
    const QString folder = !xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome)
                               ? xdgConfigHome
                               : home + QStringLiteral("/.config");
    return QDir::cleanPath(folder + QStringLiteral("/r27-editor/r27-editor.conf"));
}

bool EditorSettings::Readable(const QSettings& settings) const {
    if (settings.status() == QSettings::NoError) {
        return true;
    }
    DebugOutput("Settings file " + QFile::encodeName(file).toStdString() + " " +
                StatusText(settings.status()) + "; its settings are ignored\n");
    return false;
}

void EditorSettings::NoteWritten(const QSettings& settings) const {
    if (settings.status() != QSettings::NoError) {
        DebugOutput("Settings file " + QFile::encodeName(file).toStdString() + " " +
                    StatusText(settings.status()) + "; the change is not kept\n");
    }
}

QVariant EditorSettings::Read(const QString& key) const {
    const QSettings settings(file, QSettings::IniFormat);
    return Readable(settings) ? settings.value(key) : QVariant();
}

void EditorSettings::Write(const QString& key, const QVariant& value) const {
    QSettings settings(file, QSettings::IniFormat);
    Readable(settings);
    settings.setValue(key, value);
    settings.sync();
    NoteWritten(settings);
}

QString EditorSettings::Language() const {
    return Read(LanguageKey).toString();
}

void EditorSettings::SetLanguage(const QString& tag) {
    Write(LanguageKey, tag);
}

std::optional<QPoint> EditorSettings::WindowPosition() const {
    const QVariant position = Read(PositionKey);
    if (!position.canConvert<QPoint>()) {
        return std::nullopt;
    }
    return position.toPoint();
}

QByteArray EditorSettings::WindowState() const {
    return Read(StateKey).toByteArray();
}

std::optional<QSize> EditorSettings::WindowSize() const {
    const QVariant size = Read(SizeKey);
    if (!size.canConvert<QSize>() || !size.toSize().isValid() || size.toSize().isEmpty()) {
        return std::nullopt;
    }
    return size.toSize();
}

void EditorSettings::SetWindowPlace(QPoint position, const QByteArray& state, std::optional<QSize> size) {
    QSettings settings(file, QSettings::IniFormat);
    Readable(settings);
    settings.setValue(PositionKey, position);
    settings.setValue(StateKey, state);
    if (size) {
        settings.setValue(SizeKey, *size);
    }
    settings.sync();
    NoteWritten(settings);
}

QString EditorSettings::LastFolder(Dialog dialog) const {
    const QString folder = Read(FolderKey(dialog)).toString();
    return QDir::isAbsolutePath(folder) ? folder : QString();
}

void EditorSettings::SetLastFolder(Dialog dialog, const QString& folder) {
    Write(FolderKey(dialog), folder);
}

QStringList EditorSettings::RecentFiles() const {
    return ValidRecentFiles(Read(RecentFilesKey));
}

QStringList EditorSettings::ChangeRecentFiles(const std::function<void(QStringList&)>& change) const {
    QSettings settings(file, QSettings::IniFormat);
    QStringList files = Readable(settings) ? ValidRecentFiles(settings.value(RecentFilesKey)) : QStringList();
    change(files);
    settings.setValue(RecentFilesKey, files);
    settings.sync();
    NoteWritten(settings);
    return files;
}

QStringList EditorSettings::AddRecentFile(const QString& path) {
    const QString absolute = Absolute(path);
    return ChangeRecentFiles([&absolute](QStringList& files) {
        files.removeAll(absolute);
        files.prepend(absolute);
        while (files.size() > RecentFileCount) {
            files.removeLast();
        }
    });
}

QStringList EditorSettings::RemoveRecentFile(const QString& path) {
    return ChangeRecentFiles([&path](QStringList& files) { files.removeAll(path); });
}

void EditorSettings::ClearRecentFiles() {
    ChangeRecentFiles([](QStringList& files) { files.clear(); });
}

} // namespace r27
