/*
 * Runs the editor's device commands (upload, erase, download, comparison, device information)
 * through EditorWindowFixture against an emulated keypad. The tests check every message box shown,
 * what the keypad's memory holds afterwards, and the open handles and exchanges the emulator
 * counted. Faults set on the emulator before Choose runs a command stand for an unplugged keypad,
 * a missing interface, a refused open, a refused erase or a keypad that stops answering. The
 * fixture's answers reply to questions in turn, and messages records each box with caption, text,
 * icon, buttons and owner. ModalWatcher handles the device information dialog. The expected texts
 * are German unless a test picks English after InstallEnglishModule.
 */
#include "files/KeytableFiles.h"
#include "pages/CDialogDeviceInfo.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace r27 {
namespace {

// The parts of a message box that ExpectMessages compares.
struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

const Shown UploadQuestion{"Einstellungen übertragen",
                           "Möchten Sie die vorhandenen Einstellungen des Geräts überschreiben?",
                           QMessageBox::Question};
const Shown EraseQuestion{"Zurücksetzen", "Möchten Sie die Daten auf dem Gerät wirklich löschen?",
                          QMessageBox::Question};
const Shown NoKeypad{"Kein Gerät", "Es wurde kein passendes USB-Gerät gefunden.", QMessageBox::Warning};
const Shown NotUsable{
    "USB-Fehler",
    "Das Gerät wurde gefunden, lässt sich aber nicht öffnen. „Verbindung prüfen...“ nennt den "
    "Grund und was zu tun ist.",
    QMessageBox::Warning};
const Shown UsbError{"USB-Fehler", "Es ist ein Fehler bei der USB-Kommunikation aufgetreten.",
                     QMessageBox::Warning};
const Shown Transferred{"Übertragung",
                        "Die Tastenbelegungen und die Makros wurden auf das Gerät übertragen und geprüft.",
                        QMessageBox::Information};
const Shown AlreadyHolds{"Übertragung", "Das Gerät hat diese Belegung bereits.", QMessageBox::Information};
const Shown Erased{"Meldung", "Der Vorgang wurde erfolgreich abgeschlossen.", QMessageBox::Information};
// The reason follows the fixed text after ".: ", so an empty reason leaves the message ending in
// ": ".
Shown Failed(const QString& reason) {
    return Shown{"Fehler", "Es ist ein Fehler aufgetreten.: " + reason, QMessageBox::Critical};
}

// One command run. arrange may be null, answers reply to the command's questions in order, and
// expected lists every box the command must show, in order.
struct CommandCase {
    const char* name;
    int command;
    std::function<void(KeypadEmulator&)> arrange;
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<Shown> expected;
};

class DeviceCommands : public EditorWindowFixture {
protected:
    // The count is asserted first, so a run with too few or too many boxes stops before indexing.
    // Questions must offer Ok and Cancel, every other box Ok alone, and each box must belong to
    // the editor's view.
    void ExpectMessages(const std::vector<Shown>& expected, const char* name) {
        ASSERT_EQ(messages.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(messages[i].caption, expected[i].caption) << name << " #" << i;
            EXPECT_EQ(messages[i].text, expected[i].text) << name << " #" << i;
            EXPECT_EQ(messages[i].icon, expected[i].icon) << name << " #" << i;
            const auto buttons = expected[i].icon == QMessageBox::Question
                                     ? QMessageBox::Ok | QMessageBox::Cancel
                                     : QMessageBox::StandardButtons(QMessageBox::Ok);
            EXPECT_EQ(messages[i].buttons, buttons) << name << " #" << i;
            EXPECT_EQ(messages[i].owner, frame().View()) << name << " #" << i;
        }
    }
    // Looks up a resource string in German, the language the expected texts use.
    QString Text(int id) const { return LoadLangString(static_cast<std::uint16_t>(id), GermanTag); }
};

// The keypad holds a key that the fresh editor does not, so that an upload has something to write.
void HoldsSomethingElse(KeypadEmulator& keypad) {
    // The keypad's memory now differs from the image of a fresh editor, so an upload has bytes to
    // write.
    keypad.Keypad().memory[0] = 0x04;
}

void Unplugged(KeypadEmulator& keypad) {
    keypad.Keypad().plugged = false;
}

// A keypad whose configuration interface is missing is there, but no command can talk to it.
void Incomplete(KeypadEmulator& keypad) {
    // Makes the configuration interface missing, which the cases below expect to be reported as
    // NotUsable.
    keypad.Faults().missingInterface = "ConfigInterface";
}

TEST_F(DeviceCommands, EachCommandShowsTheMessagesOfEachOutcome) {
    // A fresh keypad already holds what a fresh editor would write, so a plain upload reports
    // AlreadyHolds. An erase refusal of 4 is shown as a locked keypad, and 9 has no text, hence
    // Failed(""). With silentFrom = 1 the first request goes unanswered, so the erase stops during
    // the backup's read.
    const std::vector<CommandCase> cases{
        {"upload cancelled", command::Upload, nullptr, {QMessageBox::Cancel}, {UploadQuestion}},
        {"upload without keypad", command::Upload, Unplugged, {}, {NoKeypad}},
        {"upload, keypad incomplete", command::Upload, Incomplete, {}, {NotUsable}},
        {"upload", command::Upload, HoldsSomethingElse, {}, {UploadQuestion, Transferred}},
        {"upload of what the keypad holds", command::Upload, nullptr, {}, {UploadQuestion, AlreadyHolds}},
        {"upload, keypad falls silent",
         command::Upload,
         [](KeypadEmulator& k) { k.Faults().silentFrom = 3; },
         {},
         {UploadQuestion, UsbError}},
        {"upload, erase refused",
         command::Upload,
         [](KeypadEmulator& k) {
             HoldsSomethingElse(k);
             k.Faults().eraseRefusal = 4;
         },
         {},
         {UploadQuestion, Failed("Fehler: Das Gerät ist gesperrt")}},
        {"erase cancelled", command::Erase, nullptr, {QMessageBox::Cancel}, {EraseQuestion}},
        {"erase without keypad", command::Erase, Unplugged, {}, {NoKeypad}},
        {"erase, keypad incomplete", command::Erase, Incomplete, {}, {NotUsable}},
        {"erase", command::Erase, nullptr, {}, {EraseQuestion, Erased}},
        {"erase refused, locked",
         command::Erase,
         [](KeypadEmulator& k) { k.Faults().eraseRefusal = 4; },
         {},
         {EraseQuestion, Failed("Fehler: Das Gerät ist gesperrt")}},
        {"erase refused, unknown reason",
         command::Erase,
         [](KeypadEmulator& k) { k.Faults().eraseRefusal = 9; },
         {},
         {EraseQuestion, Failed("")}},
        {"erase, no answer to the backup's read",
         command::Erase,
         [](KeypadEmulator& k) { k.Faults().silentFrom = 1; },
         {},
         {EraseQuestion, UsbError}},
        // The backup reads 248 blocks and three settings; the erase is the 252nd request.
        {"erase, no answer to the erase",
         command::Erase,
         [](KeypadEmulator& k) { k.Faults().silentFrom = 252; },
         {},
         {EraseQuestion, UsbError, Failed("")}},
        {"download without keypad", command::Download, Unplugged, {}, {NoKeypad}},
        {"comparison without keypad", command::CompareWithKeypad, Unplugged, {}, {NoKeypad}},
        {"device information, keypad incomplete", command::DeviceInfo, Incomplete, {}, {NotUsable}},
    };
    for (const CommandCase& c : cases) {
        // Each case starts from a new window and an empty message list.
        window.reset();
        messages.clear();
        KeypadEmulator& emulated = keypad();
        if (c.arrange) {
            c.arrange(emulated);
        }
        answers = c.answers;
        Choose(c.command);
        ExpectMessages(c.expected, c.name);
        // Every outcome, failed ones included, must close every handle it opened.
        EXPECT_EQ(emulated.OpenHandleCount(), 0u) << c.name;
        // A cancelled question or a leading warning (no keypad, or a keypad that cannot be used)
        // must mean that not a single exchange reached the keypad.
        if (c.answers == std::vector{QMessageBox::Cancel} ||
            c.expected.front().icon == QMessageBox::Warning) {
            EXPECT_EQ(emulated.ExchangeCount(), 0u) << c.name;
        }
    }
}

// Erase keeps what the keypad held before it, as upload does, and says where; without a backup on disk
// nothing is erased.
TEST_F(DeviceCommands, EraseKeepsABackupFirstAndSaysWhere) {
    EditorFileState held;
    held.customBytes[4] = 0x44;
    held.configuration.SetCell(0, 12, 6, 0x0104);
    held.configuration.macros[9] = {1, 0x04, 0x05};
    // Macro 9 gets a mode and two steps, and every later step is set empty, so the record is fully
    // defined.
    std::fill(held.configuration.macros[9].begin() + 3, held.configuration.macros[9].end(), EmptyStep);
    // ComposeImage builds the device image from the configuration, which Hold then puts into the
    // keypad and the backup is later compared against.
    held.configuration.ComposeImage();
    Hold(keypad(), held);
    Choose(command::Erase);
    ASSERT_EQ(messages.size(), 2u);
    // The question names the backup folder and defaults to Cancel.
    EXPECT_EQ(messages[0].informativeText, Text(text::EraseBackupFirst).arg(BackupFolder()));
    EXPECT_EQ(messages[0].defaultButton, QMessageBox::Cancel);
    const QStringList backups = QDir(BackupFolder()).entryList(QDir::Files);
    // The erase must write exactly one backup file.
    ASSERT_EQ(backups.size(), 1);
    const QString backup = QDir(BackupFolder()).filePath(backups[0]);
    EXPECT_EQ(messages[1].text, Erased.text);
    EXPECT_EQ(messages[1].informativeText, Text(text::BackupSaved).arg(backup));
    const KeytableReadResult kept = ReadKeytableFile(backup.toStdString());
    ASSERT_TRUE(kept) << kept.error;
    // The backup, read back as a keytable file, holds the keypad's image and its custom bytes as
    // they were before the erase.
    EXPECT_EQ(kept.content->image, held.configuration.image);
    EXPECT_EQ(kept.content->customBytes[4], 0x44);
    DeviceImage erased;
    // After the erase, every byte of the keypad's memory must be 0xFF.
    erased.fill(0xFF);
    EXPECT_EQ(keypad().Keypad().memory, erased);

    // A backup folder that cannot be made (a file lies where it belongs) keeps the keypad as it is.
    window.reset();
    messages.clear();
    Hold(keypad(), held);
    ASSERT_TRUE(QDir(BackupFolder()).removeRecursively());
    // A plain file at the backup folder's path keeps the folder from being created.
    QFile blocker(BackupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Choose(command::Erase);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].caption, Text(text::BackupCaption));
    // The expected text has a placeholder, so only its part before the first '%' is compared.
    EXPECT_TRUE(messages[1].text.startsWith(Text(text::EraseBackupNotSaved).section(u'%', 0, 0)))
        << messages[1].text.toStdString();
    EXPECT_EQ(messages[1].icon, QMessageBox::Warning);
    // Without a backup, the keypad must be neither erased nor written.
    EXPECT_EQ(keypad().Keypad().memory, held.configuration.image);
    EXPECT_EQ(keypad().Keypad().eraseCount, 0);
}

// Upload names what goes to the keypad and what stays in the file, in the question and in the result.
TEST_F(DeviceCommands, UploadSaysWhatItWritesAndWhatStaysInTheFile) {
    InstallEnglishModule();
    for (const QString& tag : {GermanTag, EnglishTag}) {
        SCOPED_TRACE(tag.toStdString());
        window.reset();
        messages.clear();
        // The language is chosen first, so both the question and the result are built in that
        // language.
        Choose(tag == GermanTag ? command::LanguageGerman : command::LanguageEnglish);
        HoldsSomethingElse(keypad());
        Choose(command::Upload);
        const auto text = [&tag](int id) { return LoadLangString(static_cast<std::uint16_t>(id), tag); };
        ASSERT_EQ(messages.size(), 2u);
        // The question's informative text is what is written, a blank line, and then what stays in
        // the file.
        EXPECT_EQ(messages[0].informativeText,
                  text(text::UploadWhatGoes) + "\n\n" + text(text::UploadWhatStays));
        EXPECT_EQ(messages[1].text, text(text::TransferDone));
        EXPECT_TRUE(messages[1].informativeText.startsWith(text(text::UploadWhatStays) + "\n\n"));
        // The name of the tab at FirstTab + 3 and the lock-key setting must both appear in the
        // question, in any case.
        for (const QString& name : {text(text::FirstTab + 3), text(text::SettingsLockKeys)}) {
            EXPECT_TRUE(messages[0].informativeText.contains(name, Qt::CaseInsensitive))
                << name.toStdString();
        }
    }
}

// Without a keypad no command asks anything: it says so at once, and its button opens the connection
// check.
TEST_F(DeviceCommands, WithoutAKeypadTheMessageLeadsToTheConnectionCheck) {
    InstallEnglishModule();
    Choose(command::LanguageEnglish);
    int checks = 0;
    // Counts calls of the connection check, so the Help answer below can be seen to open it
    // exactly once.
    frame().View()->SetConnectionCheck([&checks] { ++checks; });
    Unplugged(keypad());
    answers = {QMessageBox::Help};
    Choose(command::Erase);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("No suitable USB device was found."));
    // Help sits beside Ok, but Ok stays the default, so Enter does not start the check.
    EXPECT_EQ(messages[0].buttons, QMessageBox::Ok | QMessageBox::Help);
    EXPECT_EQ(messages[0].buttonTexts.value(QMessageBox::Help), QStringLiteral("&Check connection..."));
    EXPECT_EQ(messages[0].defaultButton, QMessageBox::Ok);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(keypad().ExchangeCount(), 0u);
}

TEST_F(DeviceCommands, UploadWritesTheEditorsConfigurationAndEraseClearsIt) {
    EditorDocument& document = frame().View()->Document();
    // Key 27 is column 3, row 4, which is where the check below reads the cell.
    document.AssignKey(LayerIndex::Default, 27, 0x00FF); // column 3, row 4
    document.SetMacroMode(5, 1);
    Choose(command::Upload);
    DeviceConfiguration uploaded = document.Configuration();
    uploaded.ComposeImage();
    EXPECT_EQ(keypad().Keypad().memory, uploaded.image);
    // The upload erases the keypad exactly once before writing the image composed from the
    // document.
    EXPECT_EQ(keypad().Keypad().eraseCount, 1);

    Choose(command::Erase);
    DeviceImage erased;
    erased.fill(0xFF);
    EXPECT_EQ(keypad().Keypad().memory, erased);
    // Erasing touches only the keypad; the document keeps the key assigned above.
    EXPECT_EQ(document.Configuration().Cell(0, 3, 4), 0x00FF); // the editor keeps its configuration
}

TEST_F(DeviceCommands, AKeypadWithoutAccessRightsIsToldBeforeAnyQuestion) {
    // A refused open is reported before any question, with the access-denied text as detail and a
    // hint about a udev rule in the debug output, and no handle stays open.
    keypad().Faults().refuseOpen = HidOpenError::PermissionDenied;
    Choose(command::Upload);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, NotUsable.text);
    EXPECT_EQ(messages[0].detailedText, Text(text::KeypadAccessDenied));
    EXPECT_NE(debug.find("udev rule"), std::string::npos) << debug;
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);
    EXPECT_EQ(keypad().ExchangeCount(), 0u);
}

TEST_F(DeviceCommands, RefusedEraseLeavesTheKeypadUnwrittenOnUpload) {
    keypad().Faults().eraseRefusal = 2;
    const DeviceImage before = keypad().Keypad().memory;
    frame().View()->Document().AssignKey(LayerIndex::Default, 29, 0x0004);
    Choose(command::Upload);
    // Erase refusal 2 stops the upload before any write, so memory keeps its old bytes even though
    // the document changed.
    EXPECT_EQ(keypad().Keypad().memory, before);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text,
              QStringLiteral(
                  "Es ist ein Fehler aufgetreten.: Fehler: Der Löschzähler konnte nicht geschrieben werden"));
}

TEST_F(DeviceCommands, MessagesFollowTheViewsLanguage) {
    InstallEnglishModule();
    Choose(command::LanguageEnglish);
    keypad().Faults().eraseRefusal = 4;
    // The erase fails because the keypad is locked; after that the keypad is unplugged, so upload
    // asks nothing and both upload and device information show the no-keypad message. That gives
    // four boxes in all.
    Choose(command::Erase);
    Unplugged(keypad());
    Choose(command::Upload);
    Choose(command::DeviceInfo);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Reset"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Do you really want to delete the data on the device?"));
    EXPECT_TRUE(messages[0].informativeText.startsWith("First, the keypad's configuration is saved"));
    EXPECT_EQ(messages[1].caption, QStringLiteral("Error"));
    EXPECT_EQ(messages[1].text, QStringLiteral("An error occurred.: Error: Device is locked"));
    EXPECT_TRUE(messages[1].informativeText.startsWith("Nothing was written to the keypad."));
    EXPECT_EQ(messages[2].caption, QStringLiteral("No Device"));
    EXPECT_EQ(messages[2].text, QStringLiteral("No suitable USB device was found."));
    EXPECT_EQ(messages[3].text, QStringLiteral("No suitable USB device was found."));
}

TEST_F(DeviceCommands, DeviceInformationListsTheKeypadsAnswerAndClosesWithOk) {
    InstallEnglishModule();
    // 0x1234 is 4660 in decimal, the form the dialog's Erase count line shows.
    keypad().Keypad().eraseCount = 0x1234;
    Choose(command::LanguageEnglish);
    QStringList lines;
    QString caption;
    QString okText;
    // Runs while the dialog is modal: it reads the title and rows, then closes the dialog with its
    // own OK button, so Choose returns.
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDialogDeviceInfo*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        for (int i = 0; i < dialog->List()->count(); ++i) {
            lines << dialog->List()->item(i)->text();
        }
        auto* ok = FindControlAs<QPushButton>(dialog, control::Ok);
        ASSERT_NE(ok, nullptr);
        okText = ok->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    Choose(command::DeviceInfo);
    ASSERT_TRUE(watcher.seen);
    EXPECT_EQ(caption, QStringLiteral("Device Information"));
    EXPECT_EQ(okText, QStringLiteral("&OK"));
    // The dialog lists seven rows for a keypad that answers.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Custom data: "))) << lines[0].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Erase count: 4660"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);
    // No modal widget may stay open after OK.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DeviceCommands, DeviceInformationWithoutAnAnswerShowsAnEmptyList) {
    // The keypad never answers, so the dialog still opens, but with an empty list and its German
    // title, and no message box.
    keypad().Faults().silentFrom = 1;
    int rows = -1;
    QString caption;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDialogDeviceInfo*>(modal);
        ASSERT_NE(dialog, nullptr);
        rows = dialog->List()->count();
        caption = dialog->windowTitle();
        dialog->accept();
    });
    Choose(command::DeviceInfo);
    ASSERT_TRUE(watcher.seen);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(caption, QStringLiteral("Geräteinformationen"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(DeviceCommands, DeviceInformationWithoutAKeypadOpensNoDialog) {
    Unplugged(keypad());
    ModalWatcher watcher([](QWidget* modal) { modal->close(); });
    Choose(command::DeviceInfo);
    // Waits briefly so that a dialog opened late would still reach the watcher.
    QTest::qWait(30);
    EXPECT_FALSE(watcher.seen);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, NoKeypad.caption);
    EXPECT_EQ(messages[0].text, NoKeypad.text);
}

TEST_F(DeviceCommands, DeviceInformationDialogWithoutAKeypadTellsSoAndOpensEmpty) {
    Incomplete(keypad());
    CDialogDeviceInfo dialog(frame().View());
    // The dialog is built directly and given the view's device, without running the command.
    dialog.device = &frame().View()->Device();
    int rows = -1;
    std::size_t messagesBeforeShown = 0;
    ModalWatcher watcher([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        messagesBeforeShown = messages.size();
        rows = dialog.List()->count();
        QTest::mouseClick(FindControlAs<QPushButton>(&dialog, control::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_TRUE(watcher.seen);
    EXPECT_EQ(rows, 0);
    // The no-keypad box appears, with an Information icon and owned by the dialog, before the
    // dialog shows its empty list.
    EXPECT_EQ(messagesBeforeShown, 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, NoKeypad.caption);
    EXPECT_EQ(messages[0].text, NoKeypad.text);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(messages[0].owner, &dialog);
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);
}

TEST_F(DeviceCommands, EveryCommandIsEnabledAndReachesTheView) {
    // Command ids from New to DeviceInfo form one range, and each one's action carries its own id
    // as data.
    for (int id = command::New; id <= command::DeviceInfo; ++id) {
        EXPECT_TRUE(frame().CommandAction(id)->isEnabled()) << id;
        EXPECT_TRUE(frame().IsCommandEnabled(id)) << id;
        EXPECT_EQ(frame().CommandAction(id)->data().toInt(), id);
    }
    // The single Cancel answers New's question; Open and Save end with their file requests
    // cancelled.
    answers = {QMessageBox::Cancel};
    for (const int id : {command::New, command::Open, command::Save, command::Download,
                         command::LanguageGerman, command::LanguageEnglish}) {
        EXPECT_TRUE(frame().RunCommand(id)) << id;
    }
    // FirstRecentFile is not run.
    EXPECT_FALSE(frame().RunCommand(command::FirstRecentFile));
    // Only New's question and the download's report come up as message boxes. The download reports
    // 0 as the argument of its text.
    ASSERT_EQ(messages.size(), 2u); // New asks; Open and Save were cancelled; the download says what it read
    EXPECT_EQ(messages[0].caption, QStringLiteral("Neues Projekt"));
    EXPECT_EQ(messages[1].text, Text(text::DownloadWhatWasRead).arg(0));
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogMode::Open);
    EXPECT_EQ(fileRequests[1].mode, FileDialogMode::Save);
    // The download exchanged more requests with the keypad than there are blocks.
    EXPECT_GT(keypad().ExchangeCount(), BlockCount);
}

} // namespace
} // namespace r27
