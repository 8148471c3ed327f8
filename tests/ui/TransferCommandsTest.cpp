/*
 * Runs the window's keypad commands (upload, download, erase, compare and device information)
 * against a GatedKeypad emulator that can pause at a chosen request. RunHeld arms that pause, then
 * polls every 5 ms on the user-interface thread for the progress dialog and hands it to a check
 * while Choose runs the command. The tests then read the message boxes recorded in `messages`, the
 * backup files in BackupFolder and the emulator's counters of exchanges, erases and open handles.
 * Tests that loop over cases reset the window and clear `messages` first, so no case sees
 * another's dialogs or results.
 */
#include "app/CDialogTransferProgress.h"
#include "pages/CDialogDeviceInfo.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewMouse.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/GatedKeypad.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace r27 {
namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    // Paint events seen since the filter was installed; it only grows, so a test compares it with
    // an earlier reading.
    int paints = 0;

protected:
    // Adds one for each Paint event and returns the base filter's result, so the event still
    // reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// A configuration with something on every page, for a keypad to hold.
EditorFileState HeldState() {
    EditorFileState state;
    state.customBytes[2] = 0x42;
    state.lockKeys = LockKeySelection{3, 1};
    // Every field of the mouse record is set, so a page left at its defaults would show in a
    // comparison.
    state.mouse.ShowSettings(MouseSettingsRecord{1, 0x24, 10, 200, 5, 6, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF});
    state.configuration.SetCell(0, 12, 6, 0x0104);
    state.configuration.SetCell(2, 3, 4, 0x0006);
    state.configuration.macros[7] = {1, 0x04, 0x36, 0x28};
    // Sets every step after the four given ones to EmptyStep, so none of them holds a leftover
    // value.
    std::fill(state.configuration.macros[7].begin() + 4, state.configuration.macros[7].end(), EmptyStep);
    return state;
}

// The window's upload, download and erase, on a keypad that can be stopped at any request while the test
// looks at the window.
class TransferCommands : public EditorWindowFixture {
protected:
    // The keypad factory is replaced after the base SetUp, so every keypad the fixture makes from
    // then on is a GatedKeypad.
    void SetUp() override {
        EditorWindowFixture::SetUp();
        // Holding a key that the fresh editor does not, so that an upload has something to write.
        makeKeypad = [] {
            auto keypad = std::make_unique<GatedKeypad>();
            keypad->Keypad().memory[0] = 0x04;
            return keypad;
        };
    }
    // The cast is valid only because makeKeypad builds a GatedKeypad; a test that set another
    // factory would break it.
    GatedKeypad& Keypad() { return static_cast<GatedKeypad&>(keypad()); }
    CR27View& View() { return *frame().View(); }
    // Loads the German text, so a comparison with it assumes the window is still in German.
    QString Text(int id) const { return LoadLangString(static_cast<std::uint16_t>(id), GermanTag); }
    // Files only, sorted by name, so a test with a single backup can take the first entry.
    QStringList Backups() const { return QDir(BackupFolder()).entryList(QDir::Files, QDir::Name); }

    // Runs the command with the keypad holding request `request` (counting from 1). While it is held,
    // `whileHeld` is called on the user-interface thread with the progress dialog, once that shows the
    // held request, until it returns true; then the keypad goes on. Returns whether it did return true.
    bool RunHeld(int command, std::size_t request,
                 const std::function<bool(CDialogTransferProgress&)>& whileHeld) {
        // The hold is armed before the command starts, so the keypad cannot run past the chosen
        // request first.
        Keypad().HoldRequest(request);
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        // The timer fires while Choose is still running, because the progress dialog's modal loop
        // keeps processing events.
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // Any other modal widget, such as a message box, yields null here and so never counts
            // as ready.
            auto* dialog = qobject_cast<CDialogTransferProgress*>(QApplication::activeModalWidget());
            // Ready needs the keypad paused, the progress dialog active and its step label filled,
            // so the dialog already shows the held request.
            const bool ready =
                Keypad().Holding() && dialog != nullptr && !dialog->StepLabel()->text().isEmpty();
            if (ready && !done) {
                done = whileHeld(*dialog);
            }
            // After 10 seconds the keypad is released even if the check never passed, so Choose
            // returns and the test fails through the result instead of hanging.
            if (done || clock.elapsed() > 10000) {
                probe.stop();
                Keypad().Release();
            }
        });
        probe.start();
        Choose(command);
        return done;
    }
};

// The worker talks to the keypad while the window repaints and its timers run; the progress dialog keeps
// the user from anything else, and the view refuses every command that is started around it.
TEST_F(TransferCommands, TheWindowRepaintsAndStartsNothingElseWhileATransferRuns) {
    // An edit that Undo could take back, were it not refused.
    FindControlAs<QCheckBox>(View().mousePage, 1008)->click();
    // A snapshot taken after the edit; comparing it after the transfer shows that the refused Undo
    // changed nothing.
    const EditorFileState edited = Held();
    PaintCounter counter;
    View().installEventFilter(&counter);
    int paintsBefore = -1;
    // Held at request 300, which the next test's table places in the upload's writing step.
    const bool held = RunHeld(command::Upload, 300, [&](CDialogTransferProgress& dialog) {
        // The first call records the paint count and asks for a repaint; later calls wait until a
        // paint has arrived, which shows the window repaints while the worker is held.
        if (paintsBefore < 0) {
            paintsBefore = counter.paints;
            View().update();
            return false;
        }
        if (counter.paints == paintsBefore) {
            return false;
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog.parentWidget(), &View());
        const QCursor* cursor = QGuiApplication::overrideCursor();
        EXPECT_TRUE(cursor != nullptr && cursor->shape() == Qt::BusyCursor);
        // Relies on the command ids from New to CompareWithKeypad being contiguous.
        for (int id = command::New; id <= command::CompareWithKeypad; ++id) {
            EXPECT_FALSE(frame().IsCommandEnabled(id)) << id;
        }
        EXPECT_FALSE(frame().IsCommandEnabled(command::Undo));
        EXPECT_FALSE(frame().IsCommandEnabled(command::Redo));
        // Every refused action below must leave the message count unchanged, so none of them may
        // answer with a dialog.
        const std::size_t messagesSoFar = messages.size();
        Choose(command::Erase);
        Choose(command::CompareWithKeypad);
        Choose(command::LanguageEnglish);
        Choose(command::Undo);
        // The window refuses to close while a transfer runs.
        EXPECT_FALSE(frame().close());
        for (QWidget* target : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&frame())}) {
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        }
        // RunCommand reports the command as handled, yet the counts checked after the transfer
        // show that no download began.
        EXPECT_TRUE(frame().RunCommand(command::Download));
        // A missing path would normally be reported; during the transfer the open is refused
        // before the file is read, so no message appears.
        EXPECT_EQ(View().OpenKeytableFile(QStringLiteral("/nonexistent.r27")), CommandResult::NothingDone);
        EXPECT_EQ(messages.size(), messagesSoFar);
        EXPECT_EQ(View().LanguageTag(), GermanTag);
        return true;
    });
    EXPECT_TRUE(held);
    // The second message is the completion note of the upload.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, Text(text::TransferDone));
    EXPECT_EQ(keypad().ExchangeCount(), 748u); // the one upload, nothing of the commands refused
    // Exactly one erase, the upload's own; the Erase chosen during the hold did nothing.
    EXPECT_EQ(keypad().Keypad().eraseCount, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(frame().IsCommandEnabled(command::Erase));
    // No file dialog was requested, so the Ctrl+S presses did not reach Save.
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_EQ(Held(), edited);
    // After the transfer the earlier edit can be undone again, and there is still nothing to redo.
    EXPECT_TRUE(frame().IsCommandEnabled(command::Undo));
    EXPECT_FALSE(frame().IsCommandEnabled(command::Redo));
}

TEST_F(TransferCommands, TheProgressDialogShowsTheStepInTheWindowsLanguage) {
    struct Case {
        const char* name;
        bool english;
        int command;
        std::size_t request;
        QString caption;
        QString step;
        bool cancellable;
        QString cancelText;
    };
    // The request number picks the phase of each command; the progress bar is expected to stand at
    // one less than that number.
    const Case cases[] = {
        {"download", false, command::Download, 10, "Einstellungen herunterladen", "Das Gerät wird gelesen",
         true, "&Abbrechen"},
        {"upload, reading", false, command::Upload, 10, "Einstellungen hochladen", "Das Gerät wird gelesen",
         true, "&Abbrechen"},
        {"upload, erasing", false, command::Upload, 252, "Einstellungen hochladen", "Das Gerät wird gelöscht",
         false, "&Abbrechen"},
        {"upload, writing", false, command::Upload, 300, "Einstellungen hochladen",
         "Block 48 von 248 wird geschrieben", false, "&Abbrechen"},
        {"upload, verifying", true, command::Upload, 600, "Upload Settings", "Verifying", false, "&Cancel"},
        {"erase, reading for the backup", false, command::Erase, 10, "Gerät leeren", "Das Gerät wird gelesen",
         true, "&Abbrechen"},
        // After the 248 blocks and three settings of the backup.
        {"erase", true, command::Erase, 252, "Erase Device", "Erasing", false, "&Cancel"},
        {"compare", true, command::CompareWithKeypad, 10, "Compare with keypad", "Reading the keypad", true,
         "&Cancel"},
    };
    // Needed for the English cases; without the module the language command has nothing to switch
    // to.
    InstallEnglishModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so the language chosen next applies only to this case.
        window.reset();
        messages.clear();
        Choose(c.english ? command::LanguageEnglish : command::LanguageGerman);
        const bool held = RunHeld(c.command, c.request, [&](CDialogTransferProgress& dialog) {
            EXPECT_EQ(dialog.windowTitle(), c.caption);
            // Saving the backup and the erase that follows stand at the same exchange.
            if (dialog.StepLabel()->text() != c.step) {
                // Returning false keeps the probe polling until the label moves on to the expected
                // step.
                return false;
            }
            EXPECT_EQ(dialog.CancelButton()->isEnabled(), c.cancellable);
            EXPECT_EQ(dialog.CancelButton()->text(), c.cancelText);
            // The bar counts finished requests, so at held request 252 it stands at 251.
            EXPECT_EQ(dialog.Bar()->value(), static_cast<int>(c.request - 1));
            // Escape stops only what can still be stopped.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // Escape sets the request only in the reading steps; during erase, write and verify it
            // is ignored.
            EXPECT_EQ(dialog.CancelRequested(), c.cancellable);
            // A cancel is only a request: the dialog stays open until the worker stops.
            EXPECT_TRUE(dialog.isVisible());
            return true;
        });
        EXPECT_TRUE(held);
        // Once the command returns, no modal dialog is left behind.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// While another program has the keypad, the dialog says that it waits, and for whom where that is known,
// whole, in the window's language; a wait cannot be cancelled.
TEST_F(TransferCommands, TheWaitForAnotherProgramIsShownWhole) {
    InstallEnglishModule();
    for (const QString& tag : QStringList{"de-DE", "en-EN"}) {
        // One case without a known holder and one with a program name and process number.
        for (const KeypadHolder& holder : {KeypadHolder{}, KeypadHolder{"r27ctl", 4242}}) {
            SCOPED_TRACE(tag.toStdString() + " " + holder.program);
            CDialogTransferProgress dialog(&frame(), tag, QStringLiteral("Download"));
            dialog.show();
            // Only the step and the holder matter here; the counts are left at zero.
            dialog.Show(TransferProgress{TransferStep::Waiting, 0, 0, 0, 0, false, holder});
            EXPECT_EQ(dialog.StepLabel()->text(),
                      holder.program.empty()
                          ? LoadLangString(text::TransferWaiting, tag)
                          : LoadLangString(text::TransferWaitingFor, tag).arg("r27ctl").arg(4242));
            // Checks that the ellipsis stays with the plain text and the program name with the
            // parenthesis that follows it, so the text was not cut off.
            EXPECT_TRUE(dialog.StepLabel()->text().contains(holder.program.empty() ? "…" : "r27ctl ("))
                << tag.toStdString();
            // The label is at least as wide as its text needs, so nothing is clipped.
            EXPECT_GE(dialog.StepLabel()->width(), dialog.StepLabel()->sizeHint().width());
            EXPECT_FALSE(dialog.CancelButton()->isEnabled());
            // Closes this dialog before the next case builds another.
            dialog.Finish();
        }
    }
}

// A download, or the read of a comparison, cancelled at any moment, even after its last answer, leaves the
// editor as it was and shows nothing after the cancel (the download asked about the unsaved changes first).
TEST_F(TransferCommands, ACancelledDownloadChangesNothing) {
    // Two commands, each cancelled mid-read and at a later request that the test's header comment
    // places after the last answer.
    for (const auto& [command, request] :
         {std::pair{command::Download, std::size_t{100}}, std::pair{command::Download, std::size_t{251}},
          std::pair{command::CompareWithKeypad, std::size_t{100}},
          std::pair{command::CompareWithKeypad, std::size_t{251}}}) {
        SCOPED_TRACE(testing::Message() << command << " " << request);
        window.reset();
        messages.clear();
        // The keypad holds another state, so a download that went through would change what the
        // editor holds.
        Hold(keypad(), HeldState());
        // Two unsaved edits, so the download first asks about saving them.
        View().Document().SetCustomByte(0, 0x01);
        View().Document().SetCustomByte(1, 0x02);
        const EditorFileState before = Held();
        const DeviceImage imageBefore = View().Document().Configuration().image;
        // Any modal other than the progress dialog fails the case and is closed, so a stray dialog
        // cannot block the loop.
        const ModalWatcher unexpected(
            [](QWidget* modal) {
                ADD_FAILURE() << modal->metaObject()->className() << " opened after the cancel";
                modal->close();
            },
            [](QWidget* modal) { return qobject_cast<CDialogTransferProgress*>(modal) == nullptr; });
        // The answer to the save question; only the download asks it.
        answers = {QMessageBox::Discard};
        const bool held = RunHeld(command, request, [&](CDialogTransferProgress& dialog) {
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
            EXPECT_TRUE(dialog.CancelRequested());
            EXPECT_EQ(dialog.StepLabel()->text(), Text(text::TransferCancelling));
            return true;
        });
        EXPECT_TRUE(held);
        // The comparison asks nothing before reading, so it records no message at all.
        ASSERT_EQ(messages.size(), command == command::Download ? 1u : 0u);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].text, Text(text::SaveChangesQuestion));
        }
        EXPECT_EQ(Held(), before);
        EXPECT_EQ(View().Document().Configuration().image, imageBefore);
        // No exchange happens after the held one, so the cancel stopped the read at that request.
        EXPECT_EQ(keypad().ExchangeCount(), request);
        // The device handle is closed again after the cancel.
        EXPECT_EQ(keypad().OpenHandleCount(), 0u);
    }
}

TEST_F(TransferCommands, AnUploadKeepsWhatTheKeypadHeldInABackupThatOpensInTheEditor) {
    Hold(keypad(), HeldState());
    // Key 29 of the Default layer; the check on memory index 6 below shows that the upload wrote
    // it.
    View().Document().AssignKey(LayerIndex::Default, 29, 0x0004);
    Choose(command::Upload);
    const QStringList backups = Backups();
    // Exactly one backup, taken from the keypad before it was written.
    ASSERT_EQ(backups.size(), 1);
    const QString backup = QDir(BackupFolder()).filePath(backups[0]);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, Text(text::TransferDone));
    EXPECT_EQ(messages[1].informativeText,
              Text(text::UploadWhatStays) +
                  "\n\nDie bisherigen Einstellungen des Geräts sind gesichert in:\n" + backup);
    EXPECT_EQ(keypad().Keypad().memory[6], 0x04); // key 29, the fourth cell of layer Default

    // The backup opens as a normal file and holds exactly what the keypad held before the upload.
    ASSERT_EQ(View().OpenKeytableFile(backup), CommandResult::Done);
    EXPECT_EQ(Held(), HeldState());
}

// A data folder is named by the environment, so the backup's name may hold a line break; the message
// names it escaped, as every file name the editor shows.
TEST_F(TransferCommands, TheBackupIsNamedWithItsControlCharactersEscaped) {
    // Builds a data folder two levels above the backup folder whose name holds a real line break;
    // XDG_DATA_HOME then places the backups under it.
    const QString dataHome = QDir::cleanPath(BackupFolder() + QStringLiteral("/../../line\nbreak"));
    ASSERT_TRUE(QDir().mkpath(dataHome));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    Choose(command::Upload);
    const QStringList backups =
        QDir(dataHome + QStringLiteral("/r27-editor/backups")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(backups.size(), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, Text(text::TransferDone));
    const QString shown = messages[1].informativeText;
    // The message has to contain the escaped two-character form, backslash and n, in place of the
    // line break.
    EXPECT_TRUE(shown.contains(QStringLiteral("line\\nbreak/r27-editor/backups/") + backups[0]))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("line\nbreak")));
}

TEST_F(TransferCommands, AFailedUploadSaysWhatBecameOfTheKeypadAndWhereItsBackupIs) {
    struct Case {
        const char* name;
        std::function<void(KeypadEmulator&)> arrange;
        bool backupKept;
        // The informative text, %1 standing for the backup.
        QString informative;
    };
    // Template for the cases that kept a backup; %1 is replaced with that backup's path.
    const QString kept =
        "Das Gerät ist jetzt möglicherweise gelöscht oder nur teilweise beschrieben. Seine "
        "bisherigen Einstellungen sind gesichert in:\n%1\n\nÖffnen Sie diese Datei und laden Sie "
        "sie hoch, um sie wiederherzustellen.";
    const Case cases[] = {
        {"the keypad cannot be read for the backup", [](KeypadEmulator& k) { k.Faults().silentFrom = 5; },
         false,
         "Die Einstellungen des Geräts konnten vor dem Hochladen nicht zur Sicherung gelesen werden. Es "
         "wurde "
         "nichts übertragen; das Gerät ist unverändert."},
        {"the keypad falls silent while it is written",
         [](KeypadEmulator& k) { k.Faults().silentFrom = 300; }, true, kept},
        {"a block reads back otherwise", [](KeypadEmulator& k) { k.Faults().corruptBlock = 17; }, true,
         "Block 17 enthielt beim Zurücklesen nicht die geschriebenen Daten.\n\n" + kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        messages.clear();
        // Clears earlier backups, so the count below reflects only this case.
        QDir(BackupFolder()).removeRecursively();
        c.arrange(keypad());
        Choose(command::Upload);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].caption, Text(text::UsbErrorCaption));
        EXPECT_EQ(messages[1].text, Text(text::UsbError));
        EXPECT_EQ(messages[1].detailedText, QString());
        ASSERT_EQ(Backups().size(), c.backupKept ? 1 : 0);
        EXPECT_EQ(messages[1].informativeText,
                  c.backupKept ? c.informative.arg(QDir(BackupFolder()).filePath(Backups()[0]))
                               : c.informative);
        // One erase means the upload got past the backup before it failed.
        EXPECT_EQ(keypad().Keypad().eraseCount, c.backupKept ? 1 : 0);
    }
}

TEST_F(TransferCommands, ABackupThatCannotBeSavedStopsTheUploadBeforeTheErase) {
    // A plain file named like the editor's data folder stops that folder from being created, so
    // saving the backup fails.
    QFile blocker(dataDir.filePath(QStringLiteral("r27-editor")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Choose(command::Upload);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].caption, QStringLiteral("Sicherung"));
    EXPECT_EQ(messages[1].text, "Die Sicherung der Einstellungen des Geräts kann nicht im Ordner gespeichert "
                                "werden:\n" +
                                    BackupFolder() +
                                    "\n\nDie Datei oder ihr Ordner ist nicht vorhanden.\n\nEs wurde nichts "
                                    "übertragen; das Gerät ist unverändert.");
    EXPECT_EQ(messages[1].icon, QMessageBox::Warning);
    EXPECT_EQ(keypad().Keypad().eraseCount, 0);
    // The backup read ran to its end and nothing followed it, not even the erase.
    EXPECT_EQ(keypad().ExchangeCount(), 251u);
}

// An upload whose erase the keypad refuses wrote nothing; it says so, and where the backup it took lies.
TEST_F(TransferCommands, ARefusedEraseSaysThatNothingWasWrittenAndNamesTheBackup) {
    // Makes the emulator refuse the erase request.
    keypad().Faults().eraseRefusal = 4;
    Choose(command::Upload);
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text,
              Text(text::ErrorOccurred) + QStringLiteral(": Fehler: Das Gerät ist gesperrt"));
    EXPECT_EQ(messages[1].informativeText,
              "Auf das Gerät wurde nichts geschrieben. Seine Einstellungen wurden vorher gesichert in:\n" +
                  QDir(BackupFolder()).filePath(backups[0]));
    // The refused erase is not counted, so the keypad is unchanged.
    EXPECT_EQ(keypad().Keypad().eraseCount, 0);
}

// Only a keypad that this user may not open brings the way to give access, and every command that finds
// it says so before it asks anything or talks to the keypad.
TEST_F(TransferCommands, OnlyAKeypadThatMayNotBeOpenedShowsHowToGiveAccess) {
    struct Case {
        const char* name;
        int command;
        HidOpenError why;
    };
    const Case cases[] = {
        {"upload, no permission", command::Upload, HidOpenError::PermissionDenied},
        {"download, no permission", command::Download, HidOpenError::PermissionDenied},
        {"erase, no permission", command::Erase, HidOpenError::PermissionDenied},
        {"compare, no permission", command::CompareWithKeypad, HidOpenError::PermissionDenied},
        {"download, another reason", command::Download, HidOpenError::Other},
        {"erase, another reason", command::Erase, HidOpenError::Other},
        // Not an empty information dialog: the same message as from the other commands.
        {"device information, no permission", command::DeviceInfo, HidOpenError::PermissionDenied},
        {"device information, another reason", command::DeviceInfo, HidOpenError::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        messages.clear();
        // Sets the reason the emulator gives when the device cannot be opened.
        keypad().Faults().refuseOpen = c.why;
        // Fails the case if the device information dialog opens in spite of the refused open.
        ModalWatcher noInformation(
            [](QWidget* modal) {
                ADD_FAILURE() << "the information dialog opened";
                modal->close();
            },
            [](QWidget* modal) { return qobject_cast<CDialogDeviceInfo*>(modal) != nullptr; });
        Choose(c.command);
        ASSERT_EQ(messages.size(), 1u);
        const MessageBoxRequest& shown = messages[0];
        EXPECT_EQ(shown.text, Text(text::KeypadNotUsable));
        EXPECT_EQ(shown.icon, QMessageBox::Warning);
        const bool denied = c.why == HidOpenError::PermissionDenied;
        EXPECT_EQ(shown.detailedText, denied ? Text(text::KeypadAccessDenied) : QString());
        // The debug output mentions a udev rule only when permission was denied; it is cleared so
        // the next case starts empty.
        EXPECT_EQ(debug.find("udev rule") != std::string::npos, denied);
        debug.clear();
        // Nothing was left open and not a single exchange took place.
        EXPECT_EQ(keypad().OpenHandleCount(), 0u);
        EXPECT_EQ(keypad().ExchangeCount(), 0u);
    }
    // The access text carries the reload command on its own indented line.
    EXPECT_NE(Text(text::KeypadAccessDenied).indexOf("    sudo udevadm control --reload\n"), -1);
}

// The standard buttons of Qt's own dialogs speak the editor's language, not the desktop's.
TEST_F(TransferCommands, QtsOwnTextsFollowTheEditorsLanguage) {
    InstallEnglishModule();
    // A new box on each call, so its button text comes from whichever translator is active at that
    // moment.
    const auto cancelText = [] {
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
        return box.button(QMessageBox::Cancel)->text();
    };
    // Creating the window installs the editor's language before the first check.
    frame();
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));
    Choose(command::LanguageEnglish);
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    Choose(command::LanguageGerman);
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));
    Choose(command::LanguageEnglish);
}

TEST_F(TransferCommands, ToolbarButtonsAreNamedInTheWindowsLanguage) {
    InstallEnglishModule();
    for (const QString& tag : {GermanTag, EnglishTag}) {
        Choose(tag == GermanTag ? command::LanguageGerman : command::LanguageEnglish);
        // Every command from New to DeviceInfo has a toolbar button.
        for (int id = command::New; id <= command::DeviceInfo; ++id) {
            QWidget* button = frame().ToolBar()->widgetForAction(frame().CommandAction(id));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(accessible, nullptr);
            // The accessible name is the command's text in that language, with its mnemonic
            // removed.
            EXPECT_EQ(accessible->text(QAccessible::Name),
                      WithoutMnemonic(LoadLangString(static_cast<std::uint16_t>(id), tag)))
                << id;
        }
    }
}

// The information dialog shows every line whole, and reads the keypad under the busy cursor.
TEST_F(TransferCommands, DeviceInformationShowsEveryLineWholeUnderTheBusyCursor) {
    std::vector<bool> busyWhileAsked;
    // Records, for each request, whether the busy cursor was set at that moment.
    Keypad().beforeRequest = [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyWhileAsked.push_back(cursor != nullptr && cursor->shape() == Qt::BusyCursor);
    };
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDialogDeviceInfo*>(modal);
        ASSERT_NE(dialog, nullptr);
        QListWidget* list = dialog->List();
        // The dialog lists seven lines.
        ASSERT_EQ(list->count(), 7);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        // The viewport is at least as wide as the widest line, so no line is cut off.
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
        EXPECT_LE(list->geometry().right(), dialog->width());
        auto* ok = FindControlAs<QPushButton>(dialog, control::Ok);
        // The OK button is centred within one pixel.
        EXPECT_LE(std::abs(ok->geometry().center().x() - dialog->width() / 2), 1);
        dialog->accept();
    });
    Choose(command::DeviceInfo);
    ASSERT_TRUE(watcher.seen);
    // Exactly one request was made, and it ran under the busy cursor.
    EXPECT_EQ(busyWhileAsked, std::vector<bool>{true});
    // The override cursor is removed once the dialog has closed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace r27
