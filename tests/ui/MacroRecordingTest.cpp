/*
 * Drives the macro page of the editor window with simulated keys, mouse clicks and context-menu
 * events, then checks the stored macro records, list captions, status text and undo history. The
 * MacroPageWork fixture builds on FileCommands. It shows the macro tab, finds controls by their
 * resource ids, and sends key events that carry native scan codes made from Linux key codes. Most
 * tests open a prepared EditorFileState, choose a macro, act, compare Config() or Held() with the
 * expected records, then Undo and compare with the state held before. A plain test at the end
 * checks how CDialogCellTime parses, rounds or refuses a typed time.
 */
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "app/CR27View.h"
#include "files/KeytableFiles.h"
#include "model/KeyUsageTable.h"
#include "pages/CDialogCellTime.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/CFormViewMacro.h"
#include "pages/KeyCaptureDialog.h"
#include "pages/KeyClipboard.h"
#include "pages/MacroClipboard.h"
#include "pages/MacroStepButton.h"
#include "tests/model/MacroText.h"
#include "tests/ui/DialogScript.h"
#include "tests/ui/FileCommandsFixture.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace r27 {
namespace {

using Page = CFormViewMacro;

// Tab index given to ShowTab; MacroPage() shows this tab before it returns the view's macroPage.
constexpr int MacroTab = 5;

// Linux key codes of the keys the tests type.
constexpr std::uint32_t KeyH = 35, KeyE = 18, KeyL = 38, KeyO = 24, KeyA = 30, KeyB = 48, KeyC = 46,
                        KeyZ = 44, KeyBackspace = 14, KeyReturn = 28, KeyLeftCtrl = 29, KeyKeypadEnter = 96,
                        KeyF13 = 183;

using test::Macro;

// The macro page in the editor's window, worked as a user works it: the keyboard through native scan codes
// as the platform reports them, the mouse on its controls, Undo by its keys.
class MacroPageWork : public FileCommands {
protected:
    void SetUp() override {
        FileCommands::SetUp();
        // The clipboard is shared by every test, so it is cleared here; otherwise a key or macro
        // copied in an earlier test would turn on the paste entries of a step menu.
        QApplication::clipboard()->clear();
    }

    // The tab is shown first, so the page is visible and can take focus and events before it is
    // used.
    Page* MacroPage() {
        ShowTab(MacroTab);
        return View().macroPage;
    }
    const DeviceConfiguration& Config() { return View().Document().Configuration(); }
    QComboBox* MacroList() { return FindControlAs<QComboBox>(View().macroPage, Page::MacroNumListId); }
    QPushButton* RecordButton() { return FindControlAs<QPushButton>(View().macroPage, Page::RecordButtonId); }
    QCheckBox* OnlyUsedBox() { return FindControlAs<QCheckBox>(View().macroPage, Page::OnlyUsedBoxId); }
    // Steps are numbered from 1, and their buttons have consecutive ids starting at
    // FirstStepButtonId, so step 1 maps to FirstStepButtonId and step 31 to FirstStepButtonId +
    // 30.
    MacroStepButton* Step(int step) {
        return FindControlAs<MacroStepButton>(View().macroPage, Page::FirstStepButtonId + step - 1);
    }
    // Shows the page, then picks list entry `macro`; while Only used is off, the entry index
    // equals the macro number.
    void ChooseMacro(int macro) {
        MacroPage();
        testing::Choose(MacroList(), macro);
    }
    // Key events go where the application would deliver them: to the focused widget, or to the
    // frame when nothing has focus.
    QWidget* KeyTarget() {
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame();
    }
    // Sends a press and then a release to the frame, both carrying the native scan code made from
    // the Linux key code `evdev`; a release without its press is not recorded.
    void Type(Qt::Key key, std::uint32_t evdev) { testing::PressAndRelease(&frame(), key, evdev); }
    // A key pressed while others are held: the press only.
    void PressWith(Qt::Key key, Qt::KeyboardModifiers modifiers, std::uint32_t evdev) {
        // The native scan code is the part the recording reads; the native virtual key and the
        // native modifiers are left 0.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, testing::NativeScanCodeFor(evdev), 0, 0);
        QApplication::sendEvent(KeyTarget(), &press);
    }
    void Undo() {
        // Activating first makes the frame the active window, so the Ctrl+Z shortcut reaches the
        // undo command.
        Activate();
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    }
    QString UndoText() {
        // The action text may hold the shortcut after a tab and an & mnemonic; both are removed,
        // so tests can compare plain text such as "Rückgängig: Aufnahme in Makro #5".
        return WithoutMnemonic(frame().CommandAction(command::Undo)->text().section(u'\t', 0, 0));
    }
    QString Status() { return frame().statusBar()->currentMessage(); }

    // Opens a step's context menu with the mouse; null when none opened.
    QMenu* OpenStepMenu(int step) {
        QPushButton* button = Step(step);
        const QPoint inside = button->rect().center();
        // A context-menu event with the Mouse reason at the button's centre, given in both local
        // and global coordinates, is what a right click produces.
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &event);
        // The page shows its menu as a popup. When the page offers no menu, as during a recording,
        // no popup is active and the cast yields null.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    QStringList StepMenuEntries(int step) { return MenuEntries(OpenStepMenu(step)); }
    void StepMenuCommand(int step, const QString& entry) {
        QMenu* menu = OpenStepMenu(step);
        // ASSERT in a void helper returns only from the helper; the calling test goes on.
        ASSERT_NE(menu, nullptr);
        bool found = false;
        for (QAction* action : menu->actions()) {
            // Mnemonic ampersands are dropped so that entries match the plain names used in the
            // tests.
            if (action->text().remove(u'&') == entry) {
                found = true;
                // The entry must be enabled, so the command is one a user could actually pick.
                EXPECT_TRUE(action->isEnabled()) << entry.toStdString();
                action->trigger();
                break;
            }
        }
        // Closing the menu leaves no popup behind for the next OpenStepMenu, which reads its
        // result from activePopupWidget.
        menu->close();
        EXPECT_TRUE(found) << entry.toStdString();
    }
    // Whether a label of the page begins with `text`.
    bool PageShows(const QString& text) {
        // Every label under the page is searched, so the check does not depend on which label
        // shows the recording status; hidden labels do not count.
        const auto labels = View().macroPage->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&text](const QLabel* label) {
            return label->isVisible() && label->text().startsWith(text);
        });
    }
    QStringList ListEntries() {
        QStringList entries;
        // Captions are read in list order, which differs from macro numbers while Only used is on.
        for (int i = 0; i < MacroList()->count(); ++i) {
            entries << MacroList()->itemText(i);
        }
        return entries;
    }
};

// The issue's own trial: macro 5, Record, h e l l o, Stop, Save; the list marks it; one Ctrl+Z empties it.
TEST_F(MacroPageWork, TypedHelloIsSavedMarkedInTheListAndUndoneInOneStep) {
    // Macro 5 starts empty, so the recording starts at step 1, and five keys fill steps 1 to 5 and
    // leave step 6 next.
    ChooseMacro(5);
    Activate();
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    ASSERT_TRUE(View().macroPage->IsRecording());
    EXPECT_EQ(RecordButton()->text(), "Stopp");
    // The two L presses are two separate steps; the same key typed again is recorded again.
    for (const auto& [key, evdev] :
         {std::pair{Qt::Key_H, KeyH}, std::pair{Qt::Key_E, KeyE}, std::pair{Qt::Key_L, KeyL},
          std::pair{Qt::Key_L, KeyL}, std::pair{Qt::Key_O, KeyO}}) {
        Type(key, evdev);
    }
    EXPECT_EQ(View().macroPage->NextRecordedStep(), 6);
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    EXPECT_FALSE(View().macroPage->IsRecording());
    EXPECT_EQ(RecordButton()->text(), "Aufnehmen");

    const QString path = InFolder("hello.r27");
    Run(command::Save, {path});
    // The saved file is read back outside the editor and converted into an EditorFileState, so the
    // check covers what reached the disk.
    const KeytableReadResult saved = ReadKeytableFile(path.toStdString());
    ASSERT_TRUE(saved) << saved.error;
    const MacroRecord hello = EditorFileState::FromKeytable(*saved.content).configuration.macros[5];
    // The macro had no mode before (0xFF after the undo below) and took Stable, the mode the page
    // shows.
    EXPECT_EQ(hello, Macro(MacroModeStable, "HELLO"));
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(Step(step)->text(), QString("HELLO"[step - 1])) << step;
    }
    // The list entry names the mode and the count of steps: five keys give "Stable, 5".
    EXPECT_EQ(MacroList()->itemText(5), "Makro #5 - Stable, 5");
    EXPECT_EQ(UndoText(), "Rückgängig: Aufnahme in Makro #5");

    // A single undo takes back all five steps and the mode together, because the recording is one
    // history step.
    Undo();
    EXPECT_EQ(Config().macros[5], Macro(0xFF, ""));
    EXPECT_EQ(MacroList()->itemText(5), "Makro #5");
    EXPECT_EQ(Step(1)->text(), "");
    // The whole held state equals a default EditorFileState again, so neither recording nor saving
    // changed anything beyond macro 5.
    EXPECT_EQ(Held(), EditorFileState{});
}

// Each way a recording starts and ends: which steps the keys fill, and that the whole recording is one
// step of the history that takes it all back.
TEST_F(MacroPageWork, KeysFillConsecutiveStepsFromTheSelectedOneUntilTheRecordingEnds) {
    // Seven ways a recording ends. StepsFull needs no extra action, because the key typed into
    // step 31 ends the recording by itself.
    enum class End {
        StopButton,
        CtrlBackspace,
        CtrlReturn,
        KeypadCtrlEnter,
        StepsFull,
        FocusLost,
        PageHidden
    };
    // Fields: `stored` is the macro before recording, `selected` the step chosen before Record,
    // `firstStep` the step the recording starts at, and `after` the expected record.
    struct Case {
        const char* name;
        MacroRecord stored;
        int selected; // 0: none
        int keys;     // A, B, C, ... typed
        End end;
        int firstStep;
        MacroRecord after;
    };
    const std::string thirty(30, 'Z');
    // Worked cases. ZZZZZZZZ with step 5 selected puts A, B and C on steps 5, 6 and 7 and keeps
    // the Z on step 8: ZZZZABCZ. In Cell mode "7" keeps its time-out digit on step 1, so A and B
    // go to steps 2 and 3. With thirty Zs and step 30 selected, A replaces step 30 and B fills
    // step 31.
    const std::vector<Case> cases{
        {"no selection starts at step 1, and a macro without a mode takes the one shown", Macro(0xFF, ""), 0,
         2, End::StopButton, 1, Macro(0, "AB")},
        {"from the selected step, keeping the steps before", Macro(1, "ZZZZZZZZ"), 5, 3, End::CtrlBackspace,
         5, Macro(1, "ZZZZABCZ")},
        {"Cell starts after its time-out", Macro(2, "7"), 0, 2, End::CtrlReturn, 2, Macro(2, "7AB")},
        {"Cell with step 1 selected starts at step 2 too", Macro(2, "7Z"), 1, 1, End::KeypadCtrlEnter, 2,
         Macro(2, "7A")},
        {"step 31 ends it", Macro(0, thirty), 30, 2, End::StepsFull, 30,
         Macro(0, thirty.substr(0, 29) + "AB")},
        {"the window losing the focus ends it", Macro(0, "Z"), 3, 1, End::FocusLost, 3, Macro(0, "Z.A")},
        {"another page being shown ends it", Macro(1, ""), 0, 2, End::PageHidden, 1, Macro(1, "AB")},
    };
    // Each case uses its own macro number, 21 to 27, and reopens the document with only that macro
    // set.
    int macro = 20;
    for (const Case& c : cases) {
        ++macro;
        OpenWith([&](EditorFileState& state) { state.configuration.macros[std::size_t(macro)] = c.stored; });
        // The held state right after opening is the baseline that a single Undo must restore.
        const EditorFileState before = Held();
        ChooseMacro(macro);
        Page* page = View().macroPage;
        // SelectStep(0) means that no step is selected.
        page->SelectStep(c.selected);
        Activate();
        QTest::mouseClick(RecordButton(), Qt::LeftButton);
        ASSERT_TRUE(page->IsRecording()) << c.name;
        EXPECT_EQ(page->NextRecordedStep(), c.firstStep) << c.name;
        EXPECT_TRUE(Step(c.firstStep)->IsSelected()) << c.name;
        for (int k = 0; k < c.keys; ++k) {
            // No case types more than 3 keys, the size of this table; the k-th key is A + k.
            Type(Qt::Key(Qt::Key_A + k), std::array{KeyA, KeyB, KeyC}[std::size_t(k)]);
        }
        switch (c.end) {
        case End::StopButton:
            QTest::mouseClick(RecordButton(), Qt::LeftButton);
            break;
        case End::CtrlBackspace:
            // Ctrl is pressed first, as a user holds it, and then Backspace with the Control
            // modifier; no release follows.
            PressWith(Qt::Key_Control, Qt::ControlModifier, KeyLeftCtrl);
            PressWith(Qt::Key_Backspace, Qt::ControlModifier, KeyBackspace);
            break;
        case End::CtrlReturn:
            PressWith(Qt::Key_Return, Qt::ControlModifier, KeyReturn);
            break;
        case End::KeypadCtrlEnter:
            PressWith(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, KeyKeypadEnter);
            break;
        case End::StepsFull:
            break;
        case End::FocusLost: {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&frame(), &deactivate);
            break;
        }
        case End::PageHidden:
            // Switching to tab 0 hides the macro page.
            View().TabViews()->TabBar()->setCurrentIndex(0);
            break;
        }
        EXPECT_FALSE(page->IsRecording()) << c.name;
        // What comes after the end is no step: it reaches the page as any key does.
        Type(Qt::Key_C, KeyC);
        // In the StepsFull case, the C would have been step 32; the record still ends with AB.
        EXPECT_EQ(Config().macros[std::size_t(macro)], c.after) << c.name;
        // Whatever ended the recording, the history holds one step named after the macro number.
        EXPECT_EQ(UndoText(), QStringLiteral("Rückgängig: Aufnahme in Makro #%1").arg(macro)) << c.name;
        EXPECT_TRUE(Status().startsWith(c.end == End::StepsFull ? "Makro voll" : "Aufnahme beendet"))
            << c.name;

        // Undo restores the held state and brings back the macro page showing this macro. This
        // holds even in the PageHidden case, where tab 0 was shown.
        Undo();
        EXPECT_EQ(Held(), before) << c.name;
        EXPECT_EQ(page->ShownMacro(), std::size_t(macro)) << c.name;
        EXPECT_TRUE(page->isVisible()) << c.name;
    }
}

TEST_F(MacroPageWork, OnlyAKeyPressedAndReleasedThatAStepCanHoldIsRecorded) {
    ChooseMacro(7);
    Activate();
    Page* page = View().macroPage;
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    EXPECT_EQ(Status(), "Aufnahme läuft");
    EXPECT_TRUE(PageShows("Aufnahme: nächster Schritt 1"));

    // F13 has no row that a step can hold, so the status names it as skipped and the next step
    // stays 1.
    Type(Qt::Key_F13, KeyF13);
    EXPECT_EQ(Status(), "„F13“ übersprungen");
    EXPECT_EQ(page->NextRecordedStep(), 1);
    // An auto-repeated release, and a release whose press was not seen, are no keys.
    testing::PressAndRelease(&frame(), Qt::Key_A, KeyA, true);
    testing::Release(&frame(), Qt::Key_B, KeyB);
    EXPECT_EQ(page->NextRecordedStep(), 1);
    // A modifier is a key of its own, in the order the keys come up; Ctrl+Z undoes nothing meanwhile.
    PressWith(Qt::Key_Control, Qt::ControlModifier, KeyLeftCtrl);
    PressWith(Qt::Key_Z, Qt::ControlModifier, KeyZ);
    // Order is Ctrl press, Z press, Z release, Ctrl release. Z is recorded at step 1 when it comes
    // up and Ctrl at step 2 when it comes up, so step 3 is next.
    testing::Release(&frame(), Qt::Key_Z, KeyZ);
    testing::Release(&frame(), Qt::Key_Control, KeyLeftCtrl);
    EXPECT_EQ(page->NextRecordedStep(), 3);
    EXPECT_TRUE(PageShows("Aufnahme: nächster Schritt 3"));
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    EXPECT_FALSE(PageShows("Aufnahme: nächster Schritt 3"));

    // Maps a Linux key code to the usage byte of its MacroKeyTable row, going through the Windows
    // scan code and the table row for that scan code.
    const auto usage = [](std::uint32_t evdev) {
        return std::uint8_t(MacroKeyTable[MacroKeyRowOfScanCode(WindowsScanCodeFromEvdev(evdev))].usage);
    };
    MacroRecord expected = Macro(0, "Z");
    expected[2] = usage(KeyLeftCtrl);
    EXPECT_EQ(expected[2], 0xE0);
    EXPECT_EQ(Config().macros[7], expected);
    // The caption of step 2 is the table label of usage 0xE0.
    const std::string_view ctrl = MacroKeyTable[*FindRowByUsage(MacroKeyTable, 0xE0)].label;
    EXPECT_EQ(Step(2)->text(), QString::fromUtf8(ctrl.data(), qsizetype(ctrl.size())));
    // Two steps were recorded; the skipped key and the ignored releases are not counted.
    EXPECT_EQ(Status(), "Aufnahme beendet, Schritte: 2");
}

// Where a recording starts: at the first key step of a macro without keys, whatever is selected, and
// otherwise at the step chosen in this macro; a step chosen in another macro is forgotten with it.
TEST_F(MacroPageWork, ARecordingStartsWhereTheUserChoseInThisMacro) {
    struct Case {
        const char* name;
        MacroRecord stored;
        int chosenHere;  // 0: none
        int chosenFirst; // a step chosen in macro 40 before this one is shown; 0: none
        int start;
    };
    // Worked cases. Macro(2, "7") holds only its time-out, so the recording starts at step 2 even
    // with step 4 chosen. Macro(1, "ABC") with step 7 chosen starts at step 7. The same macro with
    // step 9 chosen only in macro 40 starts at step 1.
    const std::vector<Case> cases{
        {"an empty macro, a step chosen in another", Macro(0xFF, ""), 0, 9, 1},
        {"an empty macro, a step chosen in it", Macro(0, ""), 5, 0, 1},
        {"an empty Cell macro", Macro(2, ""), 4, 0, 2},
        {"a Cell macro with only its time-out", Macro(2, "7"), 4, 0, 2},
        {"a macro with keys, a step chosen in it", Macro(1, "ABC"), 7, 0, 7},
        {"a macro with keys, a step chosen in another", Macro(1, "ABC"), 0, 9, 1},
        {"a Cell macro with keys, nothing chosen", Macro(2, "7A"), 0, 0, 2},
    };
    OpenWith([](EditorFileState& state) { state.configuration.macros[40] = Macro(1, "XY"); });
    for (const Case& c : cases) {
        OpenWith([&](EditorFileState& state) { state.configuration.macros[41] = c.stored; });
        ChooseMacro(40);
        Page* page = View().macroPage;
        // Clears any selection left by the previous case.
        page->SelectStep(0);
        if (c.chosenFirst != 0) {
            Activate();
            // Keyboard focus selects a step, as the assertion confirms.
            Step(c.chosenFirst)->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(page->SelectedStep(), c.chosenFirst) << c.name;
        }
        ChooseMacro(41);
        if (c.chosenHere != 0) {
            // Opening a step's menu selects that step; the menu entries themselves are not used.
            StepMenuEntries(c.chosenHere);
        }
        Activate();
        QTest::mouseClick(RecordButton(), Qt::LeftButton);
        ASSERT_TRUE(page->IsRecording()) << c.name;
        EXPECT_EQ(page->NextRecordedStep(), c.start) << c.name;
        // Stops the recording so the next case starts without one.
        QTest::mouseClick(RecordButton(), Qt::LeftButton);
    }
}

// A recording that fills step 31 stops by itself and says so; the focus leaves Stop for step 31, and the
// keys typed on start nothing: no new recording, no dialog. Ctrl+Z still takes the recording back.
TEST_F(MacroPageWork, AFullMacroEndsTheRecordingAndTheKeysTypedOnStartNothing) {
    OpenWith([](EditorFileState& state) {
        // Thirty letters fill steps 1 to 30, so step 31 is the only free step.
        state.configuration.macros[8] = Macro(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
    });
    ChooseMacro(8);
    View().macroPage->SelectStep(31);
    Activate();
    RecordButton()->setFocus();
    // Record is started from the keyboard, with Space on the focused button.
    QTest::keyClick(RecordButton(), Qt::Key_Space);
    ASSERT_TRUE(View().macroPage->IsRecording());
    // Z fills step 31, and that ends the recording.
    Type(Qt::Key_Z, KeyZ);
    EXPECT_FALSE(View().macroPage->IsRecording());
    EXPECT_EQ(Status(), "Makro voll, Aufnahme beendet, Schritte: 1");
    EXPECT_EQ(QApplication::focusWidget(), Step(31));
    // The watcher reports and closes any modal dialog, so a dialog opened by the keys below fails
    // the test instead of blocking it.
    ModalWatcher watcher([](QWidget* modal) {
        ADD_FAILURE() << "a dialog opened: " << modal->metaObject()->className();
        modal->close();
    });
    // Space, Return and A now land on step 31, which holds the focus; none of them may start a
    // recording or open the step's dialog.
    for (const auto& [key, evdev] : {std::pair{Qt::Key_Space, std::uint32_t(57)},
                                     std::pair{Qt::Key_Return, KeyReturn}, std::pair{Qt::Key_A, KeyA}}) {
        Type(key, evdev);
    }
    // Pending events are delivered, so a dialog queued by the keys would appear before the check.
    QApplication::processEvents();
    EXPECT_FALSE(watcher.seen);
    EXPECT_FALSE(View().macroPage->IsRecording());
    // Step 31 keeps Z's usage 0x1D; the A typed after the stop did not overwrite it.
    EXPECT_EQ(Config().macros[8][31], 0x1D);
    Undo();
    EXPECT_EQ(Config().macros[8], Macro(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"));
}

// The steps are walked as the key grid is: Down goes to the step below, Enter opens the step's dialog,
// which names macro and step, and with "Then next step" the dialog goes on to the next step.
TEST_F(MacroPageWork, TheStepsAreAGridForTheKeyboard) {
    // The next-step mode is set through a static call, so it is reset when the test ends; other
    // tests then open the dialog without it.
    const auto restore = qScopeGuard([] { CDialogKeySelectMacro::SetNextStepMode(false); });
    ChooseMacro(12);
    Activate();
    Step(1)->setFocus(Qt::TabFocusReason);
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // The steps lie in rows of six, so Down from step 1 reaches step 7.
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Step(7));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), Step(8));
    // From step 8, Down reaches 14, 20 and 26; step 32 does not exist, so the remaining presses
    // leave the focus on 26.
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(QApplication::focusWidget(), Step(26)) << "below the last row the focus stays";
    press(Qt::Key_Left);
    // Left gives 25 and Down gives 31, the only step in the last row; Right from 31 has nowhere to
    // go.
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Step(31));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), Step(31));
    // Up twice goes from 31 to 25 to 19, and the selection follows the focus.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), Step(19));
    EXPECT_EQ(View().macroPage->SelectedStep(), 19);

    std::vector<QString> titles;
    // Each function answers one dialog, in the order the dialogs open; the titles recorded show
    // which step each dialog was for.
    DialogScript<CDialogKeySelectMacro> script({
        [&titles](CDialogKeySelectMacro& dialog) {
            titles.push_back(dialog.windowTitle());
            // Ctrl+N comes before the key; A followed by Ctrl+Return assigns A to step 19, and the
            // titles show the dialog then going on to steps 20 and 21.
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_N, 49);
            testing::PressAndRelease(&dialog, Qt::Key_A, KeyA);
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, KeyReturn);
        },
        [&titles](CDialogKeySelectMacro& dialog) {
            titles.push_back(dialog.windowTitle());
            testing::PressAndRelease(&dialog, Qt::Key_B, KeyB);
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, KeyReturn);
        },
        [&titles](CDialogKeySelectMacro& dialog) {
            titles.push_back(dialog.windowTitle());
            // After Ctrl+Backspace, step 21 is EmptyStep and no fourth dialog opens.
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Backspace, KeyBackspace);
        },
    });
    press(Qt::Key_Return);
    EXPECT_EQ(script.answered, 3u);
    EXPECT_EQ(titles, (std::vector<QString>{"Taste zuweisen: Schritt 19 von Makro #12",
                                            "Taste zuweisen: Schritt 20 von Makro #12",
                                            "Taste zuweisen: Schritt 21 von Makro #12"}));
    // A and B are stored as usages 0x04 and 0x05.
    EXPECT_EQ(Config().macros[12][19], 0x04);
    EXPECT_EQ(Config().macros[12][20], 0x05);
    EXPECT_EQ(Config().macros[12][21], EmptyStep);
    EXPECT_EQ(frame().focusWidget(), Step(20)) << "the window's focus is on the step last assigned";
}

// While a recording runs, the keys are the macro's and the mouse reaches only Stop: no command, no other
// control and no dialog.
TEST_F(MacroPageWork, NothingElseRunsWhileRecording) {
    ChooseMacro(2);
    Activate();
    Page* page = View().macroPage;
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    Type(Qt::Key_A, KeyA);

    for (const int command : {command::Undo, command::Save, command::Open, command::New, command::Upload}) {
        EXPECT_FALSE(frame().IsCommandEnabled(command)) << command;
    }
    // Running Save directly must not ask for a file; fileRequests stays empty below.
    Run(command::Save, {InFolder("not.r27")});
    // The shortcuts are keys for the recording too.
    fileAnswers = {InFolder("not.r27")};
    QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(fileRequests.empty());
    // Neither shortcut changed the macro: there was no undo, and it still holds only A.
    EXPECT_EQ(Config().macros[2], Macro(0, "A"));
    ModalWatcher watcher([](QWidget* modal) {
        ADD_FAILURE() << "a dialog opened: " << modal->metaObject()->className();
        modal->close();
    });
    // A step click, the Clear button and the first tab would otherwise open a dialog, clear the
    // macro or hide the page.
    QTest::mouseClick(Step(9), Qt::LeftButton);
    QTest::mouseClick(FindControlAs<QPushButton>(page, Page::ClearButtonId), Qt::LeftButton);
    QTest::mouseClick(View().TabViews()->TabBar(), Qt::LeftButton, {},
                      View().TabViews()->TabBar()->tabRect(0).center());
    QApplication::processEvents();
    EXPECT_FALSE(watcher.seen);
    EXPECT_TRUE(page->IsRecording());
    EXPECT_TRUE(page->isVisible());
    // The list is disabled, so the shown macro cannot change during a recording.
    EXPECT_FALSE(MacroList()->isEnabled());
    EXPECT_EQ(OpenStepMenu(4), nullptr);

    // Stop keeps the single A and turns the list and Undo back on.
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    EXPECT_EQ(Config().macros[2], Macro(0, "A"));
    EXPECT_TRUE(MacroList()->isEnabled());
    EXPECT_TRUE(frame().IsCommandEnabled(command::Undo));
}

// Closing the window ends the recording first, so that the question about unsaved changes knows of it.
TEST_F(MacroPageWork, ClosingTheWindowEndsTheRecordingAndAsksAboutItsChanges) {
    ChooseMacro(2);
    Activate();
    QTest::mouseClick(RecordButton(), Qt::LeftButton);
    Type(Qt::Key_A, KeyA);
    // Cancel answers the save question, so the window stays open and can still be inspected.
    answers = {QMessageBox::Cancel};
    frame().close();
    EXPECT_FALSE(View().macroPage->IsRecording());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Änderungen speichern");
    // The recording is already a history step by the time the question is asked.
    EXPECT_EQ(UndoText(), "Rückgängig: Aufnahme in Makro #2");
}

// A step is selected by a click (which opens its dialog as before), its menu or the keyboard focus, and is
// drawn checked.
TEST_F(MacroPageWork, TheSelectedStepIsTheOneClickedOrFocused) {
    Page* page = MacroPage();
    EXPECT_EQ(page->SelectedStep(), 0);
    // The dialog that the click opens is cancelled, and the selection still moves to step 4.
    ClickAndAnswer<CDialogKeySelectMacro>(Step(4), [](auto& dialog) { dialog.cancelButton->click(); });
    EXPECT_EQ(page->SelectedStep(), 4);
    // Exactly one button draws itself as selected.
    for (int step = 1; step <= Page::StepCount; ++step) {
        EXPECT_EQ(Step(step)->IsSelected(), step == 4) << step;
    }
    Activate();
    Step(4)->setFocus();
    // Tab moves the focus to step 5, and the selection follows it.
    QTest::keyClick(Step(4), Qt::Key_Tab);
    EXPECT_EQ(page->SelectedStep(), 5);
    StepMenuEntries(9);
    EXPECT_EQ(page->SelectedStep(), 9);
    EXPECT_TRUE(Step(9)->IsSelected());
    // A new configuration has no selection.
    Run(command::New, {}, {QMessageBox::Ok});
    EXPECT_EQ(page->SelectedStep(), 0);
}

// Every step's caption is drawn whole, the longest key names included, beside the step's number.
TEST_F(MacroPageWork, StepCaptionsFitTheirButtonsWhole) {
    MacroStepButton* button = Step(17);
    // Besides every table label, the captions include the widest time-out and the no-time-out
    // caption in both languages.
    QStringList captions{"25400\nms", "kein\nTimeout", "no\ntime-out"};
    for (const KeyUsageEntry& row : MacroKeyTable) {
        captions << QString::fromUtf8(row.label.data(), qsizetype(row.label.size()));
    }
    for (const QString& caption : captions) {
        button->SetCaption(caption);
        const QRect area = button->CaptionArea();
        // The rect the text needs when word-wrapped and centred in the caption font must not
        // exceed the caption area in either width or height.
        const QRect needed = QFontMetrics(button->CaptionFont())
                                 .boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
        EXPECT_LE(needed.width(), area.width()) << caption.toStdString();
        EXPECT_LE(needed.height(), area.height()) << caption.toStdString();
    }
}

TEST_F(MacroPageWork, StepsAreNamedByNumberAndWhatTheyHold) {
    // English is installed so that the language command below can switch the names.
    InstallEnglishModule();
    OpenWith([](EditorFileState& state) {
        // In Cell mode, "6" is a 600 ms time-out on step 1 and "." an empty step, as the names
        // below read.
        state.configuration.macros[4] = Macro(2, "6A.");
        state.configuration.macros[4][4] = 0x03; // no macro key has it
        state.configuration.macros[5] = Macro(2, "");
    });
    ChooseMacro(4);
    EXPECT_EQ(Step(1)->accessibleName(), "Schritt 1: Timeout 600 ms");
    EXPECT_EQ(Step(2)->accessibleName(), "Schritt 2: A");
    EXPECT_EQ(Step(3)->accessibleName(), "Schritt 3: leer");
    // A usage with no table row is named by its hex value in brackets.
    EXPECT_EQ(Step(4)->accessibleName(), "Schritt 4: [03]");
    EXPECT_EQ(Step(31)->accessibleName(), "Schritt 31: leer");
    Choose(command::LanguageEnglish);
    EXPECT_EQ(Step(1)->accessibleName(), "Step 1: time-out 600 ms");
    EXPECT_EQ(Step(2)->accessibleName(), "Step 2: A");
    EXPECT_EQ(Step(3)->accessibleName(), "Step 3: empty");
    ChooseMacro(5);
    // Macro 5 is Cell with no time-out digit, so step 1 reads "no time-out".
    EXPECT_EQ(Step(1)->accessibleName(), "Step 1: no time-out");
    // A mode switch renames step 1 with its caption.
    testing::Choose(FindControlAs<QComboBox>(View().macroPage, Page::ModeListId), MacroModeStable);
    EXPECT_EQ(Step(1)->accessibleName(), "Step 1: empty");
}

// ---- The step menu

TEST_F(MacroPageWork, TheStepMenuOffersWhatChangesTheMacro) {
    OpenWith([](EditorFileState& state) { state.configuration.macros[3] = Macro(2, "7AB"); });
    ChooseMacro(3);
    // " (off)" marks entries shown disabled. On Cell step 1, which holds the time-out, only
    // clearing the step and copying the macro are on.
    const QStringList off{"Leeren Schritt hier einfügen (off)",
                          "Schritt löschen (off)",
                          "Schritt leeren",
                          "Schritt kopieren (off)",
                          "Schritt einfügen (off)",
                          "Makro kopieren",
                          "Makro einfügen (off)"};
    EXPECT_EQ(StepMenuEntries(1), off) << "Cell step 1 is the time-out: only cleared";
    // Step 2 holds A, so insert, delete, clear and copy are on; nothing on the clipboard can be
    // pasted yet.
    EXPECT_EQ(StepMenuEntries(2), (QStringList{"Leeren Schritt hier einfügen", "Schritt löschen",
                                               "Schritt leeren", "Schritt kopieren", "Schritt einfügen (off)",
                                               "Makro kopieren", "Makro einfügen (off)"}));
    // Step 4 lies past the last key (7AB fills steps 1 to 3): copying is on, but insert, delete
    // and clear are off.
    EXPECT_EQ(
        StepMenuEntries(4),
        (QStringList{"Leeren Schritt hier einfügen (off)", "Schritt löschen (off)", "Schritt leeren (off)",
                     "Schritt kopieren", "Schritt einfügen (off)", "Makro kopieren", "Makro einfügen (off)"}))
        << "an empty tail: nothing to move";

    // A key copied on a key page is a step's key, and a step's key a key page's.
    CopyKeyAssignment(0x0005, "B");
    EXPECT_TRUE(StepMenuEntries(4).contains("Schritt einfügen"));
    // An assignment labelled L-Shift plus A cannot be pasted onto a step.
    CopyKeyAssignment(0xE104, "L-Shift\nA");
    EXPECT_TRUE(StepMenuEntries(4).contains("Schritt einfügen (off)")) << "no step holds a modifier";
    StepMenuCommand(2, "Schritt kopieren");
    // Copying step 2 puts A's assignment 0x0004 on the key clipboard and "A" on the clipboard as
    // plain text.
    EXPECT_EQ(PastedKeyAssignment(), std::optional<KeyAssignmentCode>(0x0004));
    EXPECT_EQ(QApplication::clipboard()->text(), "A");
    StepMenuCommand(3, "Makro kopieren");
    // Once a macro has been copied, pasting a macro is on.
    EXPECT_TRUE(StepMenuEntries(3).contains("Makro einfügen"));
}

// Each command of the step menu changes exactly what it says, and is one step that Undo takes back whole.
TEST_F(MacroPageWork, EachStepMenuCommandIsOneNamedStep) {
    struct Case {
        const char* name;
        MacroRecord stored;
        std::function<void()> command;
        MacroRecord after;
        QString step;
    };
    // Thirty-one letters, so every step holds a key.
    const MacroRecord full = Macro(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE");
    // Worked cases. Inserting at step 2 of ABC shifts B and C right, giving A.BC. In Cell 7ABC the
    // time-out stays on step 1, giving 7.ABC. Deleting step 1 of the full macro shifts everything
    // left and leaves step 31 empty.
    const std::vector<Case> cases{
        {"insert", Macro(1, "ABC"), [this] { StepMenuCommand(2, "Leeren Schritt hier einfügen"); },
         Macro(1, "A.BC"), "Schritt 2 in Makro #9 einfügen"},
        {"insert in Cell keeps the time-out", Macro(2, "7ABC"),
         [this] { StepMenuCommand(2, "Leeren Schritt hier einfügen"); }, Macro(2, "7.ABC"),
         "Schritt 2 in Makro #9 einfügen"},
        {"delete", Macro(1, "ABC"), [this] { StepMenuCommand(1, "Schritt löschen"); }, Macro(1, "BC"),
         "Schritt 1 aus Makro #9 löschen"},
        {"delete from a full macro", full, [this] { StepMenuCommand(1, "Schritt löschen"); },
         Macro(1, "BCDEFGHIJKLMNOPQRSTUVWXYZABCDE"), "Schritt 1 aus Makro #9 löschen"},
        {"clear", Macro(1, "ABC"), [this] { StepMenuCommand(2, "Schritt leeren"); }, Macro(1, "A.C"),
         "Schritt 2 von Makro #9 leeren"},
        {"clear the time-out", Macro(2, "7A"), [this] { StepMenuCommand(1, "Schritt leeren"); },
         Macro(2, ".A"), "Schritt 1 von Makro #9 leeren"},
        {"paste a key", Macro(1, "ABC"),
         [this] {
             // Usage 0x001D is Z, so pasting it onto step 3 of ABC gives ABZ.
             CopyKeyAssignment(0x001D, "Z");
             StepMenuCommand(3, "Schritt einfügen");
         },
         Macro(1, "ABZ"), "Einfügen auf Schritt 3 von Makro #9"},
        {"paste a key into a macro without a mode gives it the one shown", Macro(0xFF, ""),
         [this] {
             // A macro with mode 0xFF has none. Pasting A onto step 2 gives it mode 0 and leaves
             // step 1 empty.
             CopyKeyAssignment(0x0004, "A");
             StepMenuCommand(2, "Schritt einfügen");
         },
         Macro(0, ".A"), "Einfügen auf Schritt 2 von Makro #9"},
        {"paste a macro carries its mode and time-out", Macro(1, "ABC"),
         [this] {
             // The whole copied record replaces the target, mode and time-out included, whichever
             // step the menu was opened on.
             CopyMacroRecord(Macro(2, "3XY"), "Macro");
             StepMenuCommand(5, "Makro einfügen");
         },
         Macro(2, "3XY"), "Einfügen auf Makro #9"},
    };
    for (const Case& c : cases) {
        // Each case reopens the document with macro 9 set and keeps the held state as its
        // baseline.
        OpenWith([&](EditorFileState& state) { state.configuration.macros[9] = c.stored; });
        const EditorFileState before = Held();
        ChooseMacro(9);
        c.command();
        EXPECT_EQ(Config().macros[9], c.after) << c.name;
        EXPECT_EQ(UndoText(), "Rückgängig: " + c.step) << c.name;
        // The page shows what the record holds.
        const PagesShown shown = Shown(View());
        View().macroPage->ShowMacro();
        EXPECT_EQ(Shown(View()), shown) << c.name;
        Undo();
        EXPECT_EQ(Held(), before) << c.name;
    }
}

// Inserting into a macro whose step 31 holds a key would lose that key: the user is asked first.
TEST_F(MacroPageWork, InsertingAsksBeforeStep31IsLost) {
    OpenWith([](EditorFileState& state) {
        state.configuration.macros[9] = Macro(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE");
    });
    ChooseMacro(9);
    const MacroRecord full = Config().macros[9];
    const QString undoBefore = UndoText();
    // No declines the insert: one question is asked, and the macro and the undo text stay
    // unchanged.
    answers = {QMessageBox::No};
    StepMenuCommand(3, "Leeren Schritt hier einfügen");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Schritt einfügen");
    // Step 31 of the 31-letter macro is E, and the question names it.
    EXPECT_EQ(messages[0].text, "Schritt 31 hält „E“, der beim Einfügen wegfällt. Trotzdem einfügen?");
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Config().macros[9], full);
    EXPECT_EQ(UndoText(), undoBefore) << "no step";

    answers = {QMessageBox::Yes};
    StepMenuCommand(3, "Leeren Schritt hier einfügen");
    // Yes inserts an empty step at step 3 and drops the E from the end.
    EXPECT_EQ(Config().macros[9], Macro(1, "AB.CDEFGHIJKLMNOPQRSTUVWXYZABCD"));
    // The second insert asked again, so there are two messages.
    EXPECT_EQ(messages.size(), 2u);
}

// A whole macro goes to another number through the system clipboard, which is how another running editor
// receives it; whatever else lies under its type is refused.
TEST_F(MacroPageWork, AMacroIsCopiedToAnotherNumberThroughTheClipboard) {
    OpenWith([](EditorFileState& state) { state.configuration.macros[3] = Macro(2, "4AB"); });
    ChooseMacro(3);
    StepMenuCommand(1, "Makro kopieren");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The record is written as hex, two digits per byte. The bytes 02, 04, 04, 05 match mode 2,
    // time-out digit 4 and the usages of A and B; the remaining 28 bytes are FF, 32 bytes in all.
    EXPECT_EQ(data->data(MacroRecordMimeType), "02040405" + QByteArray(2 * 28, 'F'));
    // The text form gives the macro number, the mode, the time-out and the key labels.
    EXPECT_EQ(data->text(), "Makro #3: Cell: 400 ms, A, B");

    ChooseMacro(140);
    // The menu is opened on step 30 of macro 140; where the menu opens does not matter when
    // pasting a whole macro.
    StepMenuCommand(30, "Makro einfügen");
    EXPECT_EQ(Config().macros[140], Config().macros[3]);
    EXPECT_EQ(MacroList()->itemText(140), "Makro #140 - Cell, 3");
    EXPECT_EQ(Step(1)->text(), "400\nms");

    // The data is too short, not hex, or two digits too long; each is refused, and the menu entry
    // stays off.
    for (const QByteArray& foreign : {QByteArray("02"), QByteArray(64, 'G'), QByteArray(66, 'F')}) {
        // setMimeData hands ownership of the new QMimeData to the clipboard.
        auto* mime = new QMimeData;
        mime->setData(MacroRecordMimeType, foreign);
        QApplication::clipboard()->setMimeData(mime);
        EXPECT_FALSE(PastedMacroRecord().has_value()) << foreign.toStdString();
        EXPECT_TRUE(StepMenuEntries(1).contains("Makro einfügen (off)")) << foreign.toStdString();
    }
}

// ---- The Macro Num list

TEST_F(MacroPageWork, TheListMarksTheMacrosInUseAfterEditsClearUndoNewAndOpen) {
    Page* page = MacroPage();
    EXPECT_EQ(MacroList()->itemText(0), "Makro #0");
    // There are 176 entries, macros 0 to 175, one per macro while Only used is off.
    EXPECT_EQ(MacroList()->count(), 176);

    ChooseMacro(12);
    testing::Choose(FindControlAs<QComboBox>(page, Page::ModeListId), MacroModeTyping);
    EXPECT_EQ(MacroList()->itemText(12), "Makro #12") << "a mode alone is no use";
    ClickAndAnswer<CDialogKeySelectMacro>(Step(3), [](auto& dialog) {
        // Choosing usage 0x04, which is A, for step 3 puts the macro in use.
        testing::ChooseRow(dialog.keyList, *FindRowByUsage(MacroKeyTable, 0x04));
        dialog.okButton->click();
    });
    EXPECT_EQ(MacroList()->itemText(12), "Makro #12 - Typing, 1");
    EXPECT_EQ(MacroList()->currentText(), "Makro #12 - Typing, 1");
    FindControlAs<QPushButton>(page, Page::ClearButtonId)->click();
    EXPECT_EQ(MacroList()->itemText(12), "Makro #12");
    // Undo restores the entry's mark.
    Undo();
    EXPECT_EQ(MacroList()->itemText(12), "Makro #12 - Typing, 1");

    // A Cell macro counts its time-out; a mode without a list entry is named by its number.
    EditorFileState state = RichState();
    state.configuration.macros[100] = Macro(7, "A");
    // Discard is the answer made ready for the question about the edited document.
    answers = {QMessageBox::Discard};
    Holding(state);
    EXPECT_EQ(MacroList()->itemText(0), "Makro #0 - Cell, 3");
    EXPECT_EQ(MacroList()->itemText(3), "Makro #3 - Typing, 3");
    // Macro 12's edits went with the old document.
    EXPECT_EQ(MacroList()->itemText(12), "Makro #12");
    EXPECT_EQ(MacroList()->itemText(100), "Makro #100 - Modus 7, 1");
    EXPECT_EQ(MacroList()->itemText(175), "Makro #175");

    Run(command::New, {}, {QMessageBox::Ok});
    // No entry is marked, and the first macro is shown.
    EXPECT_EQ(ListEntries().filter(" - ").size(), 0);
    EXPECT_EQ(MacroList()->currentIndex(), 0);
}

TEST_F(MacroPageWork, TypingANumberInTheListJumpsToThatMacro) {
    // However slowly the test runs, its digits make one number.
    const int interval = QApplication::keyboardInputInterval();
    // Sixty seconds keeps the digits within one typing interval, so they combine into one number.
    QApplication::setKeyboardInputInterval(60'000);
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    OpenWith([](EditorFileState& state) { state.configuration.macros[17] = Macro(1, "Q"); });
    Page* page = MacroPage();
    Activate();
    MacroList()->setFocus();
    // 1 and then 7 form 17.
    QTest::keyClicks(MacroList(), "17");
    EXPECT_EQ(page->ShownMacro(), 17u);
    EXPECT_EQ(MacroList()->currentIndex(), 17);
    EXPECT_EQ(Step(1)->text(), "Q");
    // Past the last macro, the typing starts over with the digit.
    QTest::keyClicks(MacroList(), "6");
    EXPECT_EQ(page->ShownMacro(), 6u);
    // In the open list too.
    MacroList()->showPopup();
    // Typed into the popup's view, 4 continues the 6 and gives 64.
    QTest::keyClicks(MacroList()->view(), "4");
    EXPECT_EQ(page->ShownMacro(), 64u);
    MacroList()->hidePopup();
}

// "Only used" lists the macros in use and the one shown, and the list positions still reach the right macro.
TEST_F(MacroPageWork, OnlyUsedListsTheMacrosInUseAndTheShownOne) {
    Holding(RichState());
    Page* page = MacroPage();
    ChooseMacro(3);
    OnlyUsedBox()->click();
    // The macros in use in RichState are 0 and 3.
    EXPECT_EQ(ListEntries(), (QStringList{"Makro #0 - Cell, 3", "Makro #3 - Typing, 3"}));
    EXPECT_EQ(MacroList()->currentIndex(), 1);

    // List position 0 maps to macro 0.
    testing::Choose(MacroList(), 0);
    EXPECT_EQ(page->ShownMacro(), 0u);
    EXPECT_EQ(Shown(View()).macroSteps[0], "1200\nms");

    // A macro shown from elsewhere (typed, or the place of an undo) joins the list while it is shown.
    page->ShowMacroNumber(100);
    EXPECT_EQ(ListEntries(), (QStringList{"Makro #0 - Cell, 3", "Makro #3 - Typing, 3", "Makro #100"}));
    EXPECT_EQ(MacroList()->currentText(), "Makro #100");
    ClickAndAnswer<CDialogKeySelectMacro>(Step(1), [](auto& dialog) {
        testing::ChooseRow(dialog.keyList, *FindRowByUsage(MacroKeyTable, 0x05));
        dialog.okButton->click();
    });
    // Assigning B to the unset macro gives it mode 0 and one key, listed as Stable.
    EXPECT_EQ(Config().macros[100], Macro(0, "B"));
    EXPECT_EQ(MacroList()->currentText(), "Makro #100 - Stable, 1");
    FindControlAs<QPushButton>(page, Page::ClearButtonId)->click();
    // After Clear, choosing position 1 shows macro 3; macro 100 is then neither used nor shown, so
    // it drops out.
    testing::Choose(MacroList(), 1);
    EXPECT_EQ(page->ShownMacro(), 3u);
    EXPECT_EQ(ListEntries(), (QStringList{"Makro #0 - Cell, 3", "Makro #3 - Typing, 3"}));

    OnlyUsedBox()->click();
    EXPECT_EQ(MacroList()->count(), 176);
    // With all entries back, the index equals the macro number again: 3.
    EXPECT_EQ(MacroList()->currentIndex(), 3);
}

// ---- The time dialog takes a typed time

TEST(CDialogCellTimeTest, ATypedTimeIsRoundedOrRefusedWithItsReason) {
    struct Case {
        const char* typed;
        bool okEnabled;
        const char* reason;
        int result; // the time-out after OK; -1: OK changes nothing
    };
    const char* refused = "Nur ganze Millisekunden von 0 bis 25400 sind möglich.";
    // The index is the time in hundreds of milliseconds. 650 rounds to 700, index 7; 25349 rounds
    // down to 25300, index 253; 49 rounds to 0. A unit in any case and surrounding spaces are
    // accepted. A comma, a sign, letters, or a number too large to hold are refused.
    const Case cases[] = {
        {"650", true, "Wird auf 700 ms gerundet.", 7},
        {"700 ms", true, "", 7},
        {"1200MS", true, "", 12},
        {"0ms", true, "", 0},
        {"  25400 ", true, "", 254},
        {"25349", true, "Wird auf 25300 ms gerundet.", 253},
        {"49", true, "Wird auf 0 ms gerundet.", 0},
        {"25401", false, refused, -1},
        {"-100", false, refused, -1},
        {"6,5", false, refused, -1},
        {"abc", false, refused, -1},
        {"99999999999", false, refused, -1},
        {"", true, "", -1},
    };
    for (const Case& c : cases) {
        CDialogCellTime dialog;
        // timeIndex must be set before OnInitDialog, which fills the field from it; 30 shows as
        // 3000 ms.
        dialog.timeIndex = 30;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.timeList->currentText(), "3000 ms");
        dialog.timeList->setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.okButton->isEnabled(), c.okEnabled) << c.typed;
        EXPECT_EQ(dialog.reasonLabel->text(), QString::fromUtf8(c.reason)) << c.typed;
        // OK is clicked even when it is disabled or the field is empty; the outcome is checked
        // below.
        dialog.okButton->click();
        if (c.result >= 0) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(dialog.timeIndex, c.result) << c.typed;
        } else {
            // For refused or empty input, the dialog is not accepted and timeIndex keeps 30.
            EXPECT_NE(dialog.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(dialog.timeIndex, 30) << c.typed;
        }
    }
    // Return in the field is OK, as in any small dialog, and Escape is Cancel.
    for (const auto& [key, result, index] :
         {std::tuple{Qt::Key_Return, QDialog::Accepted, 7}, std::tuple{Qt::Key_Enter, QDialog::Accepted, 7},
          std::tuple{Qt::Key_Escape, QDialog::Rejected, 30}}) {
        CDialogCellTime dialog;
        dialog.timeIndex = 30;
        // The watcher runs once exec has made the dialog modal; it types 650 and then the key into
        // the field.
        ModalWatcher watcher([key = key, &dialog](QWidget* modal) {
            QTest::keyClicks(dialog.timeList, "650");
            QTest::keyClick(dialog.timeList, key);
            // A key the dialog did not take fails the test instead of leaving it waiting.
            if (modal->isVisible()) {
                modal->close();
            }
        });
        // Return and Enter accept, with 650 rounded to index 7; Escape rejects and keeps 30.
        EXPECT_EQ(dialog.exec(), result) << key;
        EXPECT_EQ(dialog.timeIndex, index) << key;
    }
}

} // namespace
} // namespace r27
