#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/FileMessages.h"
#include "app/Version.h"
#include "device/emulator/KeypadEmulator.h"
#include "files/KeypadBackups.h"
#include "model/KeytableFile.h"
#include "pages/CFormViewCustom.h"
#include "sheet/KeymapSheet.h"
#include "sheet/SheetOutput.h"
#include "tests/files/FifoSwap.h"
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace r27 {
namespace {

const QString Fixed = QStringLiteral("Orvane - R27 Editor");

QString TitleOf(const QString& name, bool modified = false) {
    return name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" \u2013 ") + Fixed;
}

void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The editor's file, the recent files and the settings, driven through the window's menus, toolbar and
// keys, with dialogs and message boxes answered through their seams.
class EditorFiles : public FileCommands {
protected:
    // A change as the user makes it: the FN1 lock key of the Miscellaneous page.
    void Edit(int lockKey) { testing::Choose(View().customPage->fn1List, lockKey); }
    EditorFileState Now() { return Held(); }
    QString Title() { return frame().windowTitle(); }
    // The entries of Open Recent as the File menu shows them when it opens.
    QStringList RecentEntries() {
        Q_EMIT frame().Menu(0)->aboutToShow();
        QStringList entries;
        for (const QAction* action : frame().RecentFilesMenu()->actions()) {
            if (action->isVisible() && !action->isSeparator()) {
                entries << action->text();
            }
        }
        return entries;
    }
    QStringList RecentFiles() {
        QStringList files;
        for (const QString& entry : RecentEntries()) {
            if (entry != "&Liste leeren" && entry != "&Clear List") {
                files << entry.section(u' ', 1);
            }
        }
        return files;
    }
    void ChooseRecent(int index) {
        Q_EMIT frame().Menu(0)->aboutToShow();
        messages.clear();
        frame().CommandAction(command::FirstRecentFile + index)->trigger();
    }
    std::vector<FileDialogMode> DialogModes() {
        std::vector<FileDialogMode> modes;
        for (const FileDialogRequest& request : fileRequests) {
            modes.push_back(request.mode);
        }
        return modes;
    }
};

// A user's session with one file: every step shows the file in the title (with "*" while there are
// unsaved changes), Save writes the file without a dialog, and Save As, New and a download change the
// file the editor holds.
TEST_F(EditorFiles, SaveWritesTheOpenFileWithoutADialogAndTheTitleNamesIt) {
    const QString office = FileHolding("office.r27", OtherState());
    const QString other = InFolder("other.r27");
    Hold(keypad(), RichState());
    EditorFileState secondChange;
    struct Step {
        const char* name;
        std::function<void()> act;
        QString title;
        std::vector<FileDialogMode> dialogs;
        std::size_t messageCount;
        QStringList recent;
        // A file that must now hold what the editor shows, as Save writes it.
        QString saved;
    };
    const std::vector<Step> steps{
        {"start", [] {}, Fixed, {}, 0, {}, {}},
        {"Open",
         [&] { Run(command::Open, {office}); },
         TitleOf("office.r27"),
         {FileDialogMode::Open},
         0,
         {office},
         {}},
        {"a change", [&] { Edit(3); }, TitleOf("office.r27", true), {}, 0, {office}, {}},
        {"Ctrl+S", [&] { Press(Qt::CTRL | Qt::Key_S); }, TitleOf("office.r27"), {}, 0, {office}, office},
        {"another change, saved with the toolbar's button",
         [&] {
             Edit(4);
             secondChange = Now();
             QTest::mouseClick(frame().ToolBar()->widgetForAction(frame().CommandAction(command::Save)),
                               Qt::LeftButton);
         },
         TitleOf("office.r27"),
         {},
         0,
         {office},
         office},
        {"Save As",
         [&] { Run(command::SaveAs, {other}); },
         TitleOf("other.r27"),
         {FileDialogMode::Save},
         0,
         {other, office},
         other},
        {"a change undone",
         [&] {
             Edit(1);
             Choose(command::Undo);
         },
         TitleOf("other.r27"),
         {},
         0,
         {other, office},
         other},
        {"New", [&] { Run(command::New, {}, {QMessageBox::Ok}); }, Fixed, {}, 1, {other, office}, {}},
        {"Ctrl+S without a file is Save As, cancelled",
         [&] { Press(Qt::CTRL | Qt::Key_S); },
         Fixed,
         {FileDialogMode::Save},
         0,
         {other, office},
         {}},
        {"Ctrl+Shift+S, replacing declined, the dialog again, cancelled",
         [&] {
             answers = {QMessageBox::No};
             fileAnswers = {office};
             Press(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
         },
         Fixed,
         {FileDialogMode::Save, FileDialogMode::Save},
         1,
         {other, office},
         {}},
        {"Open again",
         [&] { Run(command::Open, {office}); },
         TitleOf("office.r27"),
         {FileDialogMode::Open},
         0,
         {office, other},
         {}},
        // It says what it read.
        {"download", [&] { Run(command::Download); }, Fixed, {}, 1, {office, other}, {}},
    };
    for (const Step& step : steps) {
        frame();
        fileRequests.clear();
        messages.clear();
        step.act();
        EXPECT_EQ(Title(), step.title) << step.name;
        EXPECT_EQ(DialogModes(), step.dialogs) << step.name;
        EXPECT_EQ(messages.size(), step.messageCount) << step.name;
        EXPECT_EQ(RecentFiles(), step.recent) << step.name;
        if (!step.saved.isEmpty()) {
            EXPECT_EQ(ReadBytes(step.saved), SavedBytes(Now())) << step.name;
        }
    }
    // Save As and everything after it left office.r27 as the second change saved it.
    EXPECT_EQ(ReadBytes(office), SavedBytes(secondChange));
}

// The question about unsaved changes saves to the editor's file, as Save does, without a dialog.
TEST_F(EditorFiles, TheQuestionAboutChangesSavesToTheOpenFile) {
    const QString office = FileHolding("office.r27", OtherState());
    const QString other = FileHolding("other.r27", RichState());
    for (const int command : {command::New, command::Open, command::Exit}) {
        window.reset();
        ASSERT_EQ(View().OpenKeytableFile(office), CommandResult::Done);
        Edit(3);
        const EditorFileState edited = Now();
        fileRequests.clear();
        Run(command, {other}, {QMessageBox::Save, QMessageBox::Ok});
        EXPECT_EQ(ReadBytes(office), SavedBytes(edited)) << command;
        EXPECT_EQ(DialogModes(), command == command::Open ? std::vector{FileDialogMode::Open}
                                                          : std::vector<FileDialogMode>{})
            << command;
        EXPECT_EQ(frame().isVisible(), command != command::Exit) << command;
    }
}

// A file that another program changed after it was opened or saved is not replaced without a question;
// one that holds what it held, or is gone, is simply written.
// Save As proposes the editor's file; No to replacing a file goes back to the dialog, which proposes the
// name just refused, and leaves that file as it was.
TEST_F(EditorFiles, SaveAsProposesTheFileAndNoToReplacingAsksAgain) {
    const QString office = FileHolding("office.r27", OtherState());
    const QString other = FileHolding("other.r27", RichState());
    const QString third = InFolder("third.r27");
    Run(command::Open, {office});
    Edit(3);
    fileRequests.clear();
    Run(command::SaveAs, {other, third}, {QMessageBox::No});
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[0].file, office);
    EXPECT_EQ(fileRequests[1].file, other);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadBytes(other), SavedBytes(RichState()));
    EXPECT_EQ(ReadBytes(third), SavedBytes(Now()));
    EXPECT_EQ(Title(), TitleOf("third.r27"));
}

TEST_F(EditorFiles, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    const Bytes theirs = SavedBytes(RichState());
    struct Case {
        const char* name;
        std::function<void(const QString&)> arrange;
        std::vector<QMessageBox::StandardButton> replies;
        bool asked;
        // What the file holds afterwards: the editor's configuration, or the other program's bytes.
        bool ours;
        // Where Save As went, when it was chosen.
        QString savedAs = {};
    };
    const std::vector<Case> cases{
        {"untouched", [](const QString&) {}, {}, false, true},
        {"written again with the same bytes, later",
         [&](const QString& p) {
             const Bytes same = ReadBytes(p);
             WriteBytes(p, same);
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
         },
         {},
         false,
         true},
        {"removed", [](const QString& p) { QFile::remove(p); }, {}, false, true},
        {"changed, replaced",
         [&](const QString& p) { WriteBytes(p, theirs); },
         {QMessageBox::Yes},
         true,
         true},
        {"changed, saved as another file",
         [&](const QString& p) { WriteBytes(p, theirs); },
         {QMessageBox::Save},
         true,
         false,
         "copy.r27"},
        {"changed, cancelled",
         [&](const QString& p) { WriteBytes(p, theirs); },
         {QMessageBox::Cancel},
         true,
         false},
        {"changed after the editor saved it",
         [&](const QString& p) {
             Run(command::Save);
             Edit(4);
             WriteBytes(p, theirs);
         },
         {QMessageBox::Cancel},
         true,
         false},
    };
    for (const Case& c : cases) {
        window.reset();
        const QString path = FileHolding("pad.r27", OtherState());
        ASSERT_EQ(View().OpenKeytableFile(path), CommandResult::Done);
        Edit(3);
        const EditorFileState edited = Now();
        c.arrange(path);
        fileRequests.clear();
        Run(command::Save, {c.savedAs.isEmpty() ? QString() : InFolder(c.savedAs)}, c.replies);
        if (c.asked) {
            ASSERT_FALSE(messages.empty()) << c.name;
            EXPECT_EQ(messages[0].caption, "Datei speichern") << c.name;
            EXPECT_EQ(messages[0].text,
                      "Die Datei wurde geändert, seit sie geöffnet oder gespeichert wurde:\n" + path +
                          "\n\nMöchten Sie sie ersetzen oder die Konfiguration unter einem "
                          "anderen Namen speichern?")
                << c.name;
            EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel)
                << c.name;
            EXPECT_EQ(messages[0].buttonTexts.value(QMessageBox::Yes), "Ersetzen") << c.name;
            EXPECT_EQ(messages[0].buttonTexts.value(QMessageBox::Save), "Speichern &unter...") << c.name;
            EXPECT_EQ(messages[0].buttonTexts.value(QMessageBox::Cancel), "Abbrechen") << c.name;
        } else {
            EXPECT_TRUE(messages.empty()) << c.name;
        }
        EXPECT_EQ(ReadBytes(path), c.ours ? SavedBytes(edited) : theirs) << c.name;
        const bool saved = c.ours || !c.savedAs.isEmpty();
        EXPECT_EQ(frame().ModifiedNote().isEmpty(), saved) << c.name;
        EXPECT_EQ(DialogModes(),
                  c.savedAs.isEmpty() ? std::vector<FileDialogMode>{} : std::vector{FileDialogMode::Save})
            << c.name;
        if (!c.savedAs.isEmpty()) {
            EXPECT_EQ(ReadBytes(InFolder(c.savedAs)), SavedBytes(edited)) << c.name;
            EXPECT_EQ(Title(), TitleOf(c.savedAs)) << c.name;
        } else {
            EXPECT_EQ(Title(), TitleOf("pad.r27", !saved)) << c.name;
        }
    }
}

// Undo and redo of Open go back and forth between the files too, so that Save never writes the
// configuration of one file over another.
TEST_F(EditorFiles, UndoingAnOpenGoesBackToTheFileBefore) {
    const QString first = FileHolding("first.r27", OtherState());
    const QString second = FileHolding("second.r27", RichState());
    Run(command::Open, {first});
    Run(command::Open, {second});
    EXPECT_EQ(Title(), TitleOf("second.r27"));
    Choose(command::Undo);
    EXPECT_EQ(Now(), OtherState());
    EXPECT_EQ(Title(), TitleOf("first.r27", true));
    Run(command::Save);
    EXPECT_EQ(fileRequests.size(), 2u) << "the two Opens' dialogs, none of Save";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadBytes(first), SavedBytes(OtherState()));
    EXPECT_EQ(ReadBytes(second), SavedBytes(RichState()));
    EXPECT_EQ(Title(), TitleOf("first.r27"));
    Choose(command::Redo);
    EXPECT_EQ(Title(), TitleOf("second.r27", true));
    Run(command::New, {}, {QMessageBox::Discard});
    EXPECT_EQ(Title(), Fixed);
    Choose(command::Undo);
    EXPECT_EQ(Title(), TitleOf("second.r27", true));
}

TEST_F(EditorFiles, TheTitleShowsTheNameOnlyAndEveryCharacterOfIt) {
    const QString odd = FileHolding("a[*]&b.r27", OtherState());
    ASSERT_EQ(View().OpenKeytableFile(odd), CommandResult::Done);
    EXPECT_EQ(Title(), TitleOf("a[*][*]&b.r27"));
    EXPECT_EQ(frame().windowFilePath(), odd);
    const QString control = FileHolding("line\nbreak.r27", OtherState());
    ASSERT_EQ(View().OpenKeytableFile(control), CommandResult::Done);
    EXPECT_EQ(Title(), TitleOf("line\\nbreak.r27"));
}

TEST_F(EditorFiles, RecentFilesListTheLastEightNewestFirst) {
    EXPECT_FALSE(frame().RecentFilesMenu()->menuAction()->isEnabled());
    QStringList files;
    for (int i = 0; i < 9; ++i) {
        files << FileHolding(QStringLiteral("pad%1.r27").arg(i), i % 2 ? RichState() : OtherState());
        ASSERT_EQ(View().OpenKeytableFile(files.back()), CommandResult::Done);
    }
    EXPECT_TRUE(frame().RecentFilesMenu()->menuAction()->isEnabled());
    QStringList expected;
    for (int i = 8; i > 0; --i) {
        expected << files[i];
    }
    EXPECT_EQ(RecentFiles(), expected);
    const QStringList entries = RecentEntries();
    EXPECT_EQ(entries.first(), "&1 " + files[8]);
    EXPECT_EQ(entries.last(), "&Liste leeren");

    // Opened again, a file moves to the top; one saved under a new name comes first.
    ChooseRecent(3); // pad5
    EXPECT_EQ(Title(), TitleOf("pad5.r27"));
    EXPECT_EQ(RecentFiles().mid(0, 2), (QStringList{files[5], files[8]}));
    EXPECT_EQ(RecentFiles().size(), 8);
    Run(command::SaveAs, {InFolder("saved.r27")});
    EXPECT_EQ(RecentFiles().mid(0, 2), (QStringList{InFolder("saved.r27"), files[5]}));

    // A file that is gone is taken off the list with a message, before any question about changes, and
    // the editor stays as it was.
    Edit(3);
    const EditorFileState edited = Now();
    ASSERT_TRUE(QFile::remove(files[8]));
    const int gone = int(RecentFiles().indexOf(files[8]));
    ChooseRecent(gone);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Zuletzt geöffnet");
    EXPECT_EQ(messages[0].text, "Die Datei ist nicht mehr vorhanden:\n" + files[8] +
                                    "\n\nSie wird aus der Liste der zuletzt geöffneten Dateien entfernt.");
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_FALSE(RecentFiles().contains(files[8]));
    EXPECT_EQ(Now(), edited);
    EXPECT_EQ(Title(), TitleOf("saved.r27", true));

    Choose(command::ClearRecentFiles);
    EXPECT_EQ(RecentFiles(), QStringList{});
    EXPECT_FALSE(frame().RecentFilesMenu()->menuAction()->isEnabled());
}

// A long path loses its middle in Open Recent, where folders tell files apart least; the tip shows it whole.
TEST_F(EditorFiles, OpenRecentShortensALongPathInTheMiddle) {
    const QString deep = QStringLiteral("a-folder-with-a-rather-long-name/another-folder-with-a-long-name/"
                                        "and-yet-another-one-below-it");
    ASSERT_TRUE(QDir(InFolder(QString())).mkpath(deep));
    const QString file = FileHolding(deep + "/office-keypad.r27", OtherState());
    Run(command::Open, {file});
    const QString entry = RecentEntries().value(0);
    EXPECT_TRUE(entry.startsWith("&1 " + file.left(4))) << entry.toStdString();
    EXPECT_TRUE(entry.endsWith("office-keypad.r27")) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QChar(0x2026))) << entry.toStdString();
    EXPECT_LT(entry.size(), file.size());
    EXPECT_EQ(frame().RecentFilesMenu()->actions().value(0)->toolTip(), file);
}

// The settings outlast the editor: a second editor started after the first closed finds the language,
// the window's and the toolbar's place, the dialogs' folders and the recent files.
TEST_F(EditorFiles, SettingsAreThereAtTheNextStart) {
    InstallEnglishModule();
    const QString keytables = InFolder("keytables");
    const QString sheets = InFolder("sheets");
    ASSERT_TRUE(QDir().mkdir(keytables) && QDir().mkdir(sheets));
    const QString office = keytables + "/office.r27";
    WriteBytes(office, SavedBytes(RichState()));

    Choose(command::LanguageEnglish);
    Run(command::Open, {office});
    Run(command::ExportSheet, {sheets + "/sheet.pdf"});
    frame().addToolBar(Qt::LeftToolBarArea, frame().ToolBar());
    QCoreApplication::processEvents();
    frame().move(frame().pos() + QPoint(13, 7));
    frame().resize(frame().size() + QSize(60, -40));
    QCoreApplication::processEvents();
    const QPoint place = frame().pos();
    const QSize size = frame().size();
    frame().close();
    EXPECT_TRUE(QFileInfo(SettingsFile()).isFile());

    window.reset();
    EXPECT_EQ(frame().Menu(0)->title(), "&File");
    EXPECT_EQ(frame().View()->LanguageTag(), EnglishTag);
    EXPECT_EQ(frame().toolBarArea(frame().ToolBar()), Qt::LeftToolBarArea);
    EXPECT_EQ(frame().pos(), place);
    EXPECT_EQ(frame().size(), size);
    EXPECT_EQ(RecentEntries(), (QStringList{"&1 " + office, "&Clear List"}));
    EXPECT_EQ(Title(), Fixed) << "a new editor starts without a file";
    fileRequests.clear();
    Run(command::Open);
    Run(command::ExportSheet);
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[0].directory, keytables);
    EXPECT_EQ(fileRequests[1].directory, sheets);

    // German again at the start after that, as at the very first one; a place on no screen (one that has
    // been unplugged) is not taken.
    Choose(command::LanguageGerman);
    frame().close();
    window.reset();
    EditorSettings().SetWindowPlace(QPoint(50000, 50000), {});
    debug.clear();
    EXPECT_EQ(frame().Menu(0)->title(), "&Datei");
    EXPECT_NE(frame().pos(), QPoint(50000, 50000));
    EXPECT_NE(debug.find("Settings: the window's place is on no screen"), std::string::npos) << debug;
}

// Two editors running at once each write only what they change, so neither loses what the other wrote.
TEST_F(EditorFiles, TwoRunningEditorsMergeTheirSettings) {
    InstallEnglishModule();
    const QString a = FileHolding("a.r27", OtherState());
    const QString b = FileHolding("b.r27", RichState());
    CMainFrame second(std::make_unique<KeypadEmulator>());
    ASSERT_EQ(View().OpenKeytableFile(a), CommandResult::Done);
    ASSERT_EQ(second.View()->OpenKeytableFile(b), CommandResult::Done);
    Choose(command::LanguageEnglish);
    EXPECT_EQ(RecentFiles(), (QStringList{b, a}));
    EXPECT_EQ(EditorSettings().RecentFiles(), (QStringList{b, a}));
    EXPECT_EQ(EditorSettings().Language(), EnglishTag);
    second.close();
    window.reset();
    EXPECT_EQ(frame().View()->LanguageTag(), EnglishTag);
    EXPECT_EQ(RecentFiles(), (QStringList{b, a}));
}

// Every entry below `folder` (links not followed) with what each file holds: what a refused change must
// leave.
std::vector<std::string> Everything(const QString& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LocalPath(folder))) {
        std::string line = entry.path().string();
        if (entry.is_regular_file() && !entry.is_symlink() && entry.file_size() < 4096) {
            QFile file(QFile::decodeName(QByteArray::fromStdString(entry.path().string())));
            line += file.open(QIODevice::ReadOnly) ? " = " + file.readAll().toStdString() : " unreadable";
        }
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A settings file that cannot be used is ignored with a debug line, at once: the editor starts as at the
// first start and works on. Nothing that is not a regular file of the user's own is read (a FIFO would
// hold up the window for good, a huge file fill the memory) nor written: another user's file or folder (as
// root given another user's configuration folder by sudo -E finds them) is left as it is, whatever this
// editor changes.
TEST_F(EditorFiles, ADamagedOrUnreadableSettingsFileIsIgnored) {
    InstallEnglishModule();
    constexpr uid_t Other = 12345;
    const auto write = [](const QString& p, const QByteArray& content) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Settings worth taking: English, and a recent file.
    const QByteArray english = R"({"language": "en-EN", "recentFiles": ["/elsewhere/pad.r27"]})";
    const auto giveAway = [](const QString& p) {
        return ::chown(QFile::encodeName(p).constData(), Other, Other) == 0;
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> arrange;
        // What the debug line says; {file} stands for the settings file.
        std::string reported;
        // Whether a change is kept over it.
        bool repaired;
        bool needsAnotherUser = false;
    };
    const std::string ignored = "; its settings are ignored";
    const std::vector<Case> cases{
        {"text that is no settings",
         [&](const QString& p) {
             write(p, "this is no settings file\n[unclosed\nlanguage=\"en-EN\nrecentFiles=relative.r27\n");
         },
         "Settings file {file} is damaged" + ignored, true},
        {"values that are none of the settings",
         [&](const QString& p) {
             write(p, R"({"language": "fr-FR", "recentFiles": ["relative.r27", "", 7, "other.r27"],)"
                      R"( "window": {"position": "left", "state": "garbage!"}})");
         },
         "Settings: unknown language fr-FR", true},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "Settings file {file}: is a directory" + ignored, false},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "Settings file {file}: is not a regular file" + ignored, false},
        {"a file of 3 GB",
         [](const QString& p) { ASSERT_TRUE(test::MakeSparseFile(LocalPath(p), 3ULL << 30)); },
         "Settings file {file}: is larger than 1048576 bytes" + ignored, true},
        {"a file of another user",
         [&](const QString& p) {
             write(p, english);
             ASSERT_TRUE(giveAway(p));
         },
         "Settings file {file}: belongs to another user" + ignored, false, true},
        {"another user's configuration folder",
         [&](const QString& p) {
             write(p, english);
             ASSERT_TRUE(giveAway(p));
             ASSERT_TRUE(giveAway(QFileInfo(p).path()));
             ASSERT_TRUE(giveAway(QFileInfo(QFileInfo(p).path()).path()));
         },
         "Settings file {file}: the way there passes " + configDir.path().toStdString() +
             ", a folder of another user" + ignored,
         false, true},
    };
    const bool mayGiveAway = [&] {
        const QString probe = configDir.filePath("probe");
        write(probe, "");
        const bool may = giveAway(probe);
        QFile::remove(probe);
        return may;
    }();
    const QString file = FileHolding("pad.r27", OtherState());
    for (const Case& c : cases) {
        if (c.needsAnotherUser && !mayGiveAway) {
            continue;
        }
        window.reset();
        ::chown(QFile::encodeName(configDir.path()).constData(), ::geteuid(), ::getegid());
        QDir(configDir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
        c.arrange(SettingsFile());
        const test::FifoRescue rescue(LocalPath(SettingsFile()));
        const std::vector<std::string> before = Everything(configDir.path());
        std::string reported = c.reported;
        if (const std::size_t at = reported.find("{file}"); at != std::string::npos) {
            reported.replace(at, 6, SettingsFile().toStdString());
        }
        debug.clear();
        EXPECT_EQ(frame().Menu(0)->title(), "&Datei") << c.name;
        EXPECT_NE(debug.find(reported), std::string::npos) << c.name << ": " << debug;
        EXPECT_EQ(debug.find(reported), debug.rfind(reported))
            << c.name << ": said more than once: " << debug;
        EXPECT_EQ(RecentFiles(), QStringList{}) << c.name;

        Choose(command::LanguageEnglish);
        ASSERT_EQ(View().OpenKeytableFile(file), CommandResult::Done) << c.name;
        EXPECT_EQ(Title(), TitleOf("pad.r27")) << c.name;
        EXPECT_EQ(RecentFiles(), QStringList{file}) << c.name << ": this editor keeps what it set";
        frame().close();
        window.reset();
        EXPECT_EQ(frame().Menu(0)->title(), c.repaired ? "&File" : "&Datei") << c.name;
        EXPECT_EQ(RecentFiles(), c.repaired ? QStringList{file} : QStringList{}) << c.name;
        if (!c.repaired) {
            window.reset();
            EXPECT_EQ(Everything(configDir.path()), before) << c.name << ": something was written";
        }
    }
    ::chown(QFile::encodeName(configDir.path()).constData(), ::geteuid(), ::getegid());
}

// Without a home folder (HOME unset, and no XDG_CONFIG_HOME) there is no place of the user's for the
// settings: the editor keeps them in memory while it runs and says so once, and writes nothing anywhere (an
// earlier version wrote /.config/r27-editor/r27-editor.conf). Uploads have no folder for their backups then.
TEST_F(EditorFiles, WithoutAHomeFolderTheSettingsLiveInMemory) {
    InstallEnglishModule();
    // HOME comes back whatever happens; the fixture brings back the XDG variables.
    struct HomeBack {
        QByteArray home = qgetenv("HOME");
        ~HomeBack() { qputenv("HOME", home); }
    } const homeBack;
    const bool atRoot = QFileInfo::exists(QStringLiteral("/.config/r27-editor"));
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    debug.clear();
    const QString file = FileHolding("pad.r27", OtherState());
    Choose(command::LanguageEnglish);
    ASSERT_EQ(View().OpenKeytableFile(file), CommandResult::Done);
    EXPECT_EQ(RecentFiles(), QStringList{file});
    EXPECT_EQ(View().Settings().Language(), EnglishTag);
    EXPECT_FALSE(r27::BackupFolder());
    window.reset();
    const std::string said = "Settings: no configuration folder";
    EXPECT_NE(debug.find(said), std::string::npos) << debug;
    EXPECT_EQ(debug.find(said), debug.rfind(said)) << debug;
    EXPECT_EQ(frame().Menu(0)->title(), "&Datei") << "kept for the run only";
    window.reset();
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("/.config/r27-editor")), atRoot);
    EXPECT_TRUE(QDir(configDir.path()).isEmpty());
}

TEST_F(EditorFiles, SettingsLiveInTheUsersConfigurationFolder) {
    EXPECT_EQ(EditorSettings::FileFor("/cfg", "/home/u"), "/cfg/r27-editor/r27-editor.conf");
    EXPECT_EQ(EditorSettings::FileFor("", "/home/u"), "/home/u/.config/r27-editor/r27-editor.conf");
    EXPECT_EQ(EditorSettings::FileFor("relative", "/home/u"), "/home/u/.config/r27-editor/r27-editor.conf");
    EXPECT_EQ(EditorSettings::FileFor("", ""), "") << "no folder of the user's";
    EXPECT_EQ(EditorSettings::FileFor("relative", "also/relative"), "");
    EXPECT_EQ(EditorSettings().File(), SettingsFile());
}

// The file given on the command line is where the history starts: nothing to undo, nothing modified,
// unless opening completed FN copies that the file lacks.
TEST_F(EditorFiles, TheFileOfTheCommandLineIsNoStep) {
    EditorFileState incomplete;
    incomplete.configuration.SetCell(0, 13, 4, 0x00FF); // FN1 on Default, without its FN1 copy
    incomplete.configuration.ComposeImage();
    struct Case {
        const char* name;
        QString file;
        bool editFirst;
        bool opened;
        bool modified;
        bool undo;
        // The question about the change, or why the file cannot be opened.
        std::size_t messageCount;
    };
    const std::vector<Case> cases{
        {"a keytable", FileHolding("office.r27", RichState()), false, true, false, false, 0},
        {"a keytable without FN copies", FileHolding("other.r27", incomplete), false, true, true, false, 0},
        {"no keytable", InFolder("missing.r27"), false, false, false, false, 1},
        {"after a change", FileHolding("office.r27", RichState()), true, true, false, true, 1},
    };
    for (const Case& c : cases) {
        window.reset();
        frame();
        if (c.editFirst) {
            Edit(2);
        }
        messages.clear();
        answers = {QMessageBox::Discard};
        View().OpenStartupFile(c.file);
        EXPECT_EQ(messages.size(), c.messageCount) << c.name;
        EXPECT_EQ(Title(), c.opened ? TitleOf(QFileInfo(c.file).fileName(), c.modified) : Fixed) << c.name;
        EXPECT_EQ(View().Document().CanUndo(), c.undo) << c.name;
        EXPECT_EQ(frame().CommandAction(command::Undo)->isEnabled(), c.undo) << c.name;
        EXPECT_EQ(frame().ModifiedNote().isEmpty(), !c.modified) << c.name;
        if (c.opened) {
            EXPECT_EQ(RecentFiles().value(0), c.file) << c.name;
        }
    }
}

// The sheet exported from the window names the editor's file as r27ctl sheet names its file, and says
// "Unbenannt" / "Untitled" without one.
TEST_F(EditorFiles, TheSheetNamesTheFile) {
    InstallEnglishModule();
    const QString office = FileHolding("office.r27", RichState());
    const auto exported = [this](const QString& name) {
        Run(command::ExportSheet, {InFolder(name)});
        return ReadBytes(InFolder(name));
    };
    const auto drawn = [](const EditorFileState& state, TextLanguage language, const QString& source) {
        const QByteArray png = RenderSheet(LayOutKeymapSheet(state, language, source), SheetFormat::Png);
        return Bytes(png.begin(), png.end());
    };
    EXPECT_EQ(exported("fresh.png"), drawn(EditorFileState{}, TextLanguage::German, "Unbenannt"));
    ASSERT_EQ(View().OpenKeytableFile(office), CommandResult::Done);
    const Bytes named = exported("office.png");
    EXPECT_EQ(named, drawn(RichState(), TextLanguage::German, SheetSourceName(LocalPath(office))));
    EXPECT_NE(named, drawn(RichState(), TextLanguage::German, "Unbenannt"));
    EXPECT_EQ(SheetSourceName(LocalPath(office)), "office.r27");
    Choose(command::LanguageEnglish);
    Run(command::New, {}, {QMessageBox::Ok});
    EXPECT_EQ(exported("untitled.png"), drawn(EditorFileState{}, TextLanguage::English, "Untitled"));
}

// The Keypad menu holds the toolbar's own keypad actions and the comparison, each with keys that no text
// field takes for itself: they work with the focus in a number field and leave its text alone.
TEST_F(EditorFiles, TheKeypadMenuAndItsKeys) {
    makeKeypad = [] {
        auto keypad = std::make_unique<KeypadEmulator>();
        keypad->Keypad().plugged = false;
        return keypad;
    };
    QStringList entries;
    for (QAction* action : frame().KeypadMenu()->actions()) {
        if (!action->isSeparator()) {
            entries << action->text();
            EXPECT_EQ(frame().CommandAction(action->data().toInt()), action);
        }
    }
    EXPECT_EQ(entries, (QStringList{"Einstellungen &hochladen\tStrg+Umschalt+U",
                                    "Einstellungen he&runterladen\tStrg+Umschalt+D",
                                    "Gerät &leeren\tStrg+Umschalt+E", "Geräte&informationen\tStrg+Umschalt+I",
                                    "Mit Gerät &vergleichen\tStrg+Umschalt+K"}));
    for (int id = command::Upload; id <= command::DeviceInfo; ++id) {
        EXPECT_TRUE(frame().ToolBar()->actions().contains(frame().CommandAction(id))) << id;
    }

    // No key of the window is one of the platform's keys of text editing, and none is taken twice.
    QList<QKeySequence> keys;
    for (const QShortcut* shortcut : frame().findChildren<QShortcut*>()) {
        keys << shortcut->key();
    }
    for (const QAction* action : frame().findChildren<QAction*>()) {
        keys << action->shortcuts();
    }
    for (int standard = QKeySequence::UnknownKey + 1; standard <= QKeySequence::Cancel; ++standard) {
        if (standard == QKeySequence::NextChild || standard == QKeySequence::PreviousChild) {
            continue; // the next and the previous page are what these keys mean
        }
        for (const QKeySequence& binding :
             QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standard))) {
            if (binding == QKeySequence(Qt::CTRL | Qt::Key_N) ||
                binding == QKeySequence(Qt::CTRL | Qt::Key_O) ||
                binding == QKeySequence(Qt::CTRL | Qt::Key_S) ||
                binding == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) ||
                binding == QKeySequence(Qt::CTRL | Qt::Key_Z) ||
                binding == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
                binding == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
                continue; // New, Open, Save, Save As, Undo and Redo are what these keys mean
            }
            EXPECT_FALSE(keys.contains(binding)) << binding.toString().toStdString();
        }
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys.count(keys[i]), 1) << keys[i].toString().toStdString();
    }

    struct Case {
        Qt::Key key;
        std::vector<QMessageBox::StandardButton> replies;
        std::size_t messageCount;
    };
    // Without a keypad none of them asks first.
    const Case cases[] = {
        {Qt::Key_U, {}, 1}, {Qt::Key_D, {}, 1}, {Qt::Key_E, {}, 1}, {Qt::Key_I, {}, 1}, {Qt::Key_K, {}, 1}};
    CHexEdit* field = View().customPage->fields[0];
    for (const Case& c : cases) {
        View().TabViews()->TabBar()->setCurrentIndex(4);
        field->setFocus();
        messages.clear();
        answers = c.replies;
        Press(Qt::CTRL | Qt::SHIFT | c.key);
        ASSERT_EQ(messages.size(), c.messageCount) << c.key;
        EXPECT_EQ(messages.back().caption, "Kein Gerät") << c.key;
        EXPECT_EQ(field->text(), "FF") << c.key;
    }
}

TEST_F(EditorFiles, TheAboutBoxNamesVersionLicenseAndBackups) {
    InstallEnglishModule();
    const auto shown = [this] {
        QStringList texts;
        ModalWatcher watcher([&texts](QWidget* modal) {
            auto* about = qobject_cast<CAboutDlg*>(modal);
            ASSERT_NE(about, nullptr);
            texts << about->windowTitle();
            for (const QLabel* label : about->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    texts << label->text();
                }
            }
            QTest::mouseClick(FindControlAs<QPushButton>(about, control::IdOk), Qt::LeftButton);
        });
        Choose(command::About);
        EXPECT_TRUE(watcher.seen);
        return texts;
    };
    EXPECT_EQ(frame().CommandAction(command::About)->text(), "Ü&ber R27 Editor");
    EXPECT_EQ(
        shown(),
        (QStringList{"Über R27 Editor", "R27 Editor", "Version " + VersionText(), "Lizenz: GPL-3.0-or-later",
                     "Freie Software unter der GNU General Public License, Version 3 oder später: Sie dürfen "
                     "sie weitergeben und verändern. Sie kommt ohne jede Gewährleistung.",
                     "Sicherungen vor jedem Hochladen:", BackupFolder()}));
    Choose(command::LanguageEnglish);
    EXPECT_EQ(frame().CommandAction(command::About)->text(), "&About R27 Editor");
    EXPECT_EQ(shown(),
              (QStringList{"About R27 Editor", "R27 Editor", "Version " + VersionText(),
                           "License: GPL-3.0-or-later",
                           "Free software under the GNU General Public License, version 3 or later: you may "
                           "redistribute and change it. It comes with no warranty.",
                           "Backups taken before each upload:", BackupFolder()}));
}

} // namespace
} // namespace r27
