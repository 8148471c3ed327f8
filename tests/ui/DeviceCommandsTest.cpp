#include "pages/CDialogDeviceInfo.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace r27 {
namespace {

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
const Shown NoKeypad{"Kein Gerät", "Es wurde kein passendes USB-Gerät gefunden.", QMessageBox::Information};
const Shown UsbError{"USB-Fehler", "Es ist ein Fehler bei der USB-Kommunikation aufgetreten.",
                     QMessageBox::Information};
const Shown Transferred{"Übertragung", "Die Daten wurden erfolgreich übertragen.", QMessageBox::Information};
const Shown Erased{"Meldung", "Der Vorgang wurde erfolgreich abgeschlossen.", QMessageBox::Information};
Shown Failed(const QString& reason) {
    return Shown{"Fehler", "Es ist ein Fehler aufgetreten.: " + reason, QMessageBox::Critical};
}

struct CommandCase {
    const char* name;
    int command;
    std::function<void(KeypadEmulator&)> arrange;
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<Shown> expected;
};

class DeviceCommands : public EditorWindowFixture {
protected:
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
};

void Absent(KeypadEmulator& keypad) {
    keypad.Faults().missingInterface = "ConfigInterface";
}

TEST_F(DeviceCommands, UploadAndEraseShowTheMessagesOfEachOutcome) {
    const std::vector<CommandCase> cases{
        {"upload cancelled", command::Upload, nullptr, {QMessageBox::Cancel}, {UploadQuestion}},
        {"upload without keypad", command::Upload, Absent, {}, {UploadQuestion, NoKeypad}},
        {"upload", command::Upload, nullptr, {}, {UploadQuestion, Transferred}},
        {"upload, keypad falls silent",
         command::Upload,
         [](KeypadEmulator& k) { k.Faults().silentFrom = 3; },
         {},
         {UploadQuestion, UsbError}},
        {"upload, erase refused",
         command::Upload,
         [](KeypadEmulator& k) { k.Faults().eraseRefusal = 4; },
         {},
         {UploadQuestion, Failed("Fehler: Das Gerät ist gesperrt")}},
        {"erase cancelled", command::Erase, nullptr, {QMessageBox::Cancel}, {EraseQuestion}},
        {"erase without keypad", command::Erase, Absent, {}, {EraseQuestion, NoKeypad}},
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
        {"erase, no answer",
         command::Erase,
         [](KeypadEmulator& k) { k.Faults().silentFrom = 1; },
         {},
         {EraseQuestion, UsbError, Failed("")}},
    };
    for (const CommandCase& c : cases) {
        window.reset();
        messages.clear();
        KeypadEmulator& emulated = keypad();
        if (c.arrange) {
            c.arrange(emulated);
        }
        answers = c.answers;
        Choose(c.command);
        ExpectMessages(c.expected, c.name);
        EXPECT_EQ(emulated.OpenHandleCount(), 0u) << c.name;
        if (c.answers == std::vector{QMessageBox::Cancel}) {
            EXPECT_EQ(emulated.ExchangeCount(), 0u) << c.name;
        }
    }
}

TEST_F(DeviceCommands, UploadWritesTheEditorsConfigurationAndEraseClearsIt) {
    EditorDocument& document = frame().View()->Document();
    document.AssignKey(LayerIndex::Default, 27, 0x00FF); // column 3, row 4
    document.SetMacroMode(5, 1);
    Choose(command::Upload);
    DeviceConfiguration uploaded = document.Configuration();
    uploaded.ComposeImage();
    EXPECT_EQ(keypad().Keypad().memory, uploaded.image);
    EXPECT_EQ(keypad().Keypad().eraseCount, 1);

    Choose(command::Erase);
    DeviceImage erased;
    erased.fill(0xFF);
    EXPECT_EQ(keypad().Keypad().memory, erased);
    EXPECT_EQ(document.Configuration().Cell(0, 3, 4), 0x00FF); // the editor keeps its configuration
}

TEST_F(DeviceCommands, AKeypadWithoutAccessRightsFailsAsAUsbErrorAndIsNamedInTheDebugOutput) {
    keypad().Faults().refuseOpen = HidOpenError::PermissionDenied;
    Choose(command::Upload);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, UsbError.text);
    EXPECT_NE(debug.find("udev rule"), std::string::npos) << debug;
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);
}

TEST_F(DeviceCommands, RefusedEraseLeavesTheKeypadUnwrittenOnUpload) {
    keypad().Faults().eraseRefusal = 2;
    const DeviceImage before = keypad().Keypad().memory;
    frame().View()->Document().AssignKey(LayerIndex::Default, 29, 0x0004);
    Choose(command::Upload);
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
    Choose(command::Erase);
    Absent(keypad());
    Choose(command::Upload);
    Choose(command::DeviceInfo);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Reset"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Do you really want to delete the data on the device?"));
    EXPECT_EQ(messages[1].caption, QStringLiteral("Error"));
    EXPECT_EQ(messages[1].text, QStringLiteral("An error occurred.: Error: Device is locked"));
    EXPECT_EQ(messages[2].caption, QStringLiteral("Transfer Settings"));
    EXPECT_EQ(messages[2].text,
              QStringLiteral("Do you want to overwrite the existing settings of the device?"));
    EXPECT_EQ(messages[3].caption, QStringLiteral("No Device"));
    EXPECT_EQ(messages[3].text, QStringLiteral("No suitable USB device was found."));
    EXPECT_EQ(messages[4].text, QStringLiteral("No suitable USB device was found."));
}

TEST_F(DeviceCommands, DeviceInformationListsTheKeypadsAnswerAndClosesWithOk) {
    InstallEnglishModule();
    keypad().Keypad().eraseCount = 0x1234;
    Choose(command::LanguageEnglish);
    QStringList lines;
    QString caption;
    QString okText;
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
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Custom data: "))) << lines[0].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Erase count: 4660"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DeviceCommands, DeviceInformationWithoutAnAnswerShowsAnEmptyList) {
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
    Absent(keypad());
    ModalWatcher watcher([](QWidget* modal) { modal->close(); });
    Choose(command::DeviceInfo);
    QTest::qWait(30);
    EXPECT_FALSE(watcher.seen);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, NoKeypad.caption);
    EXPECT_EQ(messages[0].text, NoKeypad.text);
}

TEST_F(DeviceCommands, DeviceInformationDialogWithoutAKeypadTellsSoAndOpensEmpty) {
    Absent(keypad());
    CDialogDeviceInfo dialog(frame().View());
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
    EXPECT_EQ(messagesBeforeShown, 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, NoKeypad.caption);
    EXPECT_EQ(messages[0].text, NoKeypad.text);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(messages[0].owner, &dialog);
    EXPECT_EQ(keypad().OpenHandleCount(), 0u);
}

TEST_F(DeviceCommands, EveryCommandIsEnabledAndReachesTheView) {
    for (int id = command::New; id <= command::DeviceInfo; ++id) {
        EXPECT_TRUE(frame().CommandAction(id)->isEnabled()) << id;
        EXPECT_TRUE(frame().IsCommandEnabled(id)) << id;
        EXPECT_EQ(frame().CommandAction(id)->data().toInt(), id);
    }
    answers = {QMessageBox::Cancel};
    for (const int id : {command::New, command::Open, command::Save, command::Download,
                         command::LanguageGerman, command::LanguageEnglish}) {
        EXPECT_TRUE(frame().RunCommand(id)) << id;
    }
    EXPECT_FALSE(frame().RunCommand(command::FirstRecentFile));
    ASSERT_EQ(messages.size(), 1u); // New asks; Open and Save were cancelled; the download says nothing
    EXPECT_EQ(messages[0].caption, QStringLiteral("Neues Projekt"));
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogMode::Open);
    EXPECT_EQ(fileRequests[1].mode, FileDialogMode::Save);
    EXPECT_GT(keypad().ExchangeCount(), BlockCount);
}

} // namespace
} // namespace r27
