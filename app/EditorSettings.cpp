/*
 * Keeps the editor's settings as one JSON object, in which a key "group/name" is a member of a
 * nested object. Every getter calls Load, which reads the file afresh and falls back to the object
 * in memory when the file is refused or damaged. Every setter hands a lambda to Change, which
 * locks the folder, loads, lets the lambda change the object, copies the result into memory and
 * writes the whole object back atomically. The recent files pass through ValidRecentFiles on every
 * read and every change.
 */
#include "app/EditorSettings.h"

#include "app/FileMessages.h"
#include "files/AtomicFile.h"
#include "files/OwnFile.h"
#include "files/PathWalk.h"
#include "model/DebugOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <span>
#include <string>

namespace r27 {
namespace {

// A few kilobytes at most; anything far larger is not the editor's.
constexpr std::size_t MaxSettingsFileSize = 1 << 20;
// The mode given to OpenSafeFolder for the settings folder: octal 0700, access for its owner only.
constexpr unsigned PrivateFolder = 0700;

const QString LanguageKey = QStringLiteral("language");
const QString PositionKey = QStringLiteral("window/position");
const QString StateKey = QStringLiteral("window/state");
const QString SizeKey = QStringLiteral("window/size");
const QString RecentFilesKey = QStringLiteral("recentFiles");

QString FolderKey(EditorSettings::Dialog dialog) {
    return dialog == EditorSettings::Dialog::Sheet ? QStringLiteral("folders/sheet")
                                                   : QStringLiteral("folders/keytable");
}

// With the working folder /home/u, "x/../a.r27" becomes "/home/u/a.r27": cleanPath drops ".." and
// doubled slashes, so one file is kept only once in the recent list.
QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A key "group/name" is the member `name` of the object `group`.
QJsonValue Get(const QJsonObject& settings, const QString& key) {
    // Only the first slash splits, so "a/b/c" is the member "b/c" of "a". A group that is no
    // object reads as an empty one, so its member reads as undefined and each getter falls back to
    // its empty result.
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0) {
        return settings.value(key);
    }
    return settings.value(key.left(slash)).toObject().value(key.mid(slash + 1));
}

void Set(QJsonObject& settings, const QString& key, const QJsonValue& value) {
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0) {
        settings.insert(key, value);
        return;
    }
    // The group comes out as a copy, so it is changed and put back whole: its other members stay,
    // and a group that was no object is replaced by one that holds only this member.
    QJsonObject group = settings.value(key.left(slash)).toObject();
    group.insert(key.mid(slash + 1), value);
    settings.insert(key.left(slash), group);
}

// What a damaged file or another program may have left under the key, reduced to what the list can be.
QStringList ValidRecentFiles(const QJsonValue& value) {
    QStringList files;
    // The order is kept: ["/a", 3, "b", "/a", "/c"] gives ["/a", "/c"], since 3 reads as an empty
    // string, "b" is relative and the second "/a" is a duplicate. Entries past RecentFileCount are
    // dropped.
    for (const QJsonValue& entry : value.toArray()) {
        const QString path = entry.toString();
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && !files.contains(path) &&
            files.size() < EditorSettings::RecentFileCount) {
            files << path;
        }
    }
    return files;
}

std::string Shown(const QString& file) {
    return QFile::encodeName(ShownPath(file)).toStdString();
}

} // namespace

EditorSettings::EditorSettings()
    : EditorSettings(FileFor(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"))) {
    if (file.isEmpty()) {
        DebugOutput("Settings: no configuration folder (neither HOME nor XDG_CONFIG_HOME names one); the "
                    "settings are kept in memory for this run\n");
    }
}

EditorSettings::EditorSettings(QString file) : file(std::move(file)) {}

QString EditorSettings::FileFor(const QString& xdgConfigHome, const QString& home) {
    QString folder;
    // XDG_CONFIG_HOME "cfg" with HOME "/home/u" gives /home/u/.config/r27-editor/r27-editor.conf,
    // because the relative folder is passed over.
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome)) {
        folder = xdgConfigHome;
    } else if (!home.isEmpty() && QDir::isAbsolutePath(home)) {
        folder = home + QStringLiteral("/.config");
    } else {
        return QString();
    }
    return QDir::cleanPath(folder + QStringLiteral("/r27-editor/r27-editor.conf"));
}

void EditorSettings::Tell(const std::string& line) const {
    // Only a line equal to the last one is held back, so two problems that alternate are each
    // reported every time; told is mutable so that const Load can report.
    if (line != told) {
        told = line;
        DebugOutput(line + "\n");
    }
}

QJsonObject EditorSettings::Load() const {
    if (file.isEmpty()) {
        return memory;
    }
    const OwnFileReading reading = ReadOwnFile(LocalPath(file), MaxSettingsFileSize);
    switch (reading.status) {
    // A missing file reads as a first start: an empty object, not what memory holds.
    case OwnFileReading::Status::Missing:
        return QJsonObject();
    case OwnFileReading::Status::Refused:
        Tell("Settings file " + reading.refusal.text + "; its settings are ignored");
        return memory;
    case OwnFileReading::Status::Read:
        break;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(reading.bytes.data()), qsizetype(reading.bytes.size())),
        &error);
    // Valid JSON that is an array or a single value counts as damaged too.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        Tell("Settings file " + Shown(file) + " is damaged; its settings are ignored");
        return memory;
    }
    return document.object();
}

void EditorSettings::Change(const std::function<void(QJsonObject&)>& change) {
    if (file.isEmpty()) {
        change(memory);
        return;
    }
    const std::filesystem::path path = LocalPath(file);
    // Held while the file is read, changed and written, so that two editors changing it take turns.
    PathRefusal refusal;
    // The lock is taken before Load and lives until the function returns, so reading, changing and
    // writing happen in one turn. When the folder cannot be opened there is no lock and nothing is
    // written, but the change still reaches memory.
    const std::optional<SafeFolder> folder = OpenSafeFolder(path.parent_path(), refusal, PrivateFolder);
    std::optional<FolderLock> lock;
    if (folder) {
        lock.emplace(folder->descriptor.Get());
    }
    QJsonObject settings = Load();
    change(settings);
    // Mirrored so that a later read that falls back to memory, when the file is refused or
    // damaged, gives what this editor set.
    memory = settings;
    if (!folder) {
        Tell("Settings file " + refusal.text + "; the change is not kept");
        return;
    }
    const QByteArray bytes = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    AtomicWriteOptions options;
    options.ownFileOnly = true;
    const std::string error = WriteFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())),
        nullptr, options);
    if (!error.empty()) {
        Tell("Settings file " + error + "; the change is not kept");
    }
}

QString EditorSettings::Language() const {
    return Get(Load(), LanguageKey).toString();
}

void EditorSettings::SetLanguage(const QString& tag) {
    Change([&tag](QJsonObject& settings) { Set(settings, LanguageKey, tag); });
}

std::optional<QPoint> EditorSettings::WindowPosition() const {
    const QJsonArray position = Get(Load(), PositionKey).toArray();
    // Two numbers are needed; negative coordinates are accepted here, while the size below must be
    // positive.
    if (position.size() != 2 || !position[0].isDouble() || !position[1].isDouble()) {
        return std::nullopt;
    }
    return QPoint(position[0].toInt(), position[1].toInt());
}

QByteArray EditorSettings::WindowState() const {
    // Stored as Base64 text because JSON holds no raw bytes; a missing key reads as an empty
    // string and decodes to an empty array.
    return QByteArray::fromBase64(Get(Load(), StateKey).toString().toLatin1());
}

std::optional<QSize> EditorSettings::WindowSize() const {
    const QJsonArray size = Get(Load(), SizeKey).toArray();
    if (size.size() != 2 || !size[0].isDouble() || !size[1].isDouble() || size[0].toInt() <= 0 ||
        size[1].toInt() <= 0) {
        return std::nullopt;
    }
    return QSize(size[0].toInt(), size[1].toInt());
}

void EditorSettings::SetWindowPlace(QPoint position, const QByteArray& state, std::optional<QSize> size) {
    Change([&](QJsonObject& settings) {
        Set(settings, PositionKey, QJsonArray{position.x(), position.y()});
        Set(settings, StateKey, QString::fromLatin1(state.toBase64()));
        if (size) {
            Set(settings, SizeKey, QJsonArray{size->width(), size->height()});
        }
    });
}

QString EditorSettings::LastFolder(Dialog dialog) const {
    const QString folder = Get(Load(), FolderKey(dialog)).toString();
    return QDir::isAbsolutePath(folder) ? folder : QString();
}

void EditorSettings::SetLastFolder(Dialog dialog, const QString& folder) {
    Change([&](QJsonObject& settings) { Set(settings, FolderKey(dialog), folder); });
}

QStringList EditorSettings::RecentFiles() const {
    return ValidRecentFiles(Get(Load(), RecentFilesKey));
}

QStringList EditorSettings::ChangeRecentFiles(const std::function<void(QStringList&)>& change) {
    QStringList files;
    Change([&](QJsonObject& settings) {
        // The list is filtered before `change` runs but not after, so each change must keep it
        // valid itself. `files` ends as what was put into the object, and it is returned even when
        // the file could not be written.
        files = ValidRecentFiles(Get(settings, RecentFilesKey));
        change(files);
        Set(settings, RecentFilesKey, QJsonArray::fromStringList(files));
    });
    return files;
}

QStringList EditorSettings::AddRecentFile(const QString& path) {
    const QString absolute = Absolute(path);
    // ["/b", "/a"] with "/a" added gives ["/a", "/b"]; a ninth entry drops the oldest one from the
    // end.
    return ChangeRecentFiles([&absolute](QStringList& files) {
        files.removeAll(absolute);
        files.prepend(absolute);
        while (files.size() > RecentFileCount) {
            files.removeLast();
        }
    });
}

QStringList EditorSettings::RemoveRecentFile(const QString& path) {
    // Matches only an entry equal to `path` as given; the path is not made absolute first.
    return ChangeRecentFiles([&path](QStringList& files) { files.removeAll(path); });
}

void EditorSettings::ClearRecentFiles() {
    ChangeRecentFiles([](QStringList& files) { files.clear(); });
}

} // namespace r27
