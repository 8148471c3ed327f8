/*
 * Drives the editor window through the compare-with-keypad and export-sheet commands, and checks
 * what the user sees and what is left behind. For comparison, a keypad emulator is given one
 * configuration and the editor another. CompareInDialog runs the command while a ModalWatcher
 * skips the transfer progress dialog, hands the comparison dialog to a check and confirms it with
 * OK. The export tests answer the file dialog and message boxes in advance, then inspect the PNG
 * or PDF written and the captured messages. The comparison tests also check that comparing never
 * changes what the editor holds.
 */
#include "app/CDialogTransferProgress.h"
#include "app/CompareDialog.h"
#include "model/KeytableFile.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace r27 {
namespace {

// The configuration the editor holds in these tests: a key on layer FN1, a Typing macro, lock keys.
EditorFileState EditorHolds() {
    // Starts from a default state and changes only the FN1 key cell, macro 3 and the lock keys, so
    // any difference a test lists comes from what that test changes on its keypad copy.
    EditorFileState state;
    state.configuration.SetCell(1, 13, 4, 0x0203); // FN1 key 7: Macro 3
    state.configuration.macros[3] = {1, 0x04, 0x05};
    // Sets every step after the first three to EmptyStep, so the macro's tail is known to be empty
    // and only the three given steps can differ.
    std::fill(state.configuration.macros[3].begin() + 3, state.configuration.macros[3].end(), EmptyStep);
    state.lockKeys = LockKeySelection{2, 0};
    return state;
}

// The keypad is read under a progress dialog before the comparison shows.
bool NotTheProgress(QWidget* modal) {
    // Serves as the ModalWatcher filter: it returns false only for CDialogTransferProgress, so the
    // progress dialog shown while the keypad is read never reaches the checks.
    return qobject_cast<CDialogTransferProgress*>(modal) == nullptr;
}

class SeeAndCompare : public EditorWindowFixture {
protected:
    // The pointer from frame().View() is dereferenced without a check, so the fixture's window
    // must exist when this is called.
    CR27View& View() { return *frame().View(); }
    QString InFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Reopens with the document's current File(), so only the contents change and the file the
    // document is bound to stays the same.
    void Show(const EditorFileState& state) { View().Document().Open(state, View().Document().File()); }
    // The comparison, with its dialog handed to `inspect` and closed with OK.
    void CompareInDialog(const std::function<void(CompareDialog&)>& inspect) {
        // Built before Run so it is in place when the command opens its modal dialog; an ASSERT
        // inside the lambda leaves only the lambda, not the test.
        ModalWatcher watcher(
            [&inspect](QWidget* modal) {
                auto* dialog = qobject_cast<CompareDialog*>(modal);
                ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                inspect(*dialog);
                // OK closes the modal dialog; without the click the command's modal loop would not
                // end and Run would not return.
                QTest::mouseClick(FindControlAs<QPushButton>(dialog, control::Ok), Qt::LeftButton);
            },
            NotTheProgress);
        Run(command::CompareWithKeypad);
        // seen proves the dialog actually appeared, and the empty message list proves no message
        // box was raised instead.
        EXPECT_TRUE(watcher.seen);
        EXPECT_TRUE(messages.empty());
    }

    QTemporaryDir folder;
};

// The keypad copy differs in three places: the FN1 key cell, step 2 of macro 3 and deadZoneZ,
// which is 12 on the keypad against the editor's 10.
TEST_F(SeeAndCompare, CompareListsTheKeypadsDifferencesAndLeavesTheEditorAlone) {
    EditorFileState onKeypad = EditorHolds();
    onKeypad.configuration.SetCell(1, 13, 4, 0x0004);
    onKeypad.configuration.macros[3][2] = EmptyStep;
    onKeypad.mouse.deadZoneZ = 12;
    Hold(keypad(), onKeypad);
    Show(EditorHolds());
    // Snapshot taken before comparing; each later equality shows that comparing, in either
    // language, changed nothing.
    const EditorFileState before = Held();

    CompareInDialog([](CompareDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Vergleich mit dem Gerät");
        EXPECT_EQ(
            ControlText(FindControl(&dialog, text::CompareIntro)),
            "Das Gerät weicht vom Editor ab. Jede Zeile nennt, was der Editor hält, und nach dem Pfeil, "
            "was das Gerät hält:");
        // One line per difference, in the order key, macro, mouse option, with the editor's value
        // left of the arrow and the keypad's value right of it.
        EXPECT_EQ(dialog.linesView->toPlainText(), "FN1 Taste 7: Macro: 3 -> A\n"
                                                   "Makro 3 Schritt 2: B -> leer\n"
                                                   "Mausoptionen, Totzone Z: 10 -> 12");
        EXPECT_TRUE(dialog.linesView->isReadOnly());
    });
    EXPECT_EQ(Held(), before);

    // The same comparison is run again after the language switch, so the dialog's title and lines
    // must be rebuilt in English from the same differences.
    InstallEnglishModule();
    Choose(command::LanguageEnglish);
    CompareInDialog([](CompareDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Comparison with the Keypad");
        EXPECT_EQ(dialog.linesView->toPlainText(), "FN1 key 7: Macro: 3 -> A\n"
                                                   "macro 3 step 2: B -> empty\n"
                                                   "pointing device, dead zone Z: 10 -> 12");
    });
    EXPECT_EQ(Held(), before);
}

TEST_F(SeeAndCompare, CompareSaysWhenThereIsNothingToListOrNothingToCompare) {
    struct Case {
        const char* name;
        std::function<void(KeypadEmulator&)> arrange;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"equal", [](KeypadEmulator& k) { Hold(k, EditorHolds()); }, "Vergleich mit dem Gerät",
         "Keine Unterschiede: Das Gerät hält, was der Editor hält."},
        {"no keypad", [](KeypadEmulator& k) { k.Keypad().plugged = false; }, "Kein Gerät",
         "Es wurde kein passendes USB-Gerät gefunden."},
        {"silent while the image is read", [](KeypadEmulator& k) { k.Faults().silentFrom = 10; },
         "USB-Fehler", "Es ist ein Fehler bei der USB-Kommunikation aufgetreten."},
        // The image arrives, but the keypad does not tell its pointing-device settings.
        {"silent on the settings", [](KeypadEmulator& k) { k.Faults().silentFrom = 249; }, "USB-Fehler",
         "Es ist ein Fehler bei der USB-Kommunikation aufgetreten."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh editor window, so neither state nor dialogs from the previous
        // case carry over.
        window.reset();
        Show(EditorHolds());
        c.arrange(keypad());
        // Fails the case and closes any differences dialog, so the loop can go on to the next
        // case.
        const ModalWatcher unexpected(
            [&c](QWidget* modal) {
                ADD_FAILURE() << c.name << ": a dialog of differences opened";
                modal->close();
            },
            NotTheProgress);
        Run(command::CompareWithKeypad);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].caption, c.caption) << c.name;
        EXPECT_EQ(messages[0].text, c.text) << c.name;
        // The message must be owned by the view, not by the frame or by no widget.
        EXPECT_EQ(messages[0].owner, &View()) << c.name;
        EXPECT_EQ(Held(), EditorHolds()) << c.name;
    }
}

// The share of dark dots in an image.
double Ink(const QImage& image) {
    // Counts pixels whose gray value is below 128 and divides by the pixel count; a 2339 x 1654
    // sheet has 3,868,706 pixels, so the result lies between 0 and 1.
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return double(dark) / (double(image.width()) * image.height());
}

TEST_F(SeeAndCompare, ExportWritesTheSheetOfWhatTheEditorHolds) {
    // The file name is the scripted answer to the save dialog; fileRequests records how the dialog
    // was asked for.
    Run(command::ExportSheet, {InFolder("fresh.png")});
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogMode::Save);
    EXPECT_EQ(fileRequests[0].filter, "PDF (*.pdf);;PNG (*.png)");
    EXPECT_EQ(fileRequests[0].defaultSuffix, "pdf");
    EXPECT_TRUE(messages.empty());
    const QImage fresh(InFolder("fresh.png"));
    EXPECT_EQ(fresh.size(), QSize(2339, 1654));

    // A sheet of a configuration shows more than that of an empty one, so it was drawn from the editor's.
    Show(EditorHolds());
    Run(command::ExportSheet, {InFolder("sheet.png")});
    // More dark pixels than the sheet of the fresh state shows that the sheet was drawn from the
    // configuration now shown.
    EXPECT_GT(Ink(QImage(InFolder("sheet.png"))), Ink(fresh));
    // The next dialog starts where the last sheet went.
    EXPECT_EQ(fileRequests.back().directory, QFileInfo(InFolder("x")).absolutePath());

    // The upper-case suffix still gives a PDF, as the "%PDF-" header shows, so the suffix is
    // matched regardless of case.
    Run(command::ExportSheet, {InFolder("sheet.PDF")});
    QFile pdf(InFolder("sheet.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(SeeAndCompare, ExportAsksBeforeReplacingAndSaysWhyItCannotWrite) {
    const QString existing = InFolder("sheet.pdf");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    // Reopens the file on each call so it reads the current bytes, and returns an empty array if
    // the file cannot be opened.
    const auto content = [&existing] {
        QFile file(existing);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The third argument answers the replace question: No must keep "mine", and Yes later replaces
    // it with a PDF.
    Run(command::ExportSheet, {existing}, {QMessageBox::No});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Tastenbelegung exportieren");
    EXPECT_TRUE(messages[0].text.startsWith("Die Datei ist bereits vorhanden:"));
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(content(), "mine");
    Run(command::ExportSheet, {existing}, {QMessageBox::Yes});
    EXPECT_TRUE(content().startsWith("%PDF-"));

    // A suffix other than .pdf or .png gets an explanation and no file is written.
    Run(command::ExportSheet, {InFolder("sheet.jpg")});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Eine Tastenbelegung wird als PDF (.pdf) oder als PNG (.png) gespeichert.");
    EXPECT_FALSE(QFileInfo::exists(InFolder("sheet.jpg")));

    // A directory named like a PNG makes the write fail, which must bring a Critical message
    // ending with the folder reason.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.png"));
    Run(command::ExportSheet, {InFolder("folder.png")});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Tastenbelegung exportieren");
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.startsWith("Die Datei kann nicht gespeichert werden:"));
    EXPECT_TRUE(messages[0].text.endsWith("Das ist ein Ordner."));
    // Only the folder and the PDF remain, so neither the refused export nor the failed one left a
    // file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"folder.png", "sheet.pdf"}));
}

} // namespace
} // namespace r27
