#include "uibase/LanguageText.h"
#include "model/DebugOutput.h"
#include "tests/files/FifoSwap.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace r27 {
namespace {

// Points the module lookup at a folder of the test's own, so that tests running in parallel never see
// each other's modules.
class LanguageModules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetLanguageModuleDirectoryForTesting(dir_.path());
        previousSink_ = SetDebugSink([this](std::string_view line) { debug_ += line; });
    }
    void TearDown() override {
        SetLanguageModuleDirectoryForTesting(QString());
        SetDebugSink(previousSink_);
    }
    void WriteModule(const QString& name, const QByteArray& content) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir_;
    std::string debug_;
    DebugSink previousSink_;
};

TEST_F(LanguageModules, BuiltInGermanServesWhenNoModuleExists) {
    EXPECT_EQ(LoadLangString(1047, GermanTag), QStringLiteral("&Leeren"));
    EXPECT_EQ(LoadLangString(32773, EnglishTag), QStringLiteral("Ö&ffnen"));
    EXPECT_EQ(LoadLangString(1047, QString()), QStringLiteral("&Leeren"));
    EXPECT_NE(debug_.find("Fehler, DLL nicht gefunden!\n"), std::string::npos);
    EXPECT_NE(debug_.find("en-EN.lang\n"), std::string::npos);
}

TEST_F(LanguageModules, ModuleTextsAndMissingIds) {
    WriteModule("en-EN.lang", "# English\n1047\tClear\n127\tLine one\\nLine two\\tTab \\\\ done\n"
                              "128\tUnknown \\q escape and a last backslash\\\n");
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
    EXPECT_EQ(LoadLangString(127, EnglishTag), QStringLiteral("Line one\nLine two\tTab \\ done"));
    EXPECT_EQ(LoadLangString(128, EnglishTag), QStringLiteral("Unknown \\q escape and a last backslash\\"));
    EXPECT_EQ(LoadLangString(1044, EnglishTag), QStringLiteral("???"));
    EXPECT_EQ(LoadLangString(1044, GermanTag), QStringLiteral("&OK"));
    EXPECT_EQ(LoadLangString(0, EnglishTag), QString());
    EXPECT_EQ(LoadLangString(4711, GermanTag), QStringLiteral("???"));
}

TEST_F(LanguageModules, GermanModuleOverridesTheBuiltInTexts) {
    WriteModule("de-DE.lang", "1047\tLeeren!\n");
    EXPECT_EQ(LoadLangString(1047, GermanTag), QStringLiteral("Leeren!"));
    EXPECT_EQ(LoadLangString(1044, GermanTag), QStringLiteral("???"));
}

TEST_F(LanguageModules, ModuleIsReadAgainForEveryLookup) {
    WriteModule("en-EN.lang", "1047\tClear\n");
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
    WriteModule("en-EN.lang", "1047\tEmpty\n");
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Empty"));
}

TEST_F(LanguageModules, MalformedLinesAreSkipped) {
    // 66583 and 4294968343 are 1047 plus a multiple of 65536: read into 16 or 32 bits, they would wrap
    // around to 1047 and replace its text.
    QByteArray content("no tab here\n\tno id\nabc\tnot a number\n99999999\ttoo large\n1047\tClear\r\n"
                       "66583\tWrapped to 1047\n4294968343\tWrapped in 32 bits\n65537\tWrapped to 1\n"
                       " +1044 \tPadded\n");
    content.append(QByteArray("1044\t\xff\xfe broken utf-8\n"));
    content.append(QByteArray(1000, '\\'));
    WriteModule("en-EN.lang", content);
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
    EXPECT_EQ(LoadLangString(1, EnglishTag), QStringLiteral("???"));
    EXPECT_FALSE(LoadLangString(1044, EnglishTag).isEmpty());
    EXPECT_EQ(LoadLangString(1028, EnglishTag), QStringLiteral("???"));
}

TEST_F(LanguageModules, ModuleSavedWithAByteOrderMarkKeepsItsFirstLine) {
    WriteModule("de-DE.lang", "\xEF\xBB\xBF"
                              "107\tDatei!\n108\tSprache!\n");
    EXPECT_EQ(LoadLangString(107, GermanTag), QStringLiteral("Datei!"));
    EXPECT_EQ(LoadLangString(108, GermanTag), QStringLiteral("Sprache!"));
}

TEST_F(LanguageModules, ModulePathThatIsNoRegularFileGivesTheBuiltInTexts) {
    // A pipe would block the editor on its first lookup; a directory cannot be read at all.
    ASSERT_EQ(::mkfifo(dir_.filePath("en-EN.lang").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("de-DE.lang"));
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("&Leeren"));
    EXPECT_EQ(LoadLangString(1047, GermanTag), QStringLiteral("&Leeren"));
}

TEST_F(LanguageModules, ModuleSwappedForAFifoBeforeItIsOpenedGivesTheBuiltInTexts) {
    WriteModule("en-EN.lang", "1047\tClear\n");
    const QString path = dir_.filePath("en-EN.lang");
    test::FifoSwap swap(QFile::encodeName(path).toStdString());
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("&Leeren"));
    EXPECT_TRUE(swap.Swapped());
}

// An installed editor has nothing but executables beside it and finds its modules in its data folder; a
// module beside the executable (the build tree, a portable copy) comes first, even one that cannot be used.
TEST_F(LanguageModules, DataFolderServesWhenNoModuleLiesNextToTheExecutable) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    SetLanguageModuleDirectoryForTesting(dir_.path(), data.path());
    QFile installed(data.filePath("en-EN.lang"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write("1047\tClear\n");
    installed.close();

    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
    EXPECT_EQ(LanguageModulePath(EnglishTag), data.filePath("en-EN.lang"));
    EXPECT_EQ(debug_.find("Fehler, DLL nicht gefunden!"), std::string::npos);
    EXPECT_EQ(LoadLangString(1047, GermanTag), QStringLiteral("&Leeren"));
    EXPECT_EQ(LanguageModulePath(GermanTag), dir_.filePath("de-DE.lang"));

    WriteModule("en-EN.lang", "1047\tEmpty\n");
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Empty"));
    ASSERT_TRUE(QFile::remove(dir_.filePath("en-EN.lang")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("en-EN.lang"));
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("&Leeren"));
}

// A module is read again only when it changed, but every change shows, even one that leaves the size and
// the modification time as they were: right after the module was written, and once it has been left alone
// for a while, when lookups take it from what was read before.
TEST_F(LanguageModules, AChangedModuleTakesEffectAtTheNextLookup) {
    const QString path = dir_.filePath("en-EN.lang");
    const QByteArray name = QFile::encodeName(path);
    const timespec anHourAgo{::time(nullptr) - 3600, 0};
    auto setModified = [&](const char* file, timespec when) {
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, file, times, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"renamed over by a file of the same size and time",
         [&] {
             WriteModule("new.lang", "1047\tEmpty\n");
             const QByteArray other = QFile::encodeName(dir_.filePath("new.lang"));
             setModified(other.constData(), anHourAgo);
             ASSERT_EQ(::rename(other.constData(), name.constData()), 0);
         }},
        {"rewritten in place, the time set back",
         [&] {
             WriteModule("en-EN.lang", "1047\tEmpty\n");
             setModified(name.constData(), anHourAgo);
         }},
    };
    for (const bool leftAlone : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (leftAlone ? ", the module left alone before" : ""));
            WriteModule("en-EN.lang", "1047\tClear\n");
            setModified(name.constData(), anHourAgo);
            if (leftAlone) {
                // Longer than file times may lag behind the clock: from now on the module counts as settled.
                std::this_thread::sleep_for(std::chrono::milliseconds(2100));
            }
            EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
            EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
            c.change();
            EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Empty"));
        }
    }
}

// Within one tick of the file system's clock, a module rewritten in place with as many bytes keeps its
// size, its times and its inode: only its bytes tell, so every lookup reads them again and parses them when
// they differ from what was parsed.
TEST_F(LanguageModules, AModuleRewrittenWithinOneTickIsReadAndParsedAgain) {
    struct HeldStill {
        HeldStill() { HoldModuleTimestampsForTesting(true); }
        ~HeldStill() { HoldModuleTimestampsForTesting(false); }
    } const held;
    WriteModule("en-EN.lang", "1047\tClear\n");
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
    EXPECT_EQ(LoadLangString(1047, EnglishTag), QStringLiteral("Clear"));
    for (const char* text : {"Empty", "Clean", "Clear"}) {
        WriteModule("en-EN.lang", QByteArray("1047\t") + text + "\n");
        EXPECT_EQ(LoadLangString(1047, EnglishTag), QString::fromLatin1(text));
    }
}

TEST_F(LanguageModules, SetLangItemTextRelabelsTheControlOfThatId) {
    WriteModule("en-EN.lang", "1047\tClear\n");
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("template"), &window);
    SetControlId(button, 1047);
    SetLangItemText(&window, 1047, EnglishTag);
    EXPECT_EQ(button->text(), QStringLiteral("Clear"));
    SetLangItemText(&window, 1047, GermanTag);
    EXPECT_EQ(button->text(), QStringLiteral("&Leeren"));
    // An id without a control relabels nothing: neither another control nor the window.
    SetLangItemText(&window, 1044, GermanTag);
    EXPECT_EQ(button->text(), QStringLiteral("&Leeren"));
    EXPECT_EQ(window.windowTitle(), QString());
}

TEST(ShippedEnglishModule, HasATextForEveryBuiltInIdAndNoOther) {
    LanguageModule english;
    ASSERT_TRUE(LanguageModule::Load(GetExeDirectory() + QStringLiteral("/en-EN.lang"), english));
    const LanguageModule& german = BuiltInLanguageTable();
    ASSERT_GT(german.size(), 0u);
    for (const std::uint16_t id : german.Ids()) {
        const QString* text = english.Find(id);
        EXPECT_TRUE(text != nullptr && !text->trimmed().isEmpty()) << "no English text for " << id;
    }
    for (const std::uint16_t id : english.Ids()) {
        EXPECT_NE(german.Find(id), nullptr) << "English text for " << id << ", which has no German one";
    }
}

TEST(LanguageTag, ComesFromTheEnclosingMainFrameOrIsGerman) {
    QWidget frame;
    QWidget page(&frame);
    QWidget lone;
    EXPECT_EQ(LanguageTagFor(&page), GermanTag);
    frame.setProperty(LanguageTagProperty, EnglishTag);
    EXPECT_EQ(LanguageTagFor(&page), EnglishTag);
    EXPECT_EQ(LanguageTagFor(&lone), GermanTag);
}

TEST(LanguageModulePath, AppendsTheExtensionOnlyWhenMissing) {
    EXPECT_TRUE(LanguageModulePath(EnglishTag).endsWith(QStringLiteral("/en-EN.lang")));
    EXPECT_TRUE(LanguageModulePath(QStringLiteral("custom.txt")).endsWith(QStringLiteral("/custom.txt")));
    EXPECT_FALSE(GetExeDirectory().endsWith(u'/'));
}

} // namespace
} // namespace r27
