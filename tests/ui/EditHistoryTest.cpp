#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "model/KeyUsageTable.h"
#include "pages/CDialogCellTime.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/KeyClipboard.h"
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace r27 {
namespace {

constexpr int DefaultTab = 0, Fn1Tab = 1, Fn2Tab = 2, MouseTab = 3, CustomTab = 4, MacroTab = 5;

// The editor's undo, redo and unsaved-changes handling, driven as a user drives them: edits through the
// pages' own controls and dialogs, Undo and Redo through their keys.
class Editing : public FileCommands {
protected:
    // Nothing to paste, whatever an earlier test copied.
    void SetUp() override {
        FileCommands::SetUp();
        QApplication::clipboard()->clear();
    }

    KeyLayerPage* KeyPage(int layer) {
        const std::array<KeyLayerPage*, 3> pages{View().defaultPage, View().fn1Page, View().fn2Page};
        return pages.at(std::size_t(layer));
    }
    QPushButton* Key(int layer, int key) { return KeyPage(layer)->Button(key); }

    // Picks `entry` of the key list for a key, in the key selection dialog as a user would.
    void AssignKey(int layer, int key, const QString& entry) {
        ShowTab(layer);
        ClickAndAnswer<CDialogKeySelect>(Key(layer, key), [&entry](CDialogKeySelect& dialog) {
            dialog.clearButton->click();
            testing::Choose(dialog.keyList, dialog.keyList->findText(entry));
            dialog.okButton->click();
        });
    }
    // Opens a key's context menu with the mouse; null when none opened.
    QMenu* OpenKeyMenu(int layer, int key) {
        ShowTab(layer);
        QPushButton* button = Key(layer, key);
        const QPoint inside = button->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // The entries of a key's context menu, as shown, with whether each is enabled.
    QStringList KeyMenuEntries(int layer, int key) { return MenuEntries(OpenKeyMenu(layer, key)); }
    void KeyMenuCommand(int layer, int key, const QString& entry) {
        QMenu* menu = OpenKeyMenu(layer, key);
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text().remove(u'&') == entry) {
                ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
                action->trigger();
            }
        }
        menu->close();
    }
    void SwapKeys(int layer, int first, int second) {
        KeyMenuCommand(layer, first, "Tauschen mit...");
        QTest::mouseClick(Key(layer, second), Qt::LeftButton);
    }

    void ChooseMacro(int macro) {
        ShowTab(MacroTab);
        testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::MacroNumListId), macro);
    }
    QPushButton* MacroStep(int step) {
        return FindControlAs<QPushButton>(View().macroPage, CFormViewMacro::FirstStepButtonId + step - 1);
    }
    // Types into a number field and finishes with Enter.
    void Type(CHexEdit* field, const QString& text) {
        Activate();
        field->setFocus();
        testing::Retype(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    CHexEdit* MouseField(int id) { return FindControlAs<CHexEdit>(View().mousePage, id); }

    void Undo() { Press(Qt::CTRL | Qt::Key_Z); }
    void Redo() { Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); }
    // The entries of the Edit menu as they read: without the keys that follow a tab and the mnemonic marker.
    QString UndoText() {
        return WithoutMnemonic(frame().CommandAction(command::Undo)->text().section(u'\t', 0, 0));
    }
    QString RedoText() {
        return WithoutMnemonic(frame().CommandAction(command::Redo)->text().section(u'\t', 0, 0));
    }
    EditorFileState Now() { return Held(); }
    int ShownTab() { return View().TabViews()->ShownPage(); }
};

// One edit of each kind, each undone and redone with the keys: the configuration and every page come back
// exactly, the page of the edit is shown, and the Edit menu names the step. The edits build on each other,
// as a user's would.
TEST_F(Editing, EveryKindOfEditIsUndoneAndRedoneAsOneNamedStep) {
    struct Case {
        const char* name;
        std::function<void()> prepare; // may itself be an edit of its own
        std::function<void()> edit;
        int tab;
        QString step;
    };
    const std::vector<Case> cases{
        {"key made FN1, mirrored and locked on FN1", [] {}, [this] { AssignKey(DefaultTab, 7, "FN1"); },
         DefaultTab, "Taste 7 auf Default"},
        {"key on an FN page", [] {}, [this] { AssignKey(Fn2Tab, 29, "Keyboard a and A"); }, Fn2Tab,
         "Taste 29 auf FN2"},
        {"macro step", [this] { ChooseMacro(3); },
         [this] {
             ClickAndAnswer<CDialogKeySelectMacro>(MacroStep(2), [](CDialogKeySelectMacro& dialog) {
                 testing::ChooseRow(dialog.keyList, *FindRowByUsage(MacroKeyTable, 0x04));
                 dialog.okButton->click();
             });
         },
         MacroTab, "Schritt 2 von Makro #3"},
        {"mode", [this] { ChooseMacro(3); },
         [this] {
             testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::ModeListId), 1);
         },
         MacroTab, "Modus von Makro #3"},
        {"time-out",
         [this] {
             ChooseMacro(4);
             testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::ModeListId), 2);
             ChooseMacro(4); // shows step 1 as the time-out it holds
         },
         [this] {
             ClickAndAnswer<CDialogCellTime>(MacroStep(1), [](CDialogCellTime& dialog) {
                 testing::Choose(dialog.timeList, 12);
                 dialog.okButton->click();
             });
         },
         MacroTab, "Timeout von Makro #4"},
        {"macro cleared", [this] { ChooseMacro(3); },
         [this] { FindControlAs<QPushButton>(View().macroPage, CFormViewMacro::ClearButtonId)->click(); },
         MacroTab, "Makro #3 leeren"},
        {"pointing-device option box", [this] { ShowTab(MouseTab); },
         [this] { FindControlAs<QCheckBox>(View().mousePage, 1008)->click(); }, MouseTab,
         "Mausoption „Invertierte X-Achse“"},
        {"pointing-device function", [this] { ShowTab(MouseTab); },
         [this] { testing::Choose(View().mousePage->functionList, 1); }, MouseTab, "Mausoption „Funktion“"},
        {"pointing-device number", [this] { ShowTab(MouseTab); }, [this] { Type(MouseField(1011), "42"); },
         MouseTab, "Mausoption „Achsen Min“"},
        {"ballistic table value", [this] { ShowTab(MouseTab); }, [this] { Type(MouseField(5), "9"); },
         MouseTab, "Mausoption „Ballistische Tabelle 6“"},
        {"pointing-device defaults", [this] { ShowTab(MouseTab); },
         [this] { View().mousePage->defaultsButton->click(); }, MouseTab, "Standardwerte (Mausoptionen)"},
        {"custom byte", [this] { ShowTab(CustomTab); }, [this] { Type(View().customPage->fields[2], "7C"); },
         CustomTab, "Benutzerdefiniertes Byte 2"},
        {"lock key", [this] { ShowTab(CustomTab); },
         [this] { testing::Choose(View().customPage->fn2List, 5); }, CustomTab, "Lock-Taste für FN2"},
        {"custom defaults", [this] { ShowTab(CustomTab); },
         [this] { View().customPage->defaultButton->click(); }, CustomTab, "Standardwerte (Verschiedenes)"},
        {"context menu Clear of an FN1 key, its copy on FN1 going too", [] {},
         [this] { KeyMenuCommand(DefaultTab, 7, "Leeren"); }, DefaultTab, "Taste 7 auf Default leeren"},
        {"context menu Paste of an FN2 key, mirrored",
         [this] {
             AssignKey(DefaultTab, 3, "FN2");
             KeyMenuCommand(DefaultTab, 3, "Kopieren");
         },
         [this] { KeyMenuCommand(DefaultTab, 12, "Einfügen"); }, DefaultTab,
         "Einfügen auf Taste 12 auf Default"},
        {"context menu Swap of an FN2 key with an empty one", [] {}, [this] { SwapKeys(DefaultTab, 3, 20); },
         DefaultTab, "Tasten 3 und 20 auf Default tauschen"},
    };
    for (const Case& c : cases) {
        c.prepare();
        const EditorFileState before = Now();
        const PagesShown shownBefore = Shown(View());
        c.edit();
        const EditorFileState after = Now();
        const PagesShown shownAfter = Shown(View());
        ASSERT_NE(after, before) << c.name;
        EXPECT_EQ(UndoText(), "Rückgängig: " + c.step) << c.name;

        ShowTab(c.tab == DefaultTab ? MacroTab : DefaultTab);
        Undo();
        EXPECT_EQ(Now(), before) << c.name;
        EXPECT_EQ(Shown(View()), shownBefore) << c.name;
        EXPECT_EQ(ShownTab(), c.tab) << c.name;
        EXPECT_EQ(RedoText(), "Wiederholen: " + c.step) << c.name;

        Redo();
        EXPECT_EQ(Now(), after) << c.name;
        EXPECT_EQ(Shown(View()), shownAfter) << c.name;
        EXPECT_EQ(RedoText(), "Wiederholen") << c.name;
        EXPECT_FALSE(frame().CommandAction(command::Redo)->isEnabled()) << c.name;
    }
    const DeviceConfiguration& config = View().Document().Configuration();
    EXPECT_EQ(config.Cell(0, 13, 4), NoAssignment) << "key 7 cleared";
    EXPECT_EQ(config.Cell(1, 13, 4), NoAssignment) << "and its copy on FN1";
    EXPECT_EQ(config.Cell(2, 12, 0), NoAssignment) << "key 3's FN2 copy left with it";
    EXPECT_EQ(config.Cell(2, 2, 6), 0x00FE) << "key 20's came";
    EXPECT_FALSE(Key(Fn2Tab, 20)->isEnabled());
    EXPECT_TRUE(Key(Fn2Tab, 3)->isEnabled());

    // Ctrl+Y redoes as well, and the whole history goes back to the start.
    Undo();
    Press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(RedoText(), "Wiederholen");
    while (frame().CommandAction(command::Undo)->isEnabled()) {
        Undo();
    }
    EXPECT_EQ(Now(), EditorFileState{});
    EXPECT_EQ(frame().ModifiedNote(), "");
}

// A number field being typed in keeps its text until the edit is finished; then the edit is one step, and
// the editor's keys take it back whole. Undo while the field is still being typed in takes back the typing.
TEST_F(Editing, NumberFieldsMakeOneStepPerFinishedEdit) {
    ShowTab(CustomTab);
    Activate();
    CHexEdit* field = View().customPage->fields[0];
    field->setFocus();
    testing::Retype(field, "1");
    QTest::keyClick(field, Qt::Key_2);
    EXPECT_FALSE(frame().CommandAction(command::Undo)->isEnabled()) << "no step while typing";
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(UndoText(), "Rückgängig: Benutzerdefiniertes Byte 0");
    EXPECT_EQ(Now().customBytes[0], 0x12);

    // Focus back in the field, nothing typed: the keys are the editor's.
    field->setFocus();
    Undo();
    EXPECT_EQ(field->text(), "FF");
    Redo();
    EXPECT_EQ(field->text(), "12");

    // Typing not yet finished, then Undo from the menu: the typing becomes its step and is taken back.
    field->setFocus();
    testing::Retype(field, "3");
    frame().CommandAction(command::Undo)->trigger();
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(RedoText(), "Wiederholen: Benutzerdefiniertes Byte 0");
}

// An edit that leaves the configuration as it was is no step, whatever control it comes from; and an edit
// made after an undo replaces the step undone, so that undoing it gives back the configuration from before
// both.
TEST_F(Editing, EditsThatChangeNothingMakeNoStepAndAnEditAfterAnUndoIsUndoneToTheStart) {
    const EditorFileState original = Now();
    QAction* undo = frame().CommandAction(command::Undo);
    const std::vector<std::pair<const char*, std::function<void()>>> unchanged{
        {"a number typed as it stands",
         [this] {
             ShowTab(MouseTab);
             Type(MouseField(1011), MouseField(1011)->text());
         }},
        {"a custom byte typed as it stands",
         [this] {
             ShowTab(CustomTab);
             Type(View().customPage->fields[2], View().customPage->fields[2]->text());
         }},
        {"the lock key chosen again",
         [this] { testing::Choose(View().customPage->fn2List, View().customPage->fn2List->currentIndex()); }},
        {"defaults on defaults", [this] { View().mousePage->defaultsButton->click(); }},
    };
    for (const auto& [name, edit] : unchanged) {
        edit();
        EXPECT_EQ(Now(), original) << name;
        EXPECT_FALSE(undo->isEnabled()) << name;
        EXPECT_EQ(frame().ModifiedNote(), "") << name;
    }

    AssignKey(DefaultTab, 5, "Keyboard a and A");
    const EditorFileState assigned = Now();
    AssignKey(DefaultTab, 5, "Keyboard a and A");
    EXPECT_EQ(Now(), assigned);
    Undo();
    EXPECT_EQ(Now(), original) << "the same key again was no step of its own";
    EXPECT_FALSE(undo->isEnabled());

    ShowTab(CustomTab);
    Type(View().customPage->fields[2], "7C");
    EXPECT_EQ(UndoText(), "Rückgängig: Benutzerdefiniertes Byte 2");
    EXPECT_EQ(RedoText(), "Wiederholen") << "the key undone is no longer to be redone";
    Undo();
    EXPECT_EQ(Now(), original);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(frame().ModifiedNote(), "");
}

TEST_F(Editing, NewOpenAndDownloadAreOneStepEachAndLeaveNothingModified) {
    const QString file = FileHolding("other.r27", OtherState());
    Hold(keypad(), RichState());
    AssignKey(DefaultTab, 0, "Keyboard a and A");
    const EditorFileState edited = Now();
    EXPECT_EQ(frame().ModifiedNote(), "Ungespeicherte Änderungen");

    Run(command::Open, {file}, {QMessageBox::Discard});
    EXPECT_EQ(Now(), OtherState());
    EXPECT_EQ(frame().ModifiedNote(), "");
    EXPECT_EQ(UndoText(), "Rückgängig: Öffnen");

    Run(command::Download);
    EXPECT_EQ(Now(), RichState());
    EXPECT_EQ(UndoText(), "Rückgängig: Einstellungen herunterladen");
    EXPECT_EQ(frame().ModifiedNote(), "");

    Run(command::New, {}, {QMessageBox::Ok});
    EXPECT_EQ(Now(), EditorFileState{});
    EXPECT_EQ(UndoText(), "Rückgängig: Neu");
    EXPECT_EQ(frame().ModifiedNote(), "") << "a new configuration has nothing to save";

    // Back through all three: each undo brings one configuration back, which differs from the one kept
    // last (the new one), until redo comes back to it.
    for (const EditorFileState& expected : {RichState(), OtherState(), edited}) {
        Undo();
        EXPECT_EQ(Now(), expected);
        EXPECT_EQ(frame().ModifiedNote(), "Ungespeicherte Änderungen");
    }
    Redo();
    Redo();
    Redo();
    EXPECT_EQ(Now(), EditorFileState{});
    EXPECT_EQ(frame().ModifiedNote(), "");

    // A command that changes nothing makes no step.
    Run(command::New, {}, {QMessageBox::Ok});
    EXPECT_EQ(UndoText(), "Rückgängig: Neu");
    Undo();
    EXPECT_EQ(Now(), RichState());

    // An upload keeps the key layers and macros on the keypad, but not the settings of the other pages:
    // those stay unsaved.
    Run(command::New, {}, {QMessageBox::Discard});
    AssignKey(DefaultTab, 1, "Keyboard a and A");
    Run(command::Upload, {}, {QMessageBox::Ok, QMessageBox::Ok});
    EditorFileState uploaded = Now();
    EXPECT_EQ(keypad().Keypad().memory, uploaded.BuildKeytable().image);
    EXPECT_EQ(frame().ModifiedNote(), "");
    ShowTab(MouseTab);
    FindControlAs<QCheckBox>(View().mousePage, 1008)->click();
    Run(command::Upload, {}, {QMessageBox::Ok, QMessageBox::Ok});
    EXPECT_EQ(frame().ModifiedNote(), "Ungespeicherte Änderungen");
    Undo();
    EXPECT_EQ(frame().ModifiedNote(), "");
}

// Closing, New and Open ask about unsaved changes only when there are some, and each answer does what it
// says: Cancel keeps the window and the edits, Save goes through Save with its dialog, Discard drops them.
TEST_F(Editing, UnsavedChangesAreAskedAboutOnlyWhenThereAreSome) {
    const MessageBoxRequest question{
        nullptr, "Änderungen speichern",
        "Die Konfiguration enthält ungespeicherte Änderungen.\n\nMöchten Sie die Änderungen speichern?",
        QMessageBox::Warning, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel};
    const MessageBoxRequest newQuestion{nullptr, "Neues Projekt", "Möchten Sie ein neues Projekt erstellen?",
                                        QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel};
    const QString other = FileHolding("other.r27", OtherState());
    const QString saved = InFolder("saved.r27");
    enum Command { Close, New, Open };
    struct Case {
        const char* name;
        bool edit;
        Command command;
        std::vector<QMessageBox::StandardButton> answers;
        std::vector<QString> files;
        std::vector<MessageBoxRequest> expected;
        std::vector<FileDialogMode> dialogs;
        bool windowOpen;
        bool editsKept;
        bool fileSaved;
    };
    const std::vector<Case> cases{
        {"close unchanged", false, Close, {}, {}, {}, {}, false, false, false},
        {"New unchanged", false, New, {QMessageBox::Ok}, {}, {newQuestion}, {}, true, false, false},
        {"Open unchanged", false, Open, {}, {other}, {}, {FileDialogMode::Open}, true, false, false},
        {"close, Cancel", true, Close, {QMessageBox::Cancel}, {}, {question}, {}, true, true, false},
        {"New, Cancel", true, New, {QMessageBox::Cancel}, {}, {question}, {}, true, true, false},
        {"Open, Cancel", true, Open, {QMessageBox::Cancel}, {other}, {question}, {}, true, true, false},
        {"close, Discard", true, Close, {QMessageBox::Discard}, {}, {question}, {}, false, false, false},
        {"New, Discard", true, New, {QMessageBox::Discard}, {}, {question}, {}, true, false, false},
        {"Open, Discard",
         true,
         Open,
         {QMessageBox::Discard},
         {other},
         {question},
         {FileDialogMode::Open},
         true,
         false,
         false},
        {"close, Save",
         true,
         Close,
         {QMessageBox::Save},
         {saved},
         {question},
         {FileDialogMode::Save},
         false,
         false,
         true},
        {"New, Save",
         true,
         New,
         {QMessageBox::Save},
         {saved},
         {question},
         {FileDialogMode::Save},
         true,
         false,
         true},
        {"Open, Save",
         true,
         Open,
         {QMessageBox::Save},
         {saved, other},
         {question},
         {FileDialogMode::Save, FileDialogMode::Open},
         true,
         false,
         true},
        {"close, Save cancelled in its dialog",
         true,
         Close,
         {QMessageBox::Save},
         {},
         {question},
         {FileDialogMode::Save},
         true,
         true,
         false},
    };
    for (const Case& c : cases) {
        window.reset();
        QFile::remove(saved);
        if (c.edit) {
            AssignKey(DefaultTab, 7, "FN1");
        }
        const EditorFileState edited = Now();
        fileRequests.clear();
        switch (c.command) {
        case Close:
            messages.clear();
            answers = c.answers;
            fileAnswers = c.files;
            frame().close();
            break;
        case New:
            Run(command::New, c.files, c.answers);
            break;
        case Open:
            Run(command::Open, c.files, c.answers);
            break;
        }
        ExpectMessages(c.expected, c.name);
        if (!c.expected.empty() && c.expected[0].caption == question.caption) {
            EXPECT_EQ(messages[0].buttonTexts.value(QMessageBox::Discard), "Verwerfen") << c.name;
        }
        std::vector<FileDialogMode> dialogs;
        for (const FileDialogRequest& request : fileRequests) {
            dialogs.push_back(request.mode);
        }
        EXPECT_EQ(dialogs, c.dialogs) << c.name;
        EXPECT_EQ(frame().isVisible(), c.windowOpen) << c.name;
        if (c.editsKept) {
            EXPECT_EQ(Now(), edited) << c.name;
            EXPECT_EQ(frame().ModifiedNote(), "Ungespeicherte Änderungen") << c.name;
        } else if (c.windowOpen) {
            EXPECT_EQ(Now(), c.command == Open ? OtherState() : EditorFileState{}) << c.name;
            EXPECT_EQ(frame().ModifiedNote(), "") << c.name;
        }
        EXPECT_EQ(ReadBytes(saved), c.fileSaved ? SavedBytes(edited) : Bytes{}) << c.name;
    }
}

// On the Default page, paste and swap move FN functions to and from the FN pages as the key dialog does;
// a locked FN key can be copied, but not cleared, pasted onto or swapped.
TEST_F(Editing, KeyMenuFollowsTheFnMirroringAndLockedKeys) {
    AssignKey(DefaultTab, 7, "FN1");
    AssignKey(Fn1Tab, 9, "Keyboard a and A");
    EXPECT_EQ(KeyMenuEntries(Fn1Tab, 7),
              (QStringList{"Leeren (off)", "Kopieren", "Einfügen (off)", "Tauschen mit... (off)"}));
    EXPECT_EQ(Key(Fn1Tab, 7)->toolTip(), "Gesperrt, solange Taste 7 auf Default FN1 ist");
    KeyMenuCommand(Fn1Tab, 7, "Kopieren");
    EXPECT_EQ(PastedKeyAssignment(), KeyAssignmentCode(0x00FF));
    EXPECT_EQ(QApplication::clipboard()->text(), "FN1");

    // Pasting FN1 onto an empty key of layer Default locks its FN1 copy.
    KeyMenuCommand(DefaultTab, 8, "Einfügen");
    EXPECT_EQ(View().Document().Configuration().Cell(1, 13, 2), 0x00FF);
    EXPECT_FALSE(Key(Fn1Tab, 8)->isEnabled());
    // Pasting a plain key over it frees the copy again.
    AssignKey(Fn2Tab, 0, "Keyboard z and Z - German: y and Y");
    KeyMenuCommand(Fn2Tab, 0, "Kopieren");
    KeyMenuCommand(DefaultTab, 8, "Einfügen");
    EXPECT_EQ(View().Document().Configuration().Cell(0, 13, 2), 0x001D);
    EXPECT_EQ(View().Document().Configuration().Cell(1, 13, 2), NoAssignment);
    EXPECT_TRUE(Key(Fn1Tab, 8)->isEnabled());

    // A swap on an FN page: the locked key is no partner (the click cancels), two free keys are.
    const EditorFileState beforeSwaps = Now();
    KeyMenuCommand(Fn1Tab, 9, "Tauschen mit...");
    EXPECT_EQ(frame().statusBar()->currentMessage(),
              "Taste 9 tauschen: andere Taste anklicken, Esc bricht ab");
    QTest::mouseClick(Key(Fn1Tab, 7), Qt::LeftButton);
    EXPECT_EQ(KeyPage(Fn1Tab)->SwapSource(), -1);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "");
    EXPECT_EQ(Now(), beforeSwaps);
    // Escape cancels, and so does a click on the waiting key itself, which opens no dialog.
    KeyMenuCommand(Fn1Tab, 9, "Tauschen mit...");
    QTest::keyClick(Key(Fn1Tab, 9), Qt::Key_Escape);
    EXPECT_EQ(KeyPage(Fn1Tab)->SwapSource(), -1);
    KeyMenuCommand(Fn1Tab, 9, "Tauschen mit...");
    QTest::mouseClick(Key(Fn1Tab, 9), Qt::LeftButton);
    EXPECT_EQ(KeyPage(Fn1Tab)->SwapSource(), -1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Now(), beforeSwaps);

    SwapKeys(Fn1Tab, 9, 10);
    EXPECT_EQ(View().Document().Configuration().Cell(1, 14, 6), 0x0004) << "key 10 took key 9's A";
    EXPECT_EQ(View().Document().Configuration().Cell(1, 13, 0), NoAssignment);
    EXPECT_EQ(View().Document().Configuration().Cell(0, 14, 6), NoAssignment) << "no other layer changes";
    EXPECT_EQ(UndoText(), "Rückgängig: Tasten 9 und 10 auf FN1 tauschen");

    // Swapping the FN1 key of layer Default moves its locked copy along.
    SwapKeys(DefaultTab, 7, 8);
    EXPECT_EQ(View().Document().Configuration().Cell(1, 13, 2), 0x00FF);
    EXPECT_FALSE(Key(Fn1Tab, 8)->isEnabled());
    EXPECT_EQ(View().Document().Configuration().Cell(1, 13, 4), NoAssignment);
    EXPECT_TRUE(Key(Fn1Tab, 7)->isEnabled());
    EXPECT_EQ(Key(Fn1Tab, 7)->toolTip(), "");
}

TEST_F(Editing, KeyButtonsAreNamedInTheWindowsLanguage) {
    InstallEnglishModule();
    AssignKey(DefaultTab, 7, "FN1");
    EXPECT_EQ(Key(DefaultTab, 7)->accessibleName(), "Taste 7: FN1");
    EXPECT_EQ(Key(Fn1Tab, 7)->accessibleName(), "Taste 7: FN1");
    EXPECT_EQ(Key(DefaultTab, 0)->accessibleName(), "Taste 0: nicht belegt");
    Choose(command::LanguageEnglish);
    EXPECT_EQ(Key(DefaultTab, 7)->accessibleName(), "Key 7: FN1");
    EXPECT_EQ(Key(Fn2Tab, 29)->accessibleName(), "Key 29: not assigned");
    EXPECT_EQ(Key(Fn1Tab, 7)->toolTip(), "Locked while key 7 on Default is FN1");
    EXPECT_EQ(UndoText(), "Undo: key 7 on Default");
    EXPECT_EQ(KeyMenuEntries(DefaultTab, 7), (QStringList{"Clear", "Copy", "Paste (off)", "Swap with..."}));
    AssignKey(DefaultTab, 0, "Keyboard a and A");
    EXPECT_EQ(Key(DefaultTab, 0)->accessibleName(), "Key 0: A");
}

// The key capture of the key dialog takes Ctrl+Z as a key; the editor's undo stays out of it.
TEST_F(Editing, TheKeyDialogKeepsTheUndoKeysForItself) {
    AssignKey(DefaultTab, 7, "FN1");
    const EditorFileState edited = Now();
    ClickAndAnswer<CDialogKeySelect>(Key(DefaultTab, 0), [](CDialogKeySelect& dialog) {
        QWidget* focus = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        dialog.cancelButton->click();
    });
    EXPECT_EQ(Now(), edited);
    EXPECT_EQ(UndoText(), "Rückgängig: Taste 7 auf Default");
}

TEST_F(Editing, TheFileShortcutsRunTheirCommands) {
    const QString file = FileHolding("other.r27", OtherState());
    Press(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogMode::Open);
    fileAnswers = {InFolder("saved.r27")};
    Press(Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[1].mode, FileDialogMode::Save);
    answers = {QMessageBox::Cancel};
    Press(Qt::CTRL | Qt::Key_N);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Neues Projekt");
}

} // namespace
} // namespace r27
