#include "uibase/LanguageText.h"

#include "model/DebugOutput.h"
#include "uibase/Controls.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QWidget>

// The built-in table lives in a resource of this static library; nothing else refers to it, so it must be
// registered by name before its first use.
static void InitBuiltInLanguageResources() {
    Q_INIT_RESOURCE(resources);
}

namespace r27 {
namespace {

QString Unescape(QByteArrayView raw) {
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const char next = raw[++i];
        switch (next) {
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case '\\':
            out.append('\\');
            break;
        default: // an unknown escape stays as written
            out.append('\\');
            out.append(next);
            break;
        }
    }
    return QString::fromUtf8(out);
}

QString& ModuleDirectoryOverride() {
    static QString directory;
    return directory;
}

} // namespace

const LanguageModule& BuiltInLanguageTable() {
    static const LanguageModule table = [] {
        InitBuiltInLanguageResources();
        QFile file(QStringLiteral(":/lang/de-DE.builtin.lang"));
        LanguageModule module;
        if (file.open(QIODevice::ReadOnly)) {
            module = LanguageModule::Parse(file.readAll());
        }
        return module;
    }();
    return table;
}

LanguageModule LanguageModule::Parse(const QByteArray& text) {
    LanguageModule module;
    // Editors on some desktops save UTF-8 with a byte order mark; it is no part of the first line's id.
    constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
    const QList<QByteArray> lines =
        (text.startsWith(ByteOrderMark) ? text.sliced(ByteOrderMark.size()) : text).split('\n');
    for (QByteArrayView line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.startsWith('#')) {
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) {
            continue;
        }
        bool ok = false;
        const uint id = line.first(tab).toUInt(&ok, 10);
        if (!ok || id > 0xFFFF) {
            continue;
        }
        module.strings_[static_cast<std::uint16_t>(id)] = Unescape(line.sliced(tab + 1));
    }
    return module;
}

bool LanguageModule::Load(const QString& path, LanguageModule& module) {
    // A language module is a few kilobytes; anything far larger is not one.
    constexpr qint64 MaxModuleSize = 1 << 20;
    // Only a regular file is a module: opening a pipe would wait for a writer on every lookup.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > MaxModuleSize) {
        return false;
    }
    module = Parse(file.read(MaxModuleSize));
    return true;
}

const QString* LanguageModule::Find(std::uint16_t id) const {
    const auto it = strings_.find(id);
    return it == strings_.end() ? nullptr : &it->second;
}

std::vector<std::uint16_t> LanguageModule::Ids() const {
    std::vector<std::uint16_t> ids;
    ids.reserve(strings_.size());
    for (const auto& entry : strings_) {
        ids.push_back(entry.first);
    }
    return ids;
}

QString GetExeDirectory() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString LanguageModuleDirectory() {
    const QString& directory = ModuleDirectoryOverride();
    return directory.isEmpty() ? GetExeDirectory() : directory;
}

void SetLanguageModuleDirectoryForTesting(const QString& directory) {
    ModuleDirectoryOverride() = directory;
}

QString LanguageModulePath(const QString& tag) {
    QString path = LanguageModuleDirectory() + u'/' + tag;
    if (QFileInfo(tag).suffix().isEmpty()) {
        path += QStringLiteral(".lang");
    }
    return path;
}

QString LoadLangString(std::uint16_t id, const QString& tag) {
    const LanguageModule* table = &BuiltInLanguageTable();
    LanguageModule module;
    if (!tag.isEmpty()) {
        const QString path = LanguageModulePath(tag);
        DebugOutput((path + u'\n').toStdString());
        if (!QFileInfo::exists(path)) {
            DebugOutput("Fehler, DLL nicht gefunden!\n");
        } else if (LanguageModule::Load(path, module)) {
            table = &module;
        }
    }
    if (id == 0) {
        return QString();
    }
    const QString* text = table->Find(id);
    return text != nullptr ? *text : QStringLiteral("???");
}

void SetLangItemText(QWidget* window, int id, const QString& tag) {
    if (QWidget* control = FindControl(window, id)) {
        SetControlText(control, LoadLangString(static_cast<std::uint16_t>(id), tag));
    }
}

void ApplyLanguageToWindow(QWidget* window, std::initializer_list<int> ids, int captionId) {
    const QString tag = LanguageTagFor(window);
    for (const int id : ids) {
        SetLangItemText(window, id, tag);
    }
    if (captionId != 0) {
        window->setWindowTitle(LoadLangString(static_cast<std::uint16_t>(captionId), tag));
    }
}

QString LanguageTagFor(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant tag = w->property(LanguageTagProperty);
        if (tag.isValid()) {
            return tag.toString();
        }
    }
    return GermanTag;
}

} // namespace r27
