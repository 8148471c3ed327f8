/*
 * Drives the editor's file and device commands (New, Open, Save, Save As, Download, Upload, Erase)
 * through the FileCommands fixture and checks three things after each: the state the document
 * holds (Held), what the pages show (Shown), and the bytes on disk against SavedBytes for a state.
 * Each Run takes queued file-dialog paths and message-box replies. The fixture records the boxes
 * in messages and the dialog requests in fileRequests, and the tests compare these with
 * expectations built by the helpers here. Device commands talk to a KeypadEmulator that a test
 * preloads with Hold and can make fail through its Faults. Cases that need a fresh window call
 * window.reset() first.
 */
#include "app/KeytableCommands.h"
#include "app/CMainFrame.h"
#include "app/CR27App.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "app/DeviceCommands.h"
#include "app/FileMessages.h"
#include "device/emulator/KeypadEmulator.h"
#include "files/KeytableFiles.h"
#include "model/KeyUsageTable.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace r27 {
namespace {

using testing::Retype;

// Tab index of the macro page for ShowTab; in the edit test, tabs 2, 3 and 4 lead to the FN2,
// mouse and custom pages.
constexpr int MacrosTab = 5;

// Writes exactly the given bytes and truncates any earlier file, so an empty vector leaves a
// zero-length file. The ASSERT returns only from this helper on failure, and the calling test goes
// on.
void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QFile::write takes a qint64 length, hence the cast from size_t.
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The lines of a keytable whose characters are all ASCII, as UTF-16 code units dropped to bytes.
std::vector<std::string> AsciiLines(const Bytes& utf16) {
    // Starts with one empty line so text before the first line feed has somewhere to go. Because
    // of this, a file ending in a line feed yields a trailing empty entry: 255 lines give 256
    // entries.
    std::vector<std::string> lines{""};
    // Steps one UTF-16 code unit (two bytes) at a time and keeps only the low byte, which is why
    // only all-ASCII text comes out right. The i + 1 bound drops an odd trailing byte.
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
        if (utf16[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += char(utf16[i]);
        }
    }
    return lines;
}

// Expected box for a failed Open: the path on its own line, a blank line, then the reason, shown
// as Critical with Ok alone.
MessageBoxRequest CannotOpen(const QString& path, const QString& reason) {
    return {nullptr, "Datei öffnen", "Die Datei kann nicht geöffnet werden:\n" + path + "\n\n" + reason,
            QMessageBox::Critical, QMessageBox::Ok};
}
// Same layout as CannotOpen, with the Save caption, for a write that failed.
MessageBoxRequest CannotSave(const QString& path, const QString& reason) {
    return {nullptr, "Datei speichern", "Die Datei kann nicht gespeichert werden:\n" + path + "\n\n" + reason,
            QMessageBox::Critical, QMessageBox::Ok};
}
// Asked before an existing file is overwritten. No keeps the old file, as
// SaveAsksBeforeReplacingAndNeverLosesTheOldFile checks.
MessageBoxRequest ReplaceQuestion(const QString& path) {
    return {nullptr, "Datei speichern",
            "Die Datei ist bereits vorhanden:\n" + path + "\n\nMöchten Sie sie ersetzen?",
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No};
}
// Asked by New. Ok resets the editor, Cancel leaves it as it was.
const MessageBoxRequest NewQuestion{nullptr, "Neues Projekt", "Möchten Sie ein neues Projekt erstellen?",
                                    QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel};
// Shown when a transfer with the keypad breaks off; the download test also expects an informative
// text saying the editor is unchanged.
const MessageBoxRequest UsbError{nullptr, "USB-Fehler",
                                 "Es ist ein Fehler bei der USB-Kommunikation aufgetreten.",
                                 QMessageBox::Warning, QMessageBox::Ok};
// Shown when no keypad is plugged in.
const MessageBoxRequest NoKeypad{nullptr, "Kein Gerät", "Es wurde kein passendes USB-Gerät gefunden.",
                                 QMessageBox::Warning, QMessageBox::Ok};

// Save with no file yet asks for a path through a save dialog owned by the view, then writes the
// default state.
TEST_F(FileCommands, SaveAfterStartWritesTheFreshFileByteForByte) {
    const QString path = InFolder("fresh.r27");
    Run(command::Save, {path});
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogMode::Save);
    EXPECT_EQ(fileRequests[0].owner, &View());

    const Bytes saved = ReadBytes(path);
    EXPECT_EQ(saved, SavedBytes(EditorFileState{}));
    // 7 header lines of 16+32+2+32+32+16+2 = 132 characters, plus 248 image lines of 64 hex digits
    // (15872 characters), plus 255 line feeds, make 16259 code units, or 32518 bytes.
    EXPECT_EQ(saved.size(), 32518u);
    const std::vector<std::string> lines = AsciiLines(saved);
    // The 248 lines from index 7 to 254 are the device image: 248 × 32 bytes = 7936, the size the
    // open errors below refer to.
    ASSERT_EQ(lines.size(), 256u); // 255 lines, each ended by a line feed
    EXPECT_EQ(lines[0], "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(lines[1], std::string(32, 'F'));
    EXPECT_EQ(lines[2], "00");
    EXPECT_EQ(lines[3], "FF003CB91E0A000305080A0D0F1214FF");
    EXPECT_EQ(lines[4], std::string(32, '0'));
    EXPECT_EQ(lines[5], "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(lines[6], "00");
    EXPECT_EQ(lines[7], std::string(64, 'F'));
    EXPECT_EQ(lines[254], std::string(64, 'F'));
    EXPECT_EQ(lines[255], "");
    // Each custom-byte field's text goes to the debug output as it is read.
    std::string fieldTexts;
    // Sixteen custom-byte fields, each reading FF by default, must appear in a row in the debug
    // output.
    for (int i = 0; i < 16; ++i) {
        fieldTexts += "FF\n";
    }
    EXPECT_NE(debug.find(fieldTexts), std::string::npos) << debug;
}

// Edits made through every page's controls, saved, cleared by New and opened again, come back on every
// page and in every cell; the file is what Save writes for that configuration, whoever opens it.
TEST_F(FileCommands, EditsOnEveryPageSurviveSaveNewAndOpen) {
    // Snapshots of the starting pages and title, compared after New and at the end.
    const PagesShown atStart = Shown(View());
    const QString title = frame().windowTitle();

    // Picking FN1 for key 1008 on the default page is what the checks below see as 0x00FF in cell
    // (13, 4) of both layer 0 and layer 1.
    ClickAndAnswer<CDialogKeySelect>(FindControlAs<QPushButton>(View().defaultPage, 1008), [](auto& dialog) {
        testing::Choose(dialog.keyList, dialog.keyList->findText("FN1"));
        dialog.okButton->click();
    });
    ShowTab(2);
    // A key chosen on the FN2 page only has to make layer 2 differ from the default.
    ClickAndAnswer<CDialogKeySelect>(FindControlAs<QPushButton>(View().fn2Page, 1030), [](auto& dialog) {
        testing::ChooseRow(dialog.keyList, 12);
        dialog.okButton->click();
    });
    ShowTab(3);
    testing::Choose(View().mousePage->functionList, 1);
    FindControlAs<QCheckBox>(View().mousePage, 1008)->click();
    // The text typed into the mouse page's hex field 1011 is expected back as axisMinimum 42.
    testing::RetypeAndFinish(FindControlAs<CHexEdit>(View().mousePage, 1011), QStringLiteral("42"));
    ShowTab(4);
    testing::RetypeAndFinish(View().customPage->fields[2], QStringLiteral("7C"));
    // Lock-key list positions 2 and 5 are expected back as LockKeySelection{2, 5}.
    testing::Choose(View().customPage->fn1List, 2);
    testing::Choose(View().customPage->fn2List, 5);
    ShowTab(MacrosTab);
    // Macro 3 with mode 1. The checks below find the mode in element 0 of that macro and the
    // chosen key's usage 0x04 in element 2.
    testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::MacroNumListId), 3);
    testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::ModeListId), 1);
    ClickAndAnswer<CDialogKeySelectMacro>(
        FindControlAs<QPushButton>(View().macroPage, CFormViewMacro::FirstStepButtonId + 1),
        [](auto& dialog) {
            // The dialog's rows are found by usage, not by text, so the row number follows
            // MacroKeyTable.
            testing::ChooseRow(dialog.keyList, *FindRowByUsage(MacroKeyTable, 0x04));
            dialog.okButton->click();
        });

    // Held state and shown pages after all edits; every later step must bring back exactly these.
    const EditorFileState edited = Held();
    const PagesShown shownEdited = Shown(View());
    EXPECT_EQ(edited.configuration.layers[0][CellIndex(13, 4)], 0x00FF);
    EXPECT_EQ(edited.configuration.layers[1][CellIndex(13, 4)], 0x00FF);
    EXPECT_NE(edited.configuration.layers[2], EditorFileState{}.configuration.layers[2]);
    EXPECT_EQ(edited.configuration.macros[3][0], 1);
    EXPECT_EQ(edited.configuration.macros[3][2], 0x04);
    EXPECT_EQ(edited.customBytes[2], 0x7C);
    EXPECT_EQ(edited.lockKeys, (LockKeySelection{2, 5}));
    EXPECT_EQ(edited.mouse.axisMinimum, 42);

    const QString path = InFolder("edited.r27");
    // Save with the file name queued; no box is expected, and the bytes must equal SavedBytes of
    // the held state.
    Run(command::Save, {path});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadBytes(path), SavedBytes(edited));

    // Ok to the New question resets both the document and every page to the start.
    Run(command::New, {}, {QMessageBox::Ok});
    ExpectMessages({NewQuestion}, "New");
    EXPECT_EQ(Held(), EditorFileState{});
    EXPECT_EQ(Shown(View()), atStart);

    // Open must restore the held state in full, without any box.
    Run(command::Open, {path});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Held(), edited);
    // New went back to Macro #0; the page shows the edited macro once it is chosen again.
    testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::MacroNumListId), 3);
    EXPECT_EQ(Shown(View()), shownEdited);

    // What r27ctl makes of the file: the same configuration, written back byte for byte.
    const KeytableReadResult read = ReadKeytableFile(path.toStdString());
    ASSERT_TRUE(read) << read.error;
    const EditorFileState opened = EditorFileState::FromKeytable(*read.content);
    EXPECT_EQ(opened, edited);
    // Writing that state again gives the same bytes, so reading and saving are inverse for this
    // file.
    EXPECT_EQ(SavedBytes(opened), ReadBytes(path));

    EXPECT_EQ(title, QStringLiteral("Orvane - R27 Editor"));
    // After the save the title carries the file name and an en dash before the application title.
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("edited.r27 \u2013 Orvane - R27 Editor"));
    // Nothing is modified after Open, so closing must ask no question.
    frame().close();
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileCommands, EveryReplacementIsShownOnEveryPage) {
    // A lock byte whose FN1 value has no entry in the list, as the assertion confirms, checks that
    // the pages cope with a value their lists cannot show.
    EditorFileState noLockKeys = RichState();
    noLockKeys.lockKeys = LockKeySelection::FromByte(0x7A);
    ASSERT_FALSE(LockKeyListPosition(noLockKeys.lockKeys.fn1).has_value());
    const PagesShown atStart = Shown(View());
    // Each state arrives once through Open and once through Download, and each time the held state
    // must match it exactly.
    for (const bool download : {false, true}) {
        for (const EditorFileState& state : {OtherState(), noLockKeys, RichState()}) {
            if (download) {
                View().Document().Download(state, true);
            } else {
                View().Document().Open(state, DocumentFile{});
            }
            EXPECT_EQ(Held(), state);
        }
        // The last state applied is RichState, which, as the download test also shows, leaves the
        // FN1 page's key 1008 disabled.
        EXPECT_FALSE(FindControlAs<QPushButton>(View().fn1Page, 1008)->isEnabled()) << "FN1 locked";
        // New after the replacements must bring every page back to the start, whichever way the
        // states arrived.
        Run(command::New, {}, {QMessageBox::Ok});
        EXPECT_EQ(Held(), EditorFileState{});
        EXPECT_EQ(Shown(View()), atStart);
    }
}

// A command that replaces the configuration reaches each page once, through the document: the FN1 page
// redraws once (its debug trace of 30 keys), and each page's list changes its selection once.
TEST_F(FileCommands, AReplacementRedrawsEachPageOnce) {
    // Counts each page's reaction by name. Only keys that are touched appear, so map equality also
    // catches a page that reacts without being listed.
    std::map<std::string, int> visits;
    CR27View& view = View();
    // Used as the context object of each connection, so the lambdas that capture visits are
    // disconnected when the test ends.
    const QObject listening; // ends the connections with the test
    QObject::connect(view.mousePage->functionList, &QComboBox::currentIndexChanged, &listening,
                     [&] { ++visits["mouse"]; });
    QObject::connect(view.customPage->fn1List, &QComboBox::currentIndexChanged, &listening,
                     [&] { ++visits["custom"]; });
    QObject::connect(FindControlAs<QComboBox>(view.macroPage, CFormViewMacro::ModeListId),
                     &QComboBox::currentIndexChanged, &listening, [&] { ++visits["macro"]; });
    // Debug lines containing " : " are the key trace of a redraw, 30 per FN1 page redraw. The
    // earlier sink is kept and put back at the end.
    const DebugSink fixtureSink = SetDebugSink([&](std::string_view line) {
        if (line.find(" : ") != std::string_view::npos) {
            ++visits["keys"];
        }
    });

    const QString rich = FileHolding("rich.r27", RichState());
    // The keypad holds RichState so that Download has a full configuration to deliver.
    Hold(keypad(), RichState());
    const std::map<std::string, int> once{{"custom", 1}, {"keys", 30}, {"macro", 1}, {"mouse", 1}};
    // Each command gets the same queued path and Ok: Open uses the path, New asks its question,
    // Download replaces from the keypad.
    for (const auto& [name, command] : {std::pair{"open", command::Open}, std::pair{"new", command::New},
                                        std::pair{"download", command::Download}}) {
        visits.clear();
        Run(command, {rich}, {QMessageBox::Ok});
        // Exactly one redraw per page per command; a second visit or an unexpected page makes the
        // maps differ.
        EXPECT_EQ(visits, once) << name;
    }
    SetDebugSink(fixtureSink);
}

TEST_F(FileCommands, AFileThatCannotBeOpenedChangesNothingAndSaysWhy) {
    const Bytes saved = SavedBytes(RichState());
    std::vector<std::string> lines = AsciiLines(saved);
    // Drops the empty entry after the last line feed so that text() adds one line feed per line
    // and rebuilds the original text.
    lines.pop_back();
    const auto text = [](const std::vector<std::string>& from) {
        std::string joined;
        for (const std::string& line : from) {
            joined += line + "\n";
        }
        return joined;
    };
    const auto utf16 = [](const std::string& ascii) {
        Bytes bytes;
        for (const char ch : ascii) {
            bytes.push_back(std::uint8_t(ch));
            bytes.push_back(0);
        }
        return bytes;
    };
    std::vector<std::string> shortImage = lines;
    // The last image line cut to 62 hex digits holds 31 bytes, so the image has 247 × 32 + 31 =
    // 7935 bytes.
    shortImage.back().resize(62);
    std::vector<std::string> extraLine = lines;
    extraLine.push_back("00");
    Bytes odd = saved;
    // One extra byte on the 32518-byte file gives the odd count 32519 named in the reason.
    odd.push_back(0);
    // The ASCII text has 16259 characters, an odd count; the extra line feed makes it 16260. The
    // reader then takes it as UTF-16 instead of rejecting an odd length, pairs of ASCII characters
    // form non-ASCII code units, and no image bytes are found.
    const std::string eightBit = text(lines) + "\n"; // an even number of bytes, read as UTF-16

    struct Case {
        const char* name;
        QString file;
        std::function<void(const QString&)> arrange;
        QString reason;
    };
    // Kept so the loop can spot the permission case and skip it when the file stays readable.
    const QString unreadable = InFolder("unreadable.r27");
    const std::vector<Case> cases{
        {"empty", "empty.r27", [](const QString& p) { WriteBytes(p, {}); }, "Die Datei ist leer."},
        {"half a code unit", "odd.r27", [&](const QString& p) { WriteBytes(p, odd); },
         "Die Datei ist kein UTF-16-Text: Sie hat eine ungerade Anzahl von Bytes (32519)."},
        {"256 lines", "long.r27", [&](const QString& p) { WriteBytes(p, utf16(text(extraLine))); },
         "Die Datei hat mehr als 255 Zeilen (Kommentarzeilen nicht gezählt)."},
        {"image a byte short", "short.r27", [&](const QString& p) { WriteBytes(p, utf16(text(shortImage))); },
         "Das Geräteabbild in der Datei hat 7935 Bytes statt 7936."},
        {"8-bit text", "ascii.r27",
         [&](const QString& p) { WriteBytes(p, Bytes(eightBit.begin(), eightBit.end())); },
         "Das Geräteabbild in der Datei hat 0 Bytes statt 7936."},
        {"larger than 1 MiB", "huge.r27",
         [](const QString& p) { WriteBytes(p, Bytes(MaxKeytableFileSize + 2, '#')); },
         "Die Datei ist größer als 1048576 Bytes und damit keine Keytable-Datei."},
        {"missing", "missing.r27", nullptr, "Die Datei oder ihr Ordner ist nicht vorhanden."},
        {"a folder", "folder.r27", [](const QString& p) { QDir().mkdir(p); }, "Das ist ein Ordner."},
        {"no regular file", "pipe.r27",
         [](const QString& p) { ASSERT_EQ(::mkfifo(p.toLocal8Bit().constData(), 0600), 0); },
         "Das ist keine gewöhnliche Datei."},
        {"unreadable", "unreadable.r27",
         [&](const QString& p) {
             // Valid content, so the only cause of failure is the permission.
             WriteBytes(p, saved);
             // Only the owner's write bit is left, so the file cannot be read.
             QFile::setPermissions(p, QFileDevice::WriteOwner);
         },
         "Der Zugriff wurde verweigert."},
    };

    // A non-default state, so a failed Open that reset anything would show up as a change.
    Holding(OtherState());
    const EditorFileState before = Held();
    const PagesShown shownBefore = Shown(View());
    // The raw device image is compared too, on top of the held state and the pages.
    const DeviceImage imageBefore = View().Document().Configuration().image;
    for (const Case& c : cases) {
        // A file given as an absolute path is used as is; all cases listed here name files in the
        // test folder.
        const QString path = c.file.startsWith('/') ? c.file : InFolder(c.file);
        if (c.arrange) {
            c.arrange(path);
        }
        // A user who can still read the file, such as root, would get a successful Open, so this
        // case is skipped for them.
        if (path == unreadable && ::access(unreadable.toLocal8Bit().constData(), R_OK) == 0) {
            continue; // privileged: every file is readable
        }
        Run(command::Open, {path});
        // Exactly one Critical box naming the path and the reason, and then the checks that
        // nothing changed.
        ExpectMessages({CannotOpen(path, c.reason)}, c.name);
        EXPECT_EQ(Held(), before) << c.name;
        EXPECT_EQ(Shown(View()), shownBefore) << c.name;
        EXPECT_EQ(View().Document().Configuration().image, imageBefore) << c.name;
    }
}

TEST_F(FileCommands, SaveAsksBeforeReplacingAndNeverLosesTheOldFile) {
    // The editor holds RichState, so every successful save writes rich; the old content for
    // replacement cases is OtherState.
    Holding(RichState());
    const Bytes rich = SavedBytes(RichState());
    const Bytes old = SavedBytes(OtherState());
    struct Case {
        const char* name;
        QString file;
        std::function<void(const QString&)> arrange;
        std::vector<QMessageBox::StandardButton> replies;
        std::function<std::vector<MessageBoxRequest>(const QString&)> expected;
        // When set, the process may write only a few bytes per file during the save, so the write
        // fails partway through.
        bool fileSizeLimit = false;
        // The bytes the path must hold afterwards; nullopt means there must be no regular file
        // there.
        std::optional<Bytes> afterwards; // none: no file there
    };
    const auto writeOld = [&](const QString& p) { WriteBytes(p, old); };
    const std::vector<Case> cases{
        {"a new file",
         "new.r27",
         nullptr,
         {},
         [](const QString&) { return std::vector<MessageBoxRequest>{}; },
         false,
         rich},
        {"replacement declined",
         "declined.r27",
         writeOld,
         {QMessageBox::No},
         [](const QString& p) { return std::vector{ReplaceQuestion(p)}; },
         false,
         old},
        {"replacement accepted",
         "accepted.r27",
         writeOld,
         {QMessageBox::Yes},
         [](const QString& p) { return std::vector{ReplaceQuestion(p)}; },
         false,
         rich},
        {"the disk takes no more",
         "limited.r27",
         writeOld,
         {QMessageBox::Yes},
         [](const QString& p) {
             // The replacement is accepted, then the write fails with the system text for EFBIG,
             // and the old bytes must still be in the file.
             return std::vector{ReplaceQuestion(p), CannotSave(p, "Systemfehler: File too large")};
         },
         true,
         old},
        {"a folder",
         "folder.r27",
         [](const QString& p) { QDir().mkdir(p); },
         {},
         [](const QString& p) { return std::vector{CannotSave(p, "Das ist ein Ordner.")}; },
         false,
         std::nullopt},
        {"a link to nothing",
         "dangling.r27",
         [&](const QString& p) { QFile::link(InFolder("nowhere.r27"), p); },
         {},
         [](const QString& p) {
             return std::vector{CannotSave(p, "Das ist eine Verknüpfung auf eine Datei, die es nicht gibt.")};
         },
         false,
         std::nullopt},
        {"a missing folder",
         "missing/pad.r27",
         nullptr,
         {},
         [](const QString& p) {
             return std::vector{CannotSave(p, "Die Datei oder ihr Ordner ist nicht vorhanden.")};
         },
         false,
         std::nullopt},
    };
    // Cases run in the same folder, each with its own file name, so they cannot disturb one
    // another.
    for (const Case& c : cases) {
        const QString path = InFolder(c.file);
        if (c.arrange) {
            c.arrange(path);
        }
        // The current limits are read before any change so that they can be put back after the
        // save.
        rlimit limit{};
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG, which gives the "File
        // too large" text, instead of killing the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        if (c.fileSizeLimit) {
            rlimit small = limit;
            // 4096 bytes is far below the 32518 bytes of a saved keytable, so the write cannot
            // finish.
            small.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        Run(command::SaveAs, {path}, c.replies);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);

        ExpectMessages(c.expected(path), c.name);
        if (c.afterwards) {
            EXPECT_EQ(ReadBytes(path), *c.afterwards) << c.name;
        } else {
            // QFileInfo follows links, so the dangling link, the folder and the missing folder all
            // count as no file.
            EXPECT_FALSE(QFileInfo(path).isFile()) << c.name;
        }
    }
    // No temporary file stays behind.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : left) {
        EXPECT_FALSE(name.endsWith(".tmp")) << name.toStdString();
    }
}

TEST_F(FileCommands, MessagesSpeakTheViewsLanguage) {
    // Loads the English texts and switches the view to them; the boxes must then use English
    // captions and texts.
    InstallEnglishModule();
    Choose(command::LanguageEnglish);
    const QString path = InFolder("pad.r27");
    // An empty existing file both makes Save ask about replacing and makes Open fail with "The
    // file is empty".
    WriteBytes(path, {});
    Run(command::New, {}, {QMessageBox::Cancel});
    // The size checks after each Run show that messages holds only that run's boxes.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "New Project");
    Run(command::Save, {path}, {QMessageBox::No});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Save File");
    EXPECT_EQ(messages[0].text, "The file already exists:\n" + path + "\n\nDo you want to replace it?");
    Run(command::Open, {path});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Open File");
    EXPECT_EQ(messages[0].text, "The file cannot be opened:\n" + path + "\n\nThe file is empty.");
}

// Each file dialog starts in the folder of the last file the editor used.
TEST_F(FileCommands, TheDialogsStartInTheFolderUsedLast) {
    const QString first = InFolder("first");
    const QString second = InFolder("second");
    ASSERT_TRUE(QDir().mkdir(first));
    ASSERT_TRUE(QDir().mkdir(second));
    Run(command::SaveAs, {first + "/a.r27"});
    // No path is queued, so the dialog is cancelled; this must not change the remembered folder.
    Run(command::Open, {}); // cancelled: the folder stays
    Run(command::Open, {first + "/a.r27"});
    // Opening a missing file through the view needs no dialog, yet it still makes its folder the
    // one the next dialog starts in.
    View().OpenKeytableFile(second + "/missing.r27");
    Run(command::SaveAs, {});
    // Four dialogs: the two Save As calls and the two Open calls. The direct open adds none.
    ASSERT_EQ(fileRequests.size(), 4u);
    EXPECT_EQ(fileRequests[0].directory, QString());
    EXPECT_EQ(fileRequests[1].directory, first);
    EXPECT_EQ(fileRequests[2].directory, first);
    EXPECT_EQ(fileRequests[3].directory, second);
}

TEST_F(FileCommands, DownloadShowsTheKeypadsConfigurationOnEveryPage) {
    // The editor starts from OtherState so that every page visibly changes when RichState arrives.
    Holding(OtherState());
    Hold(keypad(), RichState());
    Run(command::Download);
    // Macros 0 and 3 have steps; macro 175 has a mode and nothing else.
    ExpectMessages(
        {{nullptr, "Einstellungen herunterladen",
          "Vom Gerät gelesen: die Tastenbelegungen (Default, FN1, FN2), die Makros (2 belegt), die "
          "Mausoptionen, die benutzerdefinierten Bytes und die Lock-Tasten.",
          QMessageBox::Information, QMessageBox::Ok}},
        "download");
    EXPECT_EQ(Held(), RichState());
    EXPECT_EQ(FindControlAs<QPushButton>(View().defaultPage, 1008)->text(), "FN1");
    EXPECT_FALSE(FindControlAs<QPushButton>(View().fn1Page, 1008)->isEnabled());
    // Values expected from RichState on the custom, mouse and macro pages, checked by their
    // displayed text.
    EXPECT_EQ(View().customPage->fields[1]->text(), "17");
    EXPECT_EQ(View().customPage->fn2List->currentText(), "Kana");
    EXPECT_EQ(View().mousePage->functionList->currentText(), "Steuerknüppel");
    EXPECT_EQ(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::ModeListId)->currentText(), "Cell");
    // Download must close every handle it opened on the keypad.
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);

    // The same as opening the file that Save would write of it.
    const PagesShown downloaded = Shown(View());
    Run(command::New, {}, {QMessageBox::Ok});
    // Opening a file written from RichState must show the same pages as the download did.
    ASSERT_EQ(View().OpenKeytableFile(FileHolding("rich.r27", RichState())), CommandResult::Done);
    EXPECT_EQ(Shown(View()), downloaded);
}

TEST_F(FileCommands, ADownloadThatFailsChangesNothingButUnansweredSettings) {
    struct Case {
        const char* name;
        // Puts the fault on the emulated keypad before Download runs.
        std::function<void(KeypadEmulator&)> arrange;
        std::vector<MessageBoxRequest> expected;
        // True when every block arrived, so the configuration is replaced even though a later step
        // failed.
        bool configurationArrives;
    };
    const std::vector<Case> cases{
        {"no keypad", [](KeypadEmulator& k) { k.Keypad().plugged = false; }, {NoKeypad}, false},
        {"silent from the first block",
         [](KeypadEmulator& k) { k.Faults().silentFrom = 1; },
         {UsbError},
         false},
        {"silent from block 100", [](KeypadEmulator& k) { k.Faults().silentFrom = 101; }, {UsbError}, false},
        {"short answers", [](KeypadEmulator& k) { k.Faults().answerLength = 20; }, {UsbError}, false},
        // Every block arrived; the settings requests after them go unanswered, and the editor says which
        // settings kept what it showed.
        {"silent after the last block",
         [](KeypadEmulator& k) { k.Faults().silentFrom = BlockCount + 1; },
         {{nullptr, "Herunterladen unvollständig",
           "Das Gerät hat nicht auf jede Anfrage geantwortet. Diese Einstellungen behalten die Werte, die "
           "der "
           "Editor vorher zeigte:\nMausoptionen, Benutzerdefinierte Bytes, Lock-Tasten",
           QMessageBox::Warning}},
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh window, so faults and state from the case before do not
        // carry over.
        window.reset();
        Holding(OtherState());
        Hold(keypad(), RichState());
        c.arrange(keypad());
        // A save before the download gives the baseline that the save after it is compared with.
        const QString savedBefore = InFolder(QString(c.name) + " before.r27");
        Run(command::SaveAs, {savedBefore});
        const DeviceImage imageBefore = View().Document().Configuration().image;

        Run(command::Download);
        ExpectMessages(c.expected, c.name);
        // A USB error also carries an informative text saying the editor is unchanged.
        if (!c.expected.empty() && c.expected[0].caption == UsbError.caption) {
            EXPECT_EQ(messages[0].informativeText, QStringLiteral("Der Editor ist unverändert.")) << c.name;
        }
        // What arrived is not all the keypad holds: the editor stays changed until it is saved.
        EXPECT_EQ(View().Document().IsModified(), c.configurationArrives) << c.name;
        EditorFileState expected = OtherState();
        if (c.configurationArrives) {
            // Only the configuration part comes from the keypad; mouse, custom bytes and lock keys
            // keep OtherState, as the warning lists.
            expected.configuration = RichState().configuration;
        } else {
            EXPECT_EQ(View().Document().Configuration().image, imageBefore) << c.name;
        }
        EXPECT_EQ(Held(), expected) << c.name;
        EXPECT_EQ(keypad().OpenHandleCount(), 0u) << c.name;

        const QString savedAfter = InFolder(QString(c.name) + " after.r27");
        Run(command::SaveAs, {savedAfter});
        // The file saved after the download differs from the one before exactly when the
        // configuration arrived.
        EXPECT_EQ(ReadBytes(savedAfter) == ReadBytes(savedBefore), !c.configurationArrives) << c.name;
    }
}

// A download replaces the configuration as Open does, so it asks first about unsaved changes: Cancel
// keeps them, Discard drops them, Save writes them to the editor's file first.
TEST_F(FileCommands, DownloadAsksAboutUnsavedChangesFirst) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool downloaded;
        bool savedFirst;
    };
    for (const Case& c : {Case{QMessageBox::Cancel, false, false}, Case{QMessageBox::Discard, true, false},
                          Case{QMessageBox::Save, true, true}}) {
        SCOPED_TRACE(int(c.answer));
        window.reset();
        Holding(OtherState());
        Hold(keypad(), RichState());
        // One change to a custom byte makes the document modified, which is what makes Download
        // ask.
        View().Document().SetCustomByte(5, 0x55);
        EditorFileState edited = View().Document().State();
        Run(command::Download, {}, {c.answer});
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Änderungen speichern"));
        EXPECT_EQ(messages[0].defaultButton, QMessageBox::Save);
        // When the download goes ahead, its own report follows the question, which makes two
        // boxes.
        EXPECT_EQ(messages.size(), c.downloaded ? 2u : 1u);
        EXPECT_EQ(Held(), c.downloaded ? RichState() : edited);
        EXPECT_EQ(View().Document().IsModified(), !c.downloaded);
        // holding.r27 is the editor's file here. It gets the edited state only when the answer was
        // Save.
        EXPECT_EQ(ReadBytes(InFolder("holding.r27")), SavedBytes(c.savedFirst ? edited : OtherState()));
        // Cancel must not contact the keypad at all.
        EXPECT_EQ(keypad().ExchangeCount() > 0, c.downloaded);
    }
}

// Every question whose yes destroys something (the keypad's configuration, a file, the editor's
// configuration) has the answer that keeps it as its default, so that Enter never destroys.
TEST_F(FileCommands, EveryDestructiveQuestionDefaultsToTheSafeAnswer) {
    // A file holding OtherState, used by both the changed-on-disk case and the Save As case.
    const QString file = FileHolding("file.r27", OtherState());
    struct Case {
        const char* name;
        std::function<void()> ask;
        QString caption;
        QMessageBox::StandardButton safe;
    };
    const std::vector<Case> cases{
        {"upload", [&] { Run(command::Upload, {}, {QMessageBox::Cancel}); }, "Einstellungen übertragen",
         QMessageBox::Cancel},
        {"erase", [&] { Run(command::Erase, {}, {QMessageBox::Cancel}); }, "Zurücksetzen",
         QMessageBox::Cancel},
        {"new", [&] { Run(command::New, {}, {QMessageBox::Cancel}); }, "Neues Projekt", QMessageBox::Cancel},
        {"replace a file changed on disk",
         [&] {
             // After it is opened, the file is overwritten behind the editor's back, so Save asks
             // whether to replace a file changed on disk.
             ASSERT_EQ(View().OpenKeytableFile(file), CommandResult::Done);
             WriteBytes(file, SavedBytes(RichState()));
             Run(command::Save, {}, {QMessageBox::Cancel});
         },
         "Datei speichern", QMessageBox::Cancel},
        {"save over an existing file", [&] { Run(command::SaveAs, {file}, {QMessageBox::No}); },
         "Datei speichern", QMessageBox::No},
    };
    // Every case must ask exactly one question, with the keeping answer as default, and none of
    // them may reach the keypad.
    for (const Case& c : cases) {
        window.reset();
        c.ask();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].caption, c.caption) << c.name;
        EXPECT_EQ(messages[0].defaultButton, c.safe) << c.name;
        EXPECT_EQ(keypad().ExchangeCount(), 0u) << c.name;
    }
    // The file still holds what was written on disk: Cancel and No both left it alone.
    EXPECT_EQ(ReadBytes(file), SavedBytes(RichState()));
}

// A Windows text editor writes CR LF line ends: the file opens as the one with LF line ends, and Save
// writes LF again.
TEST_F(FileCommands, AFileWithCrLfLineEndsOpensAsTheSameFileAndIsSavedWithLf) {
    const Bytes saved = SavedBytes(RichState());
    Bytes crLf;
    for (std::size_t i = 0; i + 1 < saved.size(); i += 2) {
        // Only a line-feed code unit (low byte LF, high byte zero) gets a CR code unit before it;
        // other bytes are copied in pairs.
        if (saved[i] == '\n' && saved[i + 1] == 0) {
            crLf.insert(crLf.end(), {'\r', 0});
        }
        crLf.insert(crLf.end(), {saved[i], saved[i + 1]});
    }
    const QString path = InFolder("windows.r27");
    WriteBytes(path, crLf);
    ASSERT_EQ(View().OpenKeytableFile(path), CommandResult::Done);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Held(), RichState());
    // CR LF files open without being marked modified, so Save writes without asking.
    EXPECT_FALSE(View().Document().IsModified());
    // With a file already open, Save needs no dialog and writes LF line ends back over the CR LF
    // file.
    Run(command::Save);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadBytes(path), saved);
}

// A save refused by the folder, not the file, names the folder: the user's rights on the file are not
// the reason.
TEST_F(FileCommands, ASaveRefusedByItsFolderNamesTheFolder) {
    InstallEnglishModule();
    // A FolderNotWritable problem with EACCES for a folder name that contains a space, so the full
    // name must appear unbroken in the reason.
    const FileProblem problem{FileProblem::Kind::FolderNotWritable, EACCES, 0, "/srv/shared keytables"};
    for (const auto& [tag, reason] :
         {std::pair{GermanTag, QStringLiteral("Dieser Benutzer darf im Ordner /srv/shared keytables nichts "
                                              "anlegen; wählen Sie einen anderen Ordner.")},
          std::pair{EnglishTag, QStringLiteral("This user may not create files in the folder /srv/shared "
                                               "keytables; choose another folder.")}}) {
        messages.clear();
        // Called directly, with each language tag, so the reason text is checked in both German
        // and English.
        ShowFileError(&View(), tag, text::SaveFileCaption, text::CannotSaveFile,
                      "/srv/shared keytables/pad.r27", problem);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.endsWith("pad.r27\n\n" + reason)) << messages[0].text.toStdString();
    }
}

// What each command reports, for the view to act on in one place.
TEST_F(FileCommands, EachCommandReportsWhetherItWasCarriedOut) {
    const QString good = FileHolding("good.r27", RichState());
    const QString bad = InFolder("bad.r27");
    // A one-byte file has an odd length and cannot be opened.
    WriteBytes(bad, {0x41});
    // Command objects on the view are called directly so that their return values can be checked.
    KeytableCommands files(View());
    DeviceCommands devices(View());
    struct Case {
        const char* name;
        std::vector<QString> fileReplies;
        std::vector<QMessageBox::StandardButton> replies;
        std::function<CommandResult()> run;
        CommandResult expected;
    };
    const std::vector<Case> cases{
        {"New cancelled", {}, {QMessageBox::Cancel}, [&] { return files.New(); }, CommandResult::NothingDone},
        {"New", {}, {QMessageBox::Ok}, [&] { return files.New(); }, CommandResult::Done},
        {"Open cancelled", {}, {}, [&] { return files.Open(); }, CommandResult::NothingDone},
        {"Open refused", {bad}, {}, [&] { return files.Open(); }, CommandResult::NothingDone},
        {"Open", {good}, {}, [&] { return files.Open(); }, CommandResult::Done},
        {"Save As cancelled", {}, {}, [&] { return files.SaveAs(); }, CommandResult::NothingDone},
        {"Save As declined",
         {good},
         {QMessageBox::No},
         [&] { return files.SaveAs(); },
         CommandResult::NothingDone},
        {"Save As refused", {folder.path()}, {}, [&] { return files.SaveAs(); }, CommandResult::NothingDone},
        {"Save As", {good}, {QMessageBox::Yes}, [&] { return files.SaveAs(); }, CommandResult::Done},
        {"Save to the file saved as", {}, {}, [&] { return files.Save(); }, CommandResult::Done},
        {"Upload cancelled",
         {},
         {QMessageBox::Cancel},
         [&] { return devices.Upload(); },
         CommandResult::NothingDone},
        {"Upload", {}, {QMessageBox::Ok}, [&] { return devices.Upload(); }, CommandResult::Done},
        {"Download", {}, {}, [&] { return devices.Download(); }, CommandResult::Done},
        {"Upload refused",
         {},
         {QMessageBox::Ok},
         [&] {
             // Something else than the editor holds, or there would be nothing to erase.
             keypad().Keypad().memory[0] = 0x04;
             keypad().Faults().eraseRefusal = 4;
             return devices.Upload();
         },
         CommandResult::NothingDone},
        {"Download failed",
         {},
         {},
         [&] {
             // The keypad answers no block at all, so the download fails from the start.
             keypad().Faults().silentFrom = 1;
             return devices.Download();
         },
         CommandResult::NothingDone},
    };
    // Cases run in order on one window and one keypad, and later cases rely on earlier ones, such
    // as Save after Save As.
    for (const Case& c : cases) {
        fileAnswers = c.fileReplies;
        answers = c.replies;
        EXPECT_EQ(c.run(), c.expected) << c.name;
    }
}

TEST_F(FileCommands, AKeytableFileDroppedOnTheWindowIsOpened) {
    const QString rich = FileHolding("rich.r27", RichState());
    const auto mime = [](const QList<QUrl>& urls, const QString& text = {}) {
        // Returned through unique_ptr because the drag events keep only a pointer to the data,
        // which must outlive both events.
        auto data = std::make_unique<QMimeData>();
        if (!urls.isEmpty()) {
            data->setUrls(urls);
        }
        if (!text.isEmpty()) {
            data->setText(text);
        }
        return data;
    };
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        QString opens;
    };
    std::vector<Case> cases;
    // Only a single local regular file is accepted. Several URLs, a remote URL, a folder or plain
    // text holding a path are all rejected.
    cases.push_back({"one local file", mime({QUrl::fromLocalFile(rich)}), rich});
    cases.push_back({"two files", mime({QUrl::fromLocalFile(rich), QUrl::fromLocalFile(rich)}), {}});
    cases.push_back({"a remote file", mime({QUrl("https://example.org/pad.r27")}), {}});
    cases.push_back({"a folder", mime({QUrl::fromLocalFile(folder.path())}), {}});
    cases.push_back({"text", mime({}, rich), {}});
    for (const Case& c : cases) {
        EXPECT_EQ(CMainFrame::DroppedKeytableFile(c.data.get()), c.opens) << c.name;
        const QPointF centre = QPointF(frame().width() / 2.0, frame().height() / 2.0);
        // The drag is accepted on enter only when a drop would open something.
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, c.data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame(), &enter);
        EXPECT_EQ(enter.isAccepted(), !c.opens.isEmpty()) << c.name;
        QDropEvent drop(centre, Qt::CopyAction, c.data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame(), &drop);
        // A rejected drop leaves the default state; an accepted one opens RichState without any
        // box.
        EXPECT_EQ(Held(), c.opens.isEmpty() ? EditorFileState{} : RichState()) << c.name;
        // Resets the document directly, without the New question, before the next case.
        View().Document().New();
    }
    EXPECT_TRUE(messages.empty());
}

// The first argument after the program name is the file to open. Further arguments are ignored,
// and no argument yields an empty path.
TEST(CommandLine, TheFirstArgumentIsTheFileToOpen) {
    EXPECT_EQ(CR27App::StartupFile({}), QString());
    EXPECT_EQ(CR27App::StartupFile({"r27-editor"}), QString());
    EXPECT_EQ(CR27App::StartupFile({"r27-editor", "/tmp/pad.r27"}), "/tmp/pad.r27");
    EXPECT_EQ(CR27App::StartupFile({"r27-editor", "a.r27", "b.r27"}), "a.r27");
}

} // namespace
} // namespace r27
