#include "uibase/LanguageText.h"

#include "files/RegularFile.h"
#include "model/DebugOutput.h"
#include "model/LanguageModuleText.h"
#include "uibase/Controls.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

// The built-in table lives in a resource of this static library; nothing else refers to it, so it must be
// registered by name before its first use.
static void InitBuiltInLanguageResources() {
    Q_INIT_RESOURCE(resources);
}

namespace r27 {
namespace {

// A language module is a few kilobytes; anything far larger is not one.
constexpr std::size_t MaxModuleSize = 1 << 20;

// Only a regular file of at most MaxModuleSize bytes is a module: a pipe in its place would make every
// lookup wait for a writer.
bool ReadModuleFile(RegularFile& file, std::vector<std::uint8_t>& bytes) {
    return file.Status() == FileOpenStatus::Ok &&
           static_cast<std::uint64_t>(file.Identity().size) <= MaxModuleSize &&
           file.ReadAll(MaxModuleSize, bytes) && bytes.size() <= MaxModuleSize;
}

// How far file times may lag behind the clock: coarse kernel clocks tick in milliseconds, some file
// systems keep whole or even double seconds.
constexpr std::int64_t TimestampGranularityNs = 2'000'000'000;

// A module as it was read, and when.
struct ModuleReading {
    FileIdentity identity;
    std::int64_t readAtNs = 0;
    std::size_t contentHash = 0;
    LanguageModule module;
};

std::optional<std::int64_t>& HeldTimeNs() {
    static std::optional<std::int64_t> held;
    return held;
}

// The file's identity as the lookup compares it: with its times held still by the test seam, a file
// rewritten in place with as many bytes keeps its identity, as it does within one tick of a coarse clock.
FileIdentity ModuleIdentity(const RegularFile& file) {
    FileIdentity identity = file.Identity();
    if (const auto held = HeldTimeNs()) {
        identity.modifiedNs = *held;
        identity.changedNs = *held;
    }
    return identity;
}

std::int64_t NowNs() {
    if (const auto held = HeldTimeNs()) {
        return *held;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::size_t ContentHash(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Every lookup checks its module file, but parses it only when it changed: a module replaced or edited
// while the editor runs takes effect at the next lookup, and a language switch costs one parse, not a parse
// per text. A file changed less than a timestamp tick before it was read could change again without its
// identity changing, so until it has been left alone that long its bytes are read again and compared with
// what was parsed by their hash. The change time serves for that, as no program can set it back (a
// modification time can be). The cache serves the user-interface thread only.
const LanguageModule* CachedModule(const QString& path, RegularFile& file) {
    static std::map<QString, ModuleReading> cache;
    const auto found = cache.find(path);
    const FileIdentity identity = ModuleIdentity(file);
    const bool sameFile =
        found != cache.end() && file.Status() == FileOpenStatus::Ok && found->second.identity == identity;
    if (sameFile && found->second.identity.changedNs + TimestampGranularityNs < found->second.readAtNs) {
        return &found->second.module;
    }
    const std::int64_t now = NowNs();
    std::vector<std::uint8_t> bytes;
    if (!ReadModuleFile(file, bytes)) {
        cache.erase(path);
        return nullptr;
    }
    const std::size_t hash = ContentHash(bytes);
    ModuleReading& reading = cache[path];
    if (!sameFile || reading.contentHash != hash) {
        reading.module = LanguageModule::Parse(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        reading.contentHash = hash;
    }
    reading.identity = identity;
    reading.readAtNs = now;
    return &reading.module;
}

std::vector<QString>& ModuleDirectoriesOverride() {
    static std::vector<QString> directories;
    return directories;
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
    for (const auto& [id, bytes] : ParseLanguageModuleText(std::string_view(text.constData(), text.size()))) {
        module.strings_.emplace(id, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return module;
}

bool LanguageModule::Load(const QString& path, LanguageModule& module) {
    RegularFile file(QFile::encodeName(path).toStdString());
    std::vector<std::uint8_t> bytes;
    if (!ReadModuleFile(file, bytes)) {
        return false;
    }
    module =
        Parse(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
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

std::vector<QString> LanguageModuleDirectories() {
    const std::vector<QString>& directories = ModuleDirectoriesOverride();
    if (!directories.empty()) {
        return directories;
    }
    return {GetExeDirectory(), QFile::decodeName(R27_LANGUAGE_DATA_DIR)};
}

void HoldModuleTimestampsForTesting(bool hold) {
    HeldTimeNs().reset();
    if (hold) {
        HeldTimeNs() = NowNs();
    }
}

void SetLanguageModuleDirectoryForTesting(const QString& directory, const QString& dataDirectory) {
    std::vector<QString>& directories = ModuleDirectoriesOverride();
    directories.clear();
    if (!directory.isEmpty()) {
        directories.push_back(directory);
        if (!dataDirectory.isEmpty()) {
            directories.push_back(dataDirectory);
        }
    }
}

QString LanguageModulePath(const QString& tag) {
    QString name = tag;
    if (QFileInfo(tag).suffix().isEmpty()) {
        name += QStringLiteral(".lang");
    }
    // A module that is present but unusable counts as missing rather than passing the lookup on to the next
    // folder: a copy beside the executable always wins over the installed one.
    const std::vector<QString> directories = LanguageModuleDirectories();
    for (const QString& directory : directories) {
        const QString path = directory + u'/' + name;
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return directories.front() + u'/' + name;
}

const LanguageModule* FindLanguageModule(const QString& tag) {
    const QString path = LanguageModulePath(tag);
    RegularFile file(QFile::encodeName(path).toStdString());
    return CachedModule(path, file);
}

QString LoadLangString(std::uint16_t id, const QString& tag) {
    const LanguageModule* table = &BuiltInLanguageTable();
    if (!tag.isEmpty()) {
        const QString path = LanguageModulePath(tag);
        DebugOutput((path + u'\n').toStdString());
        RegularFile file(QFile::encodeName(path).toStdString());
        if (file.Status() == FileOpenStatus::Failed && (file.Error() == ENOENT || file.Error() == ENOTDIR)) {
            DebugOutput("Fehler, DLL nicht gefunden!\n");
        } else if (const LanguageModule* module = CachedModule(path, file)) {
            table = module;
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

TextLanguage TextLanguageOf(const QString& tag) {
    return TextLanguageFromName(tag.toStdString()).value_or(TextLanguage::German);
}

QString FromModelText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace r27
