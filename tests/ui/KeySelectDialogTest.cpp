/*
 * Tests the two key-selection dialogs on their own: CDialogKeySelect, which assigns a key, and
 * CDialogKeySelectMacro, which picks a macro step. Both are built without the editor and driven
 * through their public widgets and synthesized key events. The tests fix how a 16-bit code maps
 * onto the macro, modifier and key lists and back on OK, and how keys released in the capture
 * field select rows. They also cover which Ctrl combinations act as dialog commands, how the
 * search box narrows and takes matches, and which language the texts use: German unless the parent
 * carries the English language tag. Rows are addressed as table rows, looked up by usage through
 * the helpers below.
 */
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "model/DebugOutput.h"
#include "model/KeySearch.h"
#include "model/KeyUsageTable.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/KeyList.h"
#include "pages/KeySearchBox.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

#include <string>
#include <utility>

namespace r27 {
namespace {

using testing::Choose;
using testing::ChooseRow;
using testing::PressAndRelease;

// Table row of a usage in KeyUsageTable. value() throws std::bad_optional_access when no row has
// the usage, so a case naming an unknown usage fails loudly instead of comparing against a wrong
// row.
int KeyRow(std::uint16_t usage) {
    return int(FindRowByUsage(KeyUsageTable, usage).value());
}
// Same lookup in MacroKeyTable, whose rows differ from the key table's, so macro-step tests must
// not use KeyRow.
int MacroKeyRow(std::uint16_t usage) {
    return int(FindRowByUsage(MacroKeyTable, usage).value());
}
// The table row of the key list's entry.
int Selected(const KeyList* list) {
    return int(list->SelectedRow());
}

// The key lists show every row of their table once, "None" first and the rest under headings that cannot
// be chosen; an entry is its row, wherever the list shows it.
TEST(CDialogKeySelectTest, KeyListsHoldTheVocabularyUnderHeadings) {
    // The dialogs are never shown here; the lists are already filled after construction.
    CDialogKeySelect dialog;
    CDialogKeySelectMacro macroDialog;
    for (KeyList* list : {dialog.keyList, macroDialog.keyList}) {
        const KeyTableView table = list->Table();
        const std::vector<KeyListGroup> groups = GroupKeyRows(table);
        // Each table row appears once and each group adds one heading, except the NoKey group: it
        // gets no heading, and its row is the "None" entry at position 0. For example, 3 groups
        // over 10 rows give 10 + 3 - 1 = 12 entries.
        ASSERT_EQ(list->count(), int(table.size() + groups.size() - 1));
        EXPECT_EQ(list->itemText(0), "Keine");
        EXPECT_EQ(list->RowAt(0), NoneRow);
        int position = 1;
        for (const KeyListGroup& group : groups) {
            if (group.group == KeyGroup::NoKey) {
                continue;
            }
            // position walks the list in order, one heading per group and then that group's rows.
            // Headings are neither enabled nor selectable and map to no row, so RowAt returns an
            // empty optional for them.
            const QModelIndex heading = list->model()->index(position, 0);
            EXPECT_FALSE(list->model()->flags(heading).testFlag(Qt::ItemIsEnabled));
            EXPECT_FALSE(list->model()->flags(heading).testFlag(Qt::ItemIsSelectable));
            EXPECT_FALSE(list->RowAt(position).has_value());
            ++position;
            for (const std::size_t row : group.rows) {
                EXPECT_EQ(list->RowAt(position), row);
                EXPECT_EQ(list->itemText(position).toStdString(), table[row].description);
                ++position;
            }
        }
    }
    // Usage 0x1F has a different description in each table, which shows each dialog reads its own
    // table.
    EXPECT_EQ(dialog.keyList->itemText(1), "Buchstaben");
    EXPECT_EQ(dialog.keyList->itemText(2), "Keyboard a and A");
    EXPECT_EQ(dialog.keyList->itemText(dialog.keyList->PositionOf(std::size_t(KeyRow(0x1F)))),
              "Keyboard 2 and @ - German: 2 and \"");
    EXPECT_EQ(macroDialog.keyList->itemText(macroDialog.keyList->PositionOf(std::size_t(MacroKeyRow(0x1F)))),
              "Keyboard 2 and @ - German: 2 and \\");
    // Controls are reached by numeric id, the same ids the language files use for their texts.
    EXPECT_EQ(FindControl(&dialog, 1043), dialog.keyList);
    EXPECT_EQ(FindControl(&macroDialog, 1043), macroDialog.keyList);

    // "None" plus eight modifiers. As the code cases below show, entry i (from 1) stands for high
    // byte 0xE0 + i - 1, so L-Shift at 2 is 0xE1.
    ASSERT_EQ(dialog.modifierList->count(), 9);
    EXPECT_EQ(dialog.modifierList->itemText(0), "Keine");
    EXPECT_EQ(dialog.modifierList->itemText(2), "L-Shift");
    EXPECT_EQ(dialog.modifierList->itemText(8), "R-GUI");
    // "None" plus 176 macros numbered from 0, so macro n sits at index n + 1.
    ASSERT_EQ(dialog.macroList->count(), 177);
    EXPECT_EQ(dialog.macroList->itemText(1), "Makro #0");
    EXPECT_EQ(dialog.macroList->itemText(176), "Makro #175");
    EXPECT_EQ(FindControl(&dialog, 1042), dialog.modifierList);
    EXPECT_EQ(FindControl(&dialog, 1004), dialog.macroList);
}

TEST(CDialogKeySelectTest, PreSelectsFromTheCodeAndOkUnchangedGivesItBack) {
    struct Case {
        std::uint16_t code;
        int macro, modifier, key;
        std::uint16_t onOk;
    };
    // Modifier codes carry the modifier in the high byte and the key usage in the low byte, so
    // 0xE1FF selects modifier 2 and the row of usage 0xFF. 0x0205 is macro 5, at index 6. Codes
    // that no list can show open on "None" everywhere, and OK then returns the empty code 0xFFFF.
    const Case cases[] = {
        {0xFFFF, 0, 0, 0, 0xFFFF},
        {0xE1FF, 0, 2, KeyRow(0xFF), 0xE1FF},
        {0xE0FF, 0, 1, KeyRow(0xFF), 0xE0FF},
        {0x0205, 6, 0, 0, 0x0205},
        {0x0100, 0, 0, KeyRow(0x100), 0x0100},
        {0x030A, 0, 0, KeyRow(0x30A), 0x030A},
        {0x0412, 0, 0, 0, 0xFFFF}, // LED and user-macro codes select nothing
        {0x0507, 0, 0, 0, 0xFFFF},
        {0x0000, 0, 0, 0, 0xFFFF},
    };
    for (const Case& c : cases) {
        CDialogKeySelect dialog;
        dialog.code = c.code;
        // The code is set before show(), which is when these tests expect the lists to reflect it.
        dialog.show();
        EXPECT_EQ(dialog.macroList->currentIndex(), c.macro) << std::hex << c.code;
        EXPECT_EQ(dialog.modifierList->currentIndex(), c.modifier) << std::hex << c.code;
        EXPECT_EQ(Selected(dialog.keyList), c.key) << std::hex << c.code;
        // The capture field holds the focus from the start, so a key released right away is
        // captured.
        EXPECT_EQ(dialog.focusWidget(), dialog.captureField);
        dialog.okButton->click();
        // OK accepts and writes the composed code back into code.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.code, c.onOk) << std::hex << c.code;
    }
}

TEST(CDialogKeySelectTest, ChoosingInOneGroupResetsTheOther) {
    CDialogKeySelect dialog;
    dialog.code = 0x0205;
    dialog.show();
    // A key chosen in the list clears the macro, and with modifier 1 it composes 0xE004.
    ChooseRow(dialog.keyList, KeyRow(0x04));
    EXPECT_EQ(dialog.macroList->currentIndex(), 0);
    Choose(dialog.modifierList, 1);
    dialog.okButton->click();
    EXPECT_EQ(dialog.code, 0xE004);

    CDialogKeySelect macro;
    macro.code = 0xE1FF;
    macro.show();
    // A macro chosen in the list clears modifier and key, so a code never mixes both: index 4 is
    // macro 3, giving 0x0203.
    Choose(macro.macroList, 4);
    EXPECT_EQ(macro.modifierList->currentIndex(), 0);
    EXPECT_EQ(Selected(macro.keyList), 0);
    macro.okButton->click();
    EXPECT_EQ(macro.code, 0x0203);
}

TEST(CDialogKeySelectTest, ClearEmptiesAllListsAndCancelKeepsTheInput) {
    CDialogKeySelect dialog;
    dialog.code = 0xE2FA;
    dialog.show();
    // Clear resets all three lists to "None" without closing the dialog; OK then stores 0xFFFF.
    dialog.clearButton->click();
    EXPECT_EQ(dialog.modifierList->currentIndex(), 0);
    EXPECT_EQ(Selected(dialog.keyList), 0);
    EXPECT_EQ(dialog.macroList->currentIndex(), 0);
    EXPECT_TRUE(dialog.isVisible());
    dialog.okButton->click();
    EXPECT_EQ(dialog.code, 0xFFFF);

    CDialogKeySelect cancelled;
    cancelled.code = 0x0004;
    cancelled.show();
    // Cancel rejects and leaves code as it was opened, whatever was chosen in between.
    Choose(cancelled.macroList, 9);
    cancelled.cancelButton->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.code, 0x0004);
}

// A modifier cannot go with a media function: OK stays disabled with the reason, so the dialog never
// stores the empty key such a combination would make.
TEST(CDialogKeySelectTest, AModifierWithAMediaFunctionIsRefusedWithItsReason) {
    CDialogKeySelect dialog;
    dialog.code = 0xE004; // L-CTRL with A
    dialog.show();
    EXPECT_TRUE(dialog.okButton->isEnabled());
    EXPECT_TRUE(dialog.reasonLabel->text().isEmpty());

    // The row of 0x100 cannot combine with the L-CTRL still chosen, so OK is disabled and the
    // reason label explains why. Clicking the disabled button changes nothing.
    ChooseRow(dialog.keyList, KeyRow(0x100));
    EXPECT_FALSE(dialog.okButton->isEnabled());
    EXPECT_EQ(dialog.reasonLabel->text(), "Ein Modifikator geht nur mit einer Taste der Tastatur.");
    dialog.okButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.code, 0xE004);

    // Dropping the modifier makes the choice valid again, and OK then stores the bare code 0x0100.
    Choose(dialog.modifierList, 0);
    EXPECT_TRUE(dialog.okButton->isEnabled());
    EXPECT_TRUE(dialog.reasonLabel->text().isEmpty());
    dialog.okButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.code, 0x0100);
}

TEST(CDialogKeySelectTest, TextsFollowTheMainWindowsLanguage) {
    {
        // Without a parent the dialog uses German.
        CDialogKeySelect dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.windowTitle(), "Tastenzuweisung");
        EXPECT_EQ(dialog.okButton->text(), "&OK");
        EXPECT_EQ(dialog.cancelButton->text(), "S&chließen");
        EXPECT_EQ(dialog.clearButton->text(), "&Leeren");
        EXPECT_EQ(ControlText(FindControl(&dialog, 1070)), "Oder");
        EXPECT_EQ(ControlText(FindControl(&dialog, 1067)), "&Taste");
        EXPECT_EQ(ControlText(FindControl(&dialog, 1068)), "&Modifikator");
        EXPECT_EQ(ControlText(FindControl(&dialog, 1069)), "Ma&kro");
        EXPECT_EQ(dialog.captureField->placeholderText(), "Taste drücken…");
    }

    // A language module is a file of tab-separated id and text lines, read from the directory
    // given to SetLanguageModuleDirectoryForTesting. One text holds %1, which is filled with the
    // macro number.
    QTemporaryDir modules;
    QFile english(modules.filePath("en-EN.lang"));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.write(
        "1048\tKey assignment\n1028\tClose\n1047\tClear\n1070\tOr\n1067\tKey\n1044\tOK\n111\tAssign key\n"
        "3940\tModifier\n3941\tMacro\n3942\tMacro #%1\n");
    english.close();
    SetLanguageModuleDirectoryForTesting(modules.path());
    // The language comes from the parent's LanguageTagProperty, so a plain QWidget carrying the
    // tag is enough as parent.
    QWidget mainFrame;
    mainFrame.setProperty(LanguageTagProperty, EnglishTag);
    CDialogKeySelect dialog(&mainFrame);
    // OnInitDialog reads the texts. The directory is reset only after both dialogs have been
    // initialised, so both see the English file.
    dialog.OnInitDialog();
    CDialogKeySelectMacro macroDialog(&mainFrame);
    macroDialog.OnInitDialog();
    SetLanguageModuleDirectoryForTesting(QString());
    EXPECT_EQ(dialog.windowTitle(), "Key assignment");
    EXPECT_EQ(dialog.cancelButton->text(), "Close");
    EXPECT_EQ(ControlText(FindControl(&dialog, 1070)), "Or");
    // Labels and entries without a control string of their own.
    EXPECT_EQ(ControlText(FindControl(&dialog, 1068)), "Modifier");
    EXPECT_EQ(ControlText(FindControl(&dialog, 1069)), "Macro");
    EXPECT_EQ(dialog.modifierList->itemText(0), "None");
    EXPECT_EQ(dialog.macroList->itemText(0), "None");
    // Index 6 is macro 5, shown through the file's %1 pattern.
    EXPECT_EQ(dialog.macroList->itemText(6), "Macro #5");
    EXPECT_EQ(dialog.keyList->itemText(0), "None");
    EXPECT_EQ(macroDialog.keyList->itemText(0), "None");
    // The macro dialog takes its title from a different entry than the key dialog.
    EXPECT_EQ(macroDialog.windowTitle(), "Assign key");
    EXPECT_EQ(macroDialog.cancelButton->text(), "Close");
    EXPECT_EQ(ControlText(FindControl(&macroDialog, 1067)), "Key");
}

// Linux key codes used below.
constexpr std::uint32_t EvdevTab = 15, EvdevEnter = 28, EvdevSpace = 57, EvdevEscape = 1, EvdevA = 30;
constexpr std::uint32_t EvdevKeypadEnter = 96, EvdevLeftMeta = 125, EvdevF13 = 183, EvdevUnknown = 240;

// In the capture field every key is a key to choose, but Tab, which moves on to the search. A key that no
// row knows keeps the choice, and the dialog says so.
TEST(KeyCaptureTest, ReleasingAKeySelectsItsRowAndLeavesTheDialogOpen) {
    struct Case {
        Qt::Key key;
        std::uint32_t evdev;
        int row;
        const char* notice;
    };
    // Each case releases one key in the capture field of a dialog opened on 0x0004. Return, keypad
    // Enter, Meta, Escape and Space are captured as keys and do not act on the dialog. F13 and an
    // unknown code keep the row of 0x04 and set a notice, which names the key when Qt has a name
    // for it. Tab selects nothing and moves the focus to the search.
    const Case cases[] = {
        {Qt::Key_Return, EvdevEnter, KeyRow(0x28), ""},
        {Qt::Key_Enter, EvdevKeypadEnter, KeyRow(0x58), ""},
        {Qt::Key_Meta, EvdevLeftMeta, KeyRow(0xE3), ""},
        {Qt::Key_Escape, EvdevEscape, KeyRow(0x29), ""},
        {Qt::Key_Space, EvdevSpace, KeyRow(0x2C), ""},
        {Qt::Key_F13, EvdevF13, KeyRow(0x04),
         "„F13“ lässt sich nicht per Tastendruck wählen; Sie finden die Taste in der Liste."},
        {Qt::Key_unknown, EvdevUnknown, KeyRow(0x04),
         "Diese Taste lässt sich nicht per Tastendruck wählen; Sie finden sie in der Liste."},
        {Qt::Key_Tab, EvdevTab, KeyRow(0x04), ""},
    };
    for (const Case& c : cases) {
        CDialogKeySelect dialog;
        dialog.code = 0x0004;
        dialog.show();
        ASSERT_EQ(dialog.focusWidget(), dialog.captureField);
        // Capture goes by the physical key code, so the same Return key sent with code 28 and as
        // keypad Enter with code 96 selects two different rows.
        PressAndRelease(&dialog, c.key, c.evdev);
        EXPECT_EQ(Selected(dialog.keyList), c.row) << c.evdev;
        EXPECT_EQ(dialog.reasonLabel->text(), QString::fromUtf8(c.notice)) << c.evdev;
        EXPECT_TRUE(dialog.isVisible()) << "key " << c.evdev << " acted on the dialog";
        EXPECT_EQ(dialog.focusWidget(),
                  c.key == Qt::Key_Tab ? static_cast<QWidget*>(dialog.search->field) : dialog.captureField)
            << c.evdev;
        // Only the cases that kept the row check OK, which must then return the original 0x0004.
        if (c.row == KeyRow(0x04)) {
            dialog.okButton->click();
            EXPECT_EQ(dialog.code, 0x0004) << "OK keeps the key " << c.evdev;
        }
    }
}

TEST(KeyCaptureTest, CaptureIsNoUserChoiceAndAutoRepeatIsNoCapture) {
    CDialogKeySelect dialog;
    dialog.code = 0x0202;
    dialog.show();
    // An auto-repeated release selects nothing.
    PressAndRelease(&dialog, Qt::Key_A, EvdevA, /*autoRepeatRelease=*/true);
    EXPECT_EQ(Selected(dialog.keyList), 0);
    PressAndRelease(&dialog, Qt::Key_A, EvdevA);
    // Unlike a choice in the list, a capture does not reset the macro, so index 3 (macro 2) stays
    // and OK still returns 0x0202.
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x04));
    EXPECT_EQ(dialog.macroList->currentIndex(), 3);
    dialog.okButton->click();
    EXPECT_EQ(dialog.code, 0x0202);
}

TEST(KeyCaptureTest, KeyThatClosesAnOpenListIsNoCapture) {
    // The user opens the key list, picks an entry with the arrow keys and confirms it (or leaves the list)
    // with Return or Escape; that key's release then reaches the dialog.
    for (const auto& [key, evdev] :
         {std::pair{Qt::Key_Return, EvdevEnter}, std::pair{Qt::Key_Escape, EvdevEscape}}) {
        CDialogKeySelect dialog;
        dialog.code = 0x0004;
        dialog.show();
        dialog.keyList->showPopup();
        testing::Press(dialog.keyList->view(), key, evdev);
        dialog.keyList->hidePopup();
        // The press went to the popup's view, so the dialog sees a release without a press and
        // must ignore it; the row of 0x04 stays.
        testing::Release(&dialog, key, evdev);
        EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x04)) << evdev;
        // A full press and release of the same key afterwards is captured as usual.
        PressAndRelease(&dialog, Qt::Key_A, EvdevA);
        PressAndRelease(&dialog, key, evdev);
        EXPECT_EQ(Selected(dialog.keyList), KeyRow(evdev == EvdevEnter ? 0x28 : 0x29)) << evdev;
    }
}

TEST(KeyCaptureTest, MacroStepDialogCapturesFromItsOwnTable) {
    CDialogKeySelectMacro dialog;
    dialog.code = 0x04;
    dialog.show();
    // The macro-step dialog reads code as a plain usage and looks it up in MacroKeyTable.
    EXPECT_EQ(Selected(dialog.keyList), MacroKeyRow(0x04));
    EXPECT_EQ(dialog.focusWidget(), dialog.captureField);
    EXPECT_EQ(dialog.windowTitle(), "Taste zuweisen");
    PressAndRelease(&dialog, Qt::Key_Meta, EvdevLeftMeta);
    EXPECT_EQ(Selected(dialog.keyList), MacroKeyRow(0xE3));
    // Return and Meta are captured as keys here too, so the dialog stays open and OK stores the
    // last one, 0x00E3.
    PressAndRelease(&dialog, Qt::Key_Return, EvdevEnter);
    PressAndRelease(&dialog, Qt::Key_Meta, EvdevLeftMeta);
    EXPECT_TRUE(dialog.isVisible());
    dialog.okButton->click();
    EXPECT_EQ(dialog.code, 0x00E3);

    // An unchanged dialog gives back the step it was opened on; an empty step or one without a row
    // opens on "None".
    for (const auto& [stepCode, expected] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{
             {0x0004, 0x0004}, {0x00E3, 0x00E3}, {0x00FF, 0xFFFF}, {0xFFFF, 0xFFFF}, {0x0003, 0xFFFF}}) {
        CDialogKeySelectMacro unchanged;
        unchanged.code = stepCode;
        unchanged.show();
        unchanged.okButton->click();
        EXPECT_EQ(unchanged.code, expected) << stepCode;
    }
}

TEST(KeyCaptureTest, ModalRunAnsweredByKeyboardAndMouse) {
    QWidget page;
    CDialogKeySelect dialog(&page);
    dialog.code = 0xFFFF;
    bool answered = false;
    // exec() below runs a nested event loop, so this zero-delay timer runs while the dialog is the
    // active modal widget and answers it from inside.
    QTimer::singleShot(0, [&answered] {
        auto* open = qobject_cast<CDialogKeySelect*>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        PressAndRelease(open, Qt::Key_Enter, EvdevKeypadEnter);
        PressAndRelease(open, Qt::Key_Escape, EvdevEscape);
        // The three keys are captured and none closes the dialog. Modifier 3 then combines with
        // the keypad Enter usage 0x58 into 0xE0 + 3 - 1 = 0xE2, giving 0xE258.
        PressAndRelease(open, Qt::Key_Enter, EvdevKeypadEnter);
        Choose(open->modifierList, 3);
        // answered records that the dialog was still open after the three keys.
        answered = open->isVisible();
        open->okButton->click();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(answered);
    EXPECT_EQ(dialog.code, 0xE258);
}

TEST(DialogKeyCommandTest, OnlyCtrlWithReturnEnterOrBackspaceIsACommand) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        DialogKeyCommand command;
    };
    // Only Ctrl alone with Return or Enter gives Accept, and only Ctrl alone with Backspace gives
    // Close. KeypadModifier is ignored for Enter, and any other modifier added gives None.
    const Case cases[] = {
        {Qt::Key_Return, Qt::ControlModifier, DialogKeyCommand::Accept},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, DialogKeyCommand::Accept},
        {Qt::Key_Backspace, Qt::ControlModifier, DialogKeyCommand::Close},
        // Only the exact pair: a recording takes Ctrl+Shift+Return as three keys.
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, DialogKeyCommand::None},
        {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, DialogKeyCommand::None},
        {Qt::Key_Return, Qt::AltModifier, DialogKeyCommand::None},
        {Qt::Key_Return, Qt::NoModifier, DialogKeyCommand::None},
        {Qt::Key_Enter, Qt::KeypadModifier, DialogKeyCommand::None},
        {Qt::Key_Backspace, Qt::NoModifier, DialogKeyCommand::None},
        {Qt::Key_Backspace, Qt::ShiftModifier, DialogKeyCommand::None},
        {Qt::Key_Z, Qt::ControlModifier, DialogKeyCommand::None},
        {Qt::Key_Escape, Qt::ControlModifier, DialogKeyCommand::None},
        {Qt::Key_Control, Qt::ControlModifier, DialogKeyCommand::None},
    };
    for (const Case& c : cases) {
        // Press and release give the same answer, so whichever event the dialog handles sees the
        // command.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            const QKeyEvent event(type, c.key, c.modifiers);
            EXPECT_EQ(DialogKeyCommandOf(event), c.command) << c.key << " " << c.modifiers.toInt();
        }
    }
}

constexpr std::uint32_t EvdevBackspace = 14, EvdevF1 = 59;

// Ctrl+Return and Ctrl+Enter press OK, Ctrl+Backspace presses Close, in both key dialogs; the keys of the
// pair select nothing, and neither does the Ctrl held for them.
TEST(KeyCaptureTest, CtrlWithEnterOrBackspaceFinishesTheDialog) {
    struct Case {
        Qt::Key key;
        std::uint32_t evdev;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {Qt::Key_Return, EvdevEnter, QDialog::Accepted},
        {Qt::Key_Enter, EvdevKeypadEnter, QDialog::Accepted},
        {Qt::Key_Backspace, EvdevBackspace, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        CDialogKeySelect dialog;
        dialog.code = 0x0004;
        dialog.show();
        // F1 is captured first, so the dialog holds 0x003A when the pair arrives.
        PressAndRelease(&dialog, Qt::Key_F1, EvdevF1);
        testing::PressAndReleaseWithCtrl(&dialog, c.key, c.evdev);
        EXPECT_FALSE(dialog.isVisible()) << c.evdev;
        EXPECT_EQ(dialog.result(), c.result) << c.evdev;
        // Accept stores the captured 0x003A and Close keeps 0x0004. This shows that neither Ctrl
        // nor the paired key was captured before the dialog finished.
        EXPECT_EQ(dialog.code, c.result == QDialog::Accepted ? 0x003A : 0x0004) << c.evdev;

        // The macro-step dialog handles the pair the same way.
        CDialogKeySelectMacro macroDialog;
        macroDialog.code = 0x0004;
        macroDialog.show();
        PressAndRelease(&macroDialog, Qt::Key_F1, EvdevF1);
        testing::PressAndReleaseWithCtrl(&macroDialog, c.key, c.evdev);
        EXPECT_FALSE(macroDialog.isVisible()) << c.evdev;
        EXPECT_EQ(macroDialog.result(), c.result) << c.evdev;
        EXPECT_EQ(macroDialog.code, c.result == QDialog::Accepted ? 0x003A : 0x0004) << c.evdev;
    }
}

TEST(KeyCaptureTest, CtrlEnterLeavesARefusedChoiceOpenAndCapturesNothing) {
    CDialogKeySelect dialog;
    dialog.code = 0xE004;
    dialog.show();
    // The row of 0x10C with L-CTRL is refused, so OK is disabled before the pair is sent.
    ChooseRow(dialog.keyList, KeyRow(0x10C));
    ASSERT_FALSE(dialog.okButton->isEnabled());
    testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x10C)) << "neither Return nor Ctrl was captured";
    // A held pair repeats its press; OK is pressed once, and the key list is left alone.
    Choose(dialog.modifierList, 0);
    // A held pair sends an auto-repeated press straight to the focused widget. It must not press
    // OK again, even though OK is enabled by now.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier,
                       testing::NativeScanCodeFor(EvdevEnter), 0, 0, QString(), /*autorep=*/true);
    QApplication::sendEvent(dialog.focusWidget(), &repeated);
    EXPECT_TRUE(dialog.isVisible());
    // Ctrl alone is still a key to capture.
    PressAndRelease(&dialog, Qt::Key_Control, testing::EvdevLeftCtrl);
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0xE0));
}

TEST(KeyCaptureTest, TheFootLineNamesTheKeyboardsOkAndClose) {
    CDialogKeySelect german;
    german.OnInitDialog();
    // Control 3750 is the hint line, German by default.
    EXPECT_EQ(ControlText(FindControl(&german, 3750)), "Strg+Eingabe: OK · Strg+Rücktaste: Schließen");

    QWidget mainFrame;
    mainFrame.setProperty(LanguageTagProperty, EnglishTag);
    CDialogKeySelect english(&mainFrame);
    english.OnInitDialog();
    CDialogKeySelectMacro macroDialog(&mainFrame);
    macroDialog.OnInitDialog();
    // Under an English-tagged parent, both dialogs show the same English hint.
    EXPECT_EQ(ControlText(FindControl(&english, 3750)), "Ctrl+Enter: OK · Ctrl+Backspace: Close");
    EXPECT_EQ(ControlText(FindControl(&macroDialog, 3750)), "Ctrl+Enter: OK · Ctrl+Backspace: Close");
}

constexpr std::uint32_t EvdevF = 33, EvdevN = 49;

// What the user sees in the list of matches.
QStringList Matches(const KeySearchBox* search) {
    QStringList shown;
    // A hidden popup counts as no matches, so stale entries left in the list are never read.
    if (search->matches->isVisible()) {
        for (int i = 0; i < search->matches->count(); ++i) {
            shown << search->matches->item(i)->text();
        }
    }
    return shown;
}

// Types into whatever has the focus, as the keyboard does.
void Type(QWidget* dialog, const QString& text) {
    // keyClicks sends a press and a release for each character to the focused widget, so the
    // search sees the text only if it holds the focus.
    QTest::keyClicks(dialog->focusWidget(), text);
}

// Ctrl+F puts the focus into the search; what is typed there narrows the matches and is no capture; Enter
// takes the first match as the user's choice and gives the keys back to capture.
TEST(KeySearchTest, TypingNarrowsTheMatchesAndEnterTakesTheFirst) {
    CDialogKeySelect dialog;
    // The dialog opens on macro 5, at index 6, which typing in the search leaves untouched.
    dialog.code = 0x0205;
    dialog.show();
    EXPECT_FALSE(dialog.search->matches->isVisible());
    testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_F, EvdevF);
    ASSERT_EQ(dialog.focusWidget(), dialog.search->field);
    Type(&dialog, "mute");
    EXPECT_EQ(dialog.search->field->text(), "mute");
    const QStringList shown = Matches(dialog.search);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Mute");
    EXPECT_EQ(shown[1], "Keyboard Mute");
    EXPECT_EQ(Selected(dialog.keyList), 0) << "typing chooses nothing";
    EXPECT_EQ(dialog.macroList->currentIndex(), 6);

    // Return takes the first match, Mute, whose row is that of 0x010C. The field is cleared, the
    // popup hidden and the focus returned to capture.
    QTest::keyClick(dialog.search->field, Qt::Key_Return);
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x010C));
    EXPECT_EQ(dialog.macroList->currentIndex(), 0) << "a match taken is the user's choice";
    EXPECT_TRUE(dialog.search->field->text().isEmpty());
    EXPECT_FALSE(dialog.search->matches->isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.captureField);
    EXPECT_TRUE(dialog.isVisible());

    PressAndRelease(&dialog, Qt::Key_A, EvdevA);
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x04)) << "capture is back";
    dialog.okButton->click();
    // The taken match replaced the macro, so OK returns the captured key alone.
    EXPECT_EQ(dialog.code, 0x0004);
}

TEST(KeySearchTest, ArrowsAndAClickChooseOtherMatches) {
    CDialogKeySelect dialog;
    dialog.show();
    dialog.search->Focus();
    Type(&dialog, "vol");
    ASSERT_GE(Matches(dialog.search).size(), 4);
    EXPECT_EQ(Matches(dialog.search).mid(0, 2), (QStringList{"Volume +", "Volume -"}));
    // Down, Down, Up lands on the second match, Volume -, whose row is that of 0x010E; keypad
    // Enter takes it as Return does.
    QTest::keyClick(dialog.search->field, Qt::Key_Down);
    QTest::keyClick(dialog.search->field, Qt::Key_Down);
    QTest::keyClick(dialog.search->field, Qt::Key_Up);
    QTest::keyClick(dialog.search->field, Qt::Key_Enter);
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x010E));

    dialog.search->Focus();
    // The search also matches German words, as "bild auf" here and "stumm" and "lauter" below
    // show.
    Type(&dialog, "bild auf");
    QListWidget* matches = dialog.search->matches;
    ASSERT_EQ(Matches(dialog.search).value(0), "Keyboard PageUp");
    // A click on a match takes it and hides the list.
    QTest::mouseClick(matches->viewport(), Qt::LeftButton, {},
                      matches->visualItemRect(matches->item(0)).center());
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x4B));
    EXPECT_FALSE(matches->isVisible());

    // The row that chooses no key is no key name: it shows in the dialog's language, as in the list.
    dialog.search->Focus();
    Type(&dialog, "keine");
    EXPECT_EQ(Matches(dialog.search).value(0), "Keine");
}

TEST(KeySearchTest, EscapeEmptiesTheSearchAndGivesTheKeysBackToCapture) {
    CDialogKeySelect dialog;
    dialog.code = 0x0004;
    dialog.show();
    dialog.search->Focus();
    Type(&dialog, "xyzzy");
    // With no match the list shows a single "Kein Treffer" entry, and Return takes nothing.
    EXPECT_EQ(Matches(dialog.search), QStringList{"Kein Treffer"});
    QTest::keyClick(dialog.search->field, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.search->field) << "nothing to take";
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x04));

    // Escape in the field clears it and returns the focus to capture, without closing the dialog
    // or changing the choice.
    QTest::keyClick(dialog.search->field, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.search->field->text().isEmpty());
    EXPECT_FALSE(dialog.search->matches->isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.captureField);
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x04));
    PressAndRelease(&dialog, Qt::Key_Escape, EvdevEscape);
    EXPECT_EQ(Selected(dialog.keyList), KeyRow(0x29)) << "Escape outside the field is a key to capture";
    EXPECT_TRUE(dialog.isVisible());
}

// Ctrl+Enter in the search takes the highlighted match and presses OK; Ctrl+Backspace closes there too.
TEST(KeySearchTest, CtrlEnterInTheSearchTakesTheMatchAndConfirms) {
    CDialogKeySelect dialog;
    dialog.code = 0xFFFF;
    dialog.show();
    dialog.search->Focus();
    Type(&dialog, "stumm");
    // "stumm" matches Mute first, so Ctrl+Return takes 0x010C and accepts.
    testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.code, 0x010C);

    CDialogKeySelect closed;
    closed.code = 0x0004;
    closed.show();
    closed.search->Focus();
    Type(&closed, "esc");
    // Ctrl+Backspace closes without taking the typed match, so code stays 0x0004.
    testing::PressAndReleaseWithCtrl(&closed, Qt::Key_Backspace, EvdevBackspace);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_EQ(closed.code, 0x0004);
}

TEST(KeySearchTest, TheMacroStepDialogSearchesTheKeysAMacroCanSend) {
    CDialogKeySelectMacro dialog;
    dialog.code = 0x04;
    dialog.show();
    // Ctrl+F moves the focus into the search in this dialog too.
    testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_F, EvdevF);
    ASSERT_EQ(dialog.focusWidget(), dialog.search->field);
    Type(&dialog, "lauter");
    // Only MacroKeyTable rows are searched, so "lauter" yields a single match.
    EXPECT_EQ(Matches(dialog.search), QStringList{"Keyboard Volume Up"});
    QTest::keyClick(dialog.search->field, Qt::Key_Return);
    EXPECT_EQ(Selected(dialog.keyList), MacroKeyRow(0x80));
    testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The macro-step dialog stores the taken match as the plain usage 0x0080.
    EXPECT_EQ(dialog.code, 0x0080);
}

// "Then next key" is one setting for every key dialog while the editor runs; Ctrl+N switches it.
TEST(KeySearchTest, NextKeyModeIsRememberedAndCtrlNSwitchesIt) {
    // NextKeyMode is static state shared by all dialogs. The guard resets it to false when the
    // test ends, so other tests start unchecked.
    const auto restore = qScopeGuard([] { CDialogKeySelect::SetNextKeyMode(false); });
    {
        CDialogKeySelect dialog;
        dialog.show();
        EXPECT_FALSE(dialog.nextKeyBox->isChecked());
        testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_N, EvdevN);
        EXPECT_TRUE(dialog.nextKeyBox->isChecked());
        EXPECT_EQ(Selected(dialog.keyList), 0) << "neither N nor Ctrl was captured";
        // Cancel does not undo the switch; the mode outlives the dialog.
        dialog.cancelButton->click();
    }
    EXPECT_TRUE(CDialogKeySelect::NextKeyMode());
    CDialogKeySelect again;
    again.show();
    EXPECT_TRUE(again.nextKeyBox->isChecked());
    // Clicking the box writes through to the shared mode at once.
    again.nextKeyBox->click();
    EXPECT_FALSE(CDialogKeySelect::NextKeyMode());
}

TEST(KeySearchTest, SearchAndHeadingsSpeakTheEditorsLanguage) {
    QWidget mainFrame;
    mainFrame.setProperty(LanguageTagProperty, EnglishTag);
    CDialogKeySelect dialog(&mainFrame);
    // keyIndex and layer feed the title, where layer 1 shows as FN1 and layer 0 as Default.
    dialog.keyIndex = 3;
    dialog.layer = 1;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Key Assignment: key 3 (FN1)");
    EXPECT_EQ(ControlText(FindControl(&dialog, 3751)), "&Search");
    EXPECT_EQ(dialog.search->field->placeholderText(), "e.g. esc, F1, vol+ (Ctrl+F)");
    EXPECT_EQ(dialog.nextKeyBox->text(), "Then &next key");
    EXPECT_EQ(dialog.keyList->itemText(1), "Letters");

    // Without a parent the same texts come in German, and the search placeholder gives German
    // examples.
    CDialogKeySelect german;
    german.keyIndex = 0;
    german.layer = 0;
    german.OnInitDialog();
    EXPECT_EQ(german.windowTitle(), "Tastenzuweisung: Taste 0 (Default)");
    EXPECT_EQ(german.nextKeyBox->text(), "&Danach nächste Taste");
    EXPECT_EQ(german.search->field->placeholderText(), "z. B. esc, F1, lauter (Strg+F)");
}

} // namespace
} // namespace r27
