#pragma once

#include <QString>

#include "model/TextLanguage.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

class QWidget;

namespace r27 {

inline const QString GermanTag = QStringLiteral("de-DE");
inline const QString EnglishTag = QStringLiteral("en-EN");

// The numbered strings of one language: the built-in German table or a language module ("en-EN.lang")
// lying next to the executable or in the installed data folder. Both are text in the form
// ParseLanguageModuleText reads (UTF-8, one string a line as id<TAB>text, "#" comment lines); lines without
// that form are skipped.
class LanguageModule {
public:
    static LanguageModule Parse(const QByteArray& text);
    // Reads a module file; false when it is no regular file of at most 1 MiB or cannot be read.
    static bool Load(const QString& path, LanguageModule& module);

    const QString* Find(std::uint16_t id) const;
    std::size_t size() const { return strings_.size(); }
    // The ids of all strings, in ascending order.
    std::vector<std::uint16_t> Ids() const;

private:
    std::map<std::uint16_t, QString> strings_;
};

// The executable's own German texts.
const LanguageModule& BuiltInLanguageTable();
// The module of `tag` as the lookups below read it, parsed once per change of its file; null when it is
// missing, no regular file or cannot be read.
const LanguageModule* FindLanguageModule(const QString& tag);

// The text of string `id` in the language of `tag`. The module file of a non-empty tag is looked at for
// every lookup and read again whenever it changed, so a module replaced or edited while the editor runs
// takes effect at the next lookup. Without a module file (or with one that is no regular file or cannot be
// read) the built-in German text is used; a module that lacks the id gives "???", as does a built-in table
// that lacks it. Id 0 gives the empty text.
QString LoadLangString(std::uint16_t id, const QString& tag);

// Sets the text of the child control of `window` registered under `id` to the string of the same id.
void SetLangItemText(QWidget* window, int id, const QString& tag);

// Relabels a page or dialog: the controls of `ids`, in that order, then its caption when `captionId` is
// not 0, in the language of the main frame above it (German without one).
void ApplyLanguageToWindow(QWidget* window, std::initializer_list<int> ids, int captionId = 0);

// The directory of the running executable, without a trailing separator.
QString GetExeDirectory();

// The folders searched for language modules, in order: next to the executable (the build tree and a
// portable copy keep them there), then the data folder of the installed editor. A test replaces them with
// `directory` and, when not empty, `dataDirectory`; an empty `directory` brings the real folders back.
std::vector<QString> LanguageModuleDirectories();
void SetLanguageModuleDirectoryForTesting(const QString& directory, const QString& dataDirectory = QString());
// For tests: holds time still for the module lookup, as on a file system whose clock does not tick between
// two writes: from now on every module's modification and change times, and the clock the lookup compares
// them with, stay at this moment. False lets time pass again.
void HoldModuleTimestampsForTesting(bool hold);

// The path of the module file for `tag` in the first of those folders that holds a file of that name, or in
// the first folder when none does: ".lang" is appended when the tag has no extension of its own.
QString LanguageModulePath(const QString& tag);

// The language tag of the main frame that `widget` lies in, or "de-DE" when it lies in none. The main
// frame publishes its tag as the property LanguageTagProperty.
inline constexpr const char* LanguageTagProperty = "r27LanguageTag";
QString LanguageTagFor(const QWidget* widget);

// The language in which the model words what the window of `tag` shows (list entries, comparisons, the
// sheet): English for "en-EN", German for every other tag, as the built-in texts are.
TextLanguage TextLanguageOf(const QString& tag);
// A text the model gives, as a QString.
QString FromModelText(std::string_view text);

} // namespace r27
