/*
 * Tests the Default, FN1 and FN2 key pages attached to one EditorDocument, as the editor view
 * attaches them. ClickKey clicks a key button and answers the modal CDialogKeySelect through a
 * zero-delay timer that runs inside the dialog's event loop. Assign, ClearKey and Cancel are the
 * answers. Hold replaces the configuration through Open, the way opening a file does. The tests
 * check that the pages show each layer, that FN keys on the Default layer are copied to and lock
 * their FN layer, and that Cancel and FN-page edits touch only what they should. They also cover
 * next-key mode chained through DialogScript, arrow-key walking of the grid, and the focus frame.
 */
#include "tests/ui/DialogScript.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "document/EditorDocument.h"
#include "model/DebugOutput.h"
#include "model/DeviceConfiguration.h"
#include "model/FnLayers.h"
#include "model/KeyPositions.h"
#include "model/KeyUsageTable.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "uibase/Controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace r27 {
namespace {

using testing::Choose;
using DialogAnswer = std::function<void(CDialogKeySelect&)>;

// Index into config.layers and into Pages(), in the order the fixture attaches the pages.
constexpr std::size_t Default = 0, Fn1 = 1, Fn2 = 2;

// Answers the dialog as a user would: picks the entries that stand for `code` and presses OK.
DialogAnswer Assign(KeyAssignmentCode code) {
    // Clears first so nothing from the dialog's starting code carries over into the new choice.
    return [code](CDialogKeySelect& dialog) {
        dialog.clearButton->click();
        const KeyChoices choices = ChoicesFromCode(code);
        // A macro code is chosen from the macro list alone; any other code needs its key row and
        // its modifier.
        if (choices.macro != 0) {
            Choose(dialog.macroList, choices.macro);
        } else {
            testing::ChooseRow(dialog.keyList, std::size_t(choices.key));
            Choose(dialog.modifierList, choices.modifier);
        }
        dialog.okButton->click();
    };
}

// Clear followed by OK, which stores the empty code 0xFFFF (see the clearing test).
DialogAnswer ClearKey() {
    return [](CDialogKeySelect& dialog) {
        dialog.clearButton->click();
        dialog.okButton->click();
    };
}

// Changes a choice (macro 7) before Cancel, so the test proves that Cancel discards a real change
// rather than an untouched dialog.
DialogAnswer Cancel() {
    return [](CDialogKeySelect& dialog) {
        Choose(dialog.macroList, 7);
        dialog.cancelButton->click();
    };
}

// The three pages attached to one document, as the editor view attaches them.
class KeyLayerPagesTest : public ::testing::Test {
protected:
    // Pages() lists the pages in Default, FN1, FN2 order, so Pages()[layer] matches the layer
    // constants above.
    KeyLayerPagesTest() {
        for (KeyLayerPage* page : Pages()) {
            page->Attach(document);
        }
    }

    std::vector<KeyLayerPage*> Pages() { return {&defaultPage, &fn1Page, &fn2Page}; }
    const DeviceConfiguration& Config() const { return document.Configuration(); }
    // The configuration as `change` makes it, given to the document as Open gives it.
    void Hold(const std::function<void(DeviceConfiguration&)>& change) {
        // Starting from the document's state keeps the custom bytes, mouse settings and lock keys;
        // only the configuration changes.
        EditorFileState state = document.State();
        change(state.configuration);
        document.Open(state, DocumentFile{});
    }

    // Clicks the key's button and answers the dialog that opens modally.
    void ClickKey(KeyLayerPage& page, int keyIndex, const DialogAnswer& answer) {
        bool opened = false;
        // The zero timer fires once click() enters the dialog's modal loop, so the dialog is then
        // the active modal widget. If no dialog opens, the lambda fails its ASSERT when it fires,
        // and `opened` stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CDialogKeySelect*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = true;
            // The dialog must start from the code the page currently shows for that key.
            EXPECT_EQ(dialog->code, page.Code(keyIndex));
            answer(*dialog);
            // Rejecting any dialog the answer left open keeps click() from blocking the test
            // forever.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        // Buttons are found by id FirstKeyButtonId + index, the mapping the first test checks.
        FindControlAs<QPushButton>(&page, FirstKeyButtonId + keyIndex)->click();
        EXPECT_TRUE(opened);
    }

    // Converts the on-screen key index into that key's cell in the layer.
    KeyAssignmentCode CellOf(std::size_t layer, int keyIndex) const {
        return KeyCode(Config(), LayerIndex(layer), std::size_t(keyIndex));
    }

    EditorDocument document;
    CFormViewDefault defaultPage;
    CFormViewFn1 fn1Page;
    CFormViewFn2 fn2Page;
};

// An empty key holds 0xFFFF and shows no caption.
TEST_F(KeyLayerPagesTest, KeysStartEmptyAtTheirFixedPlaces) {
    for (KeyLayerPage* page : Pages()) {
        for (int i = 0; i < KeyCount; ++i) {
            EXPECT_EQ(page->Code(i), 0xFFFF);
            EXPECT_EQ(page->Button(i)->text(), "");
            EXPECT_TRUE(page->Button(i)->isEnabled());
            EXPECT_EQ(page->Button(i), FindControl(page, FirstKeyButtonId + i));
        }
    }
    // Three spot values pin the fixed key-to-cell table: key 0 is cell 108 and key 7 is cell 77,
    // the indexes later tests use directly.
    const auto cellOf = [](std::size_t key) {
        return CellIndex(KeyPositionOf(key).column, KeyPositionOf(key).row);
    };
    EXPECT_EQ(cellOf(0), 108u);
    EXPECT_EQ(cellOf(7), 77u);
    EXPECT_EQ(cellOf(29), 3u);
    // Six on-screen rows of five: key i in column i mod 5 and row i div 5.
    for (int i = 1; i < KeyCount; ++i) {
        const QRect previous = defaultPage.Button(i - 1)->geometry();
        const QRect current = defaultPage.Button(i)->geometry();
        EXPECT_EQ(current.size(), previous.size());
        if (i % 5 != 0) {
            EXPECT_EQ(current.top(), previous.top()) << i;
            EXPECT_GT(current.left(), previous.right()) << i;
        } else {
            EXPECT_GT(current.top(), previous.bottom()) << i;
        }
    }
}

// A configuration replaced as a whole shows on every page; only the FN1 page traces its keys.
TEST_F(KeyLayerPagesTest, AReplacementShowsEachLayerAndTracesOnlyFn1) {
    // Collects each debug line the FN1 page writes while the configuration is replaced.
    std::vector<std::string> lines;
    const DebugSink previous = SetDebugSink([&lines](std::string_view text) { lines.emplace_back(text); });
    // Every key on every layer gets a distinct code 0x0004 + layer * 30 + i; FN2 key 5, for
    // example, gets 0x0004 + 60 + 5 = 0x0045.
    Hold([](DeviceConfiguration& config) {
        for (std::size_t layer = 0; layer < LayerCount; ++layer) {
            for (std::size_t i = 0; i < KeypadKeyCount; ++i) {
                const KeyPosition at = KeyPositionOf(i);
                config.layers[layer][CellIndex(at.column, at.row)] =
                    KeyAssignmentCode(0x0004 + layer * 30 + i);
            }
        }
        // Cell (12,6) is key 0, as its captions below show: "L-Shift\nA" on Default and empty on
        // FN1.
        config.layers[Default][CellIndex(12, 6)] = 0xE104;
        config.layers[Fn1][CellIndex(12, 6)] = 0xFFFF;
        config.layers[Fn2][CellIndex(3, 0)] = 0x00C8;
    });
    // The sink is restored before any ASSERT, so a failing check cannot leave this test's sink
    // installed.
    SetDebugSink(previous);

    // One line per FN1 key, 30 in all. The last is key 29 at cell 3|0 with 0x0004 + 30 + 29 =
    // 0x003F. The first is key 0 with the 0xFFFF override.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], "12|6 : FFFF\n");
    EXPECT_EQ(lines[29], "3|0 : 003F\n");
    for (std::size_t layer = 0; layer < LayerCount; ++layer) {
        KeyLayerPage* page = Pages()[layer];
        for (int i = 0; i < KeyCount; ++i) {
            EXPECT_EQ(page->Button(i)->text(), QString::fromStdString(FormatKeyCaption(CellOf(layer, i))))
                << layer << " " << i;
        }
    }
    EXPECT_EQ(defaultPage.Button(0)->text(), "L-Shift\nA");
    EXPECT_EQ(fn1Page.Button(0)->text(), "");
    // An ampersand in a key's name is shown as it stands and makes no mnemonic.
    EXPECT_EQ(fn2Page.Button(29)->text(), "Keypad &&");
    EXPECT_TRUE(fn2Page.Button(29)->shortcut().isEmpty());
}

// FN1 on Default key 7 is written to cell 77 of both layers, and the FN1 page's button 1008 (key
// 7) shows it disabled. Clearing the Default key empties both cells and enables the button again.
TEST_F(KeyLayerPagesTest, Fn1OnTheDefaultPageIsMirroredLockedAndReleasedByClearing) {
    ClickKey(defaultPage, 7, Assign(0x00FF));
    EXPECT_EQ(Config().layers[Default][77], 0x00FF);
    EXPECT_EQ(Config().layers[Fn1][77], 0x00FF);
    EXPECT_EQ(defaultPage.Button(7)->text(), "FN1");
    QPushButton* fn1Button = FindControlAs<QPushButton>(&fn1Page, 1008);
    EXPECT_EQ(fn1Button->text(), "FN1");
    EXPECT_FALSE(fn1Button->isEnabled());
    EXPECT_EQ(fn1Page.Code(7), 0x00FF);
    // FN2 stays empty: an FN1 code is copied only to the FN1 layer.
    for (KeyAssignmentCode cell : Config().layers[Fn2]) {
        ASSERT_EQ(cell, 0xFFFF);
    }

    std::string debug;
    // Clearing writes a "Key löschen" line to the debug sink.
    const DebugSink previous = SetDebugSink([&debug](std::string_view text) { debug += text; });
    ClickKey(defaultPage, 7, ClearKey());
    SetDebugSink(previous);
    EXPECT_NE(debug.find("Key löschen\n"), std::string::npos);
    EXPECT_EQ(Config().layers[Default][77], 0xFFFF);
    EXPECT_EQ(Config().layers[Fn1][77], 0xFFFF);
    EXPECT_EQ(defaultPage.Button(7)->text(), "");
    EXPECT_EQ(fn1Button->text(), "");
    EXPECT_TRUE(fn1Button->isEnabled());
}

// The whole code, L-ALT modifier included, goes to the FN2 cell, and FN2 key 0 (id 1001) is locked
// while FN1 stays untouched.
TEST_F(KeyLayerPagesTest, StickyFn2WithModifierIsMirroredWhole) {
    ClickKey(defaultPage, 0, Assign(0xE2FA));
    EXPECT_EQ(Config().layers[Default][108], 0xE2FA);
    EXPECT_EQ(Config().layers[Fn2][108], 0xE2FA);
    EXPECT_EQ(fn2Page.Button(0)->text(), "L-ALT\nSticky FN2");
    EXPECT_FALSE(FindControl(&fn2Page, 1001)->isEnabled());
    EXPECT_EQ(Config().layers[Fn1][108], 0xFFFF);
    EXPECT_TRUE(FindControl(&fn1Page, 1001)->isEnabled());
}

TEST_F(KeyLayerPagesTest, ChangingADefaultKeyKeepsTheFnLayersConsistent) {
    struct Case {
        const char* what;
        KeyAssignmentCode first, second;
        KeyAssignmentCode fn1Cell, fn2Cell; // what the FN layers hold afterwards at the key
    };
    // The FN layers start with 0x0005 at the key, so that "left alone" can be told from "cleared".
    constexpr KeyAssignmentCode Own = 0x0005;
    // Going by the rows: replacing a non-FN code leaves both FN layers alone. Leaving an FN code
    // clears the cell it held on that code's layer. A new FN code is copied to its own layer: "FN1
    // to FN2" clears FN1 and puts 0x00FE in FN2.
    const Case cases[] = {
        {"plain key to another", 0x0004, 0x0006, Own, Own},
        {"plain key cleared", 0x0004, 0xFFFF, Own, Own},
        {"empty key cleared", 0xFFFF, 0xFFFF, Own, Own},
        {"FN1 to a plain key", 0x00FF, 0x0004, 0xFFFF, Own},
        {"FN1 to a macro", 0x00FF, 0x0203, 0xFFFF, Own},
        {"FN1 to FN2", 0x00FF, 0x00FE, 0xFFFF, 0x00FE},
        {"FN1 to Sticky FN1", 0x00FF, 0x00FB, 0x00FB, Own},
        {"Locking FN2 to Shift+FN2", 0x00FC, 0xE1FE, Own, 0xE1FE},
        {"Locking FN2 to a mouse function", 0x00FC, 0x0310, Own, 0xFFFF},
        {"Locking FN2 cleared", 0x00FC, 0xFFFF, Own, 0xFFFF},
        {"Locking FN2 to FN1", 0x00FC, 0x00FF, 0x00FF, 0xFFFF},
    };
    // Key 12 sits at cell (14,4), the cell that Hold seeds with Own on both FN layers.
    constexpr int Key = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from reset layers, so no case sees what an earlier one wrote.
        Hold([](DeviceConfiguration& config) {
            config.ResetLayers();
            config.layers[Fn1][CellIndex(14, 4)] = Own;
            config.layers[Fn2][CellIndex(14, 4)] = Own;
        });
        // A first code of 0xFFFF stands for a key that starts empty, so there is nothing to assign
        // before the change.
        if (c.first != 0xFFFF) {
            ClickKey(defaultPage, Key, Assign(c.first));
        }
        ClickKey(defaultPage, Key, Assign(c.second));
        EXPECT_EQ(CellOf(Default, Key), c.second);
        EXPECT_EQ(CellOf(Fn1, Key), c.fn1Cell);
        EXPECT_EQ(CellOf(Fn2, Key), c.fn2Cell);
        // A key is locked on an FN page exactly when the new Default code is that page's FN
        // function.
        const struct {
            KeyLayerPage* page;
            KeyAssignmentCode cell;
            bool locked;
        } fnPages[] = {{&fn1Page, c.fn1Cell, IsFn1Function(c.second)},
                       {&fn2Page, c.fn2Cell, IsFn2Function(c.second)}};
        for (const auto& [page, cell, locked] : fnPages) {
            EXPECT_EQ(page->Code(Key), cell);
            EXPECT_EQ(page->Button(Key)->text(), QString::fromStdString(FormatKeyCaption(cell)));
            EXPECT_EQ(page->Button(Key)->isEnabled(), !locked);
        }
    }
}

// Cancel on Default key 7, which holds FN1, and on an FN2 key must leave every layer as it was.
TEST_F(KeyLayerPagesTest, CancelChangesNothingAndFnPagesEditOnlyTheirLayer) {
    ClickKey(defaultPage, 7, Assign(0x00FF));
    const auto before = Config().layers;
    ClickKey(defaultPage, 7, Cancel());
    ClickKey(fn2Page, 3, Cancel());
    EXPECT_EQ(Config().layers, before);
    EXPECT_EQ(defaultPage.Code(7), 0x00FF);

    // An FN2 code set on the FN1 page stays on FN1: no cell is copied to FN2, and FN2 key 3 (id
    // 1004) stays enabled.
    ClickKey(fn1Page, 3, Assign(0x00FE));
    ClickKey(fn2Page, 29, Assign(0xE004));
    EXPECT_EQ(Config().layers[Fn1][CellIndex(12, 2)], 0x00FE);
    EXPECT_EQ(Config().layers[Fn2][CellIndex(3, 0)], 0xE004);
    EXPECT_EQ(fn2Page.Button(29)->text(), "L-CTRL\nA");
    auto expected = before;
    expected[Fn1][CellIndex(12, 2)] = 0x00FE;
    expected[Fn2][CellIndex(3, 0)] = 0xE004;
    EXPECT_EQ(Config().layers, expected);
    EXPECT_TRUE(FindControl(&fn2Page, 1004)->isEnabled());
}

// Pressing keypad Enter (Linux key code 96) in the dialog selects the "Keypad ENTER" row. OK
// stores 0x0058, shown as "Num-Enter".
TEST_F(KeyLayerPagesTest, KeyPressedInTheDialogIsAssigned) {
    ClickKey(defaultPage, 20, [](CDialogKeySelect& dialog) {
        testing::PressAndRelease(&dialog, Qt::Key_Enter, 96);
        EXPECT_EQ(dialog.keyList->currentText(), "Keypad ENTER");
        dialog.okButton->click();
    });
    EXPECT_EQ(CellOf(Default, 20), 0x0058);
    EXPECT_EQ(defaultPage.Button(20)->text(), "Num-Enter");
}

// After the replacement, locks are worked out from the new Default layer alone: key 6 locks FN1
// and key 29 locks FN2. Keys 7 and 0, locked by the earlier assignments, are free again.
TEST_F(KeyLayerPagesTest, FnLocksFollowLayerDefaultAfterAReplacement) {
    ClickKey(defaultPage, 7, Assign(0x00FF));
    ClickKey(defaultPage, 0, Assign(0x00FC));
    Hold([](DeviceConfiguration& config) {
        config.ResetLayers();
        config.layers[Default][CellIndex(13, 8)] = 0x00FB; // key 6, Sticky FN1
        config.layers[Default][CellIndex(3, 0)] = 0xE5FE;  // key 29, Shift+FN2
        config.layers[Default][CellIndex(2, 6)] = 0x0004;  // key 20, plain
    });
    for (int i = 0; i < KeyCount; ++i) {
        EXPECT_EQ(fn1Page.Button(i)->isEnabled(), i != 6) << i;
        EXPECT_EQ(fn2Page.Button(i)->isEnabled(), i != 29) << i;
        EXPECT_TRUE(defaultPage.Button(i)->isEnabled()) << i;
    }
    // After New every key is free again.
    document.New();
    for (int i = 0; i < KeyCount; ++i) {
        EXPECT_TRUE(fn1Page.Button(i)->isEnabled()) << i;
        EXPECT_TRUE(fn2Page.Button(i)->isEnabled()) << i;
    }
}

// Only ids 1001 to 1030 (keys 0 to 29) with no second argument are handled. The id 1030 opens a
// dialog, which the timer closes.
TEST_F(KeyLayerPagesTest, OnlyClicksOfKeyButtonsAreKeyCommands) {
    EXPECT_FALSE(defaultPage.OnCommand(1031));
    EXPECT_FALSE(defaultPage.OnCommand(1001, 1));
    EXPECT_FALSE(defaultPage.OnCommand(1000));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        opened = QApplication::activeModalWidget() != nullptr;
        if (opened) {
            QApplication::activeModalWidget()->close();
        }
    });
    EXPECT_TRUE(defaultPage.OnCommand(1030));
    EXPECT_TRUE(opened);
}

// Linux key codes of keys the user presses below.
constexpr std::uint32_t EvdevA = 30, EvdevB = 48, EvdevC = 46, EvdevEnter = 28, EvdevBackspace = 14;

// Captures a key and confirms with Ctrl+Enter, as a user who never touches the mouse does.
DialogAnswer TypeAndConfirm(Qt::Key key, std::uint32_t evdev) {
    // In next-key mode, Ctrl+Return both confirms this key and opens the dialog for the next one.
    return [key, evdev](CDialogKeySelect& dialog) {
        testing::PressAndRelease(&dialog, key, evdev);
        testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
    };
}

// Ctrl+Backspace ends the run; the first next-key test shows that the key it was open for stays
// empty.
DialogAnswer CloseByKeyboard() {
    return [](CDialogKeySelect& dialog) {
        testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Backspace, EvdevBackspace);
    };
}

// Each step checks that its dialog is for the key it expects.
DialogScript<CDialogKeySelect>::Step ForKey(int keyIndex, LayerIndex layer, DialogAnswer answer) {
    // A failed expectation does not stop the answer, so a misplaced step still closes its dialog.
    return [keyIndex, layer, answer](CDialogKeySelect& dialog) {
        EXPECT_EQ(dialog.keyIndex, keyIndex);
        EXPECT_EQ(dialog.layer, int(layer));
        answer(dialog);
    };
}

// With "Then next key", OK opens the dialog for the next key at once; each key is its own edit, and Close
// ends the run with the key it was open for unchanged.
TEST_F(KeyLayerPagesTest, NextKeyModeAssignsKeysInARowUntilClose) {
    // The mode is static and shared by every dialog, so the guard restores it even when the test
    // fails.
    const auto restore = qScopeGuard([] { CDialogKeySelect::SetNextKeyMode(false); });
    CDialogKeySelect::SetNextKeyMode(true);
    Hold([](DeviceConfiguration& config) {
        config.layers[Default][CellIndex(15, 2)] = 0x0007; // key 18, which the run does not reach
    });
    DialogScript<CDialogKeySelect> script({
        ForKey(0, LayerIndex::Default, TypeAndConfirm(Qt::Key_A, EvdevA)),
        ForKey(1, LayerIndex::Default, TypeAndConfirm(Qt::Key_B, EvdevB)),
        ForKey(2, LayerIndex::Default, TypeAndConfirm(Qt::Key_C, EvdevC)),
        ForKey(3, LayerIndex::Default, CloseByKeyboard()),
    });
    // One click starts the whole chain; click() returns only after the last dialog closes.
    FindControlAs<QPushButton>(&defaultPage, FirstKeyButtonId)->click();
    EXPECT_EQ(script.answered, 4u);
    EXPECT_EQ(script.extra, 0u);
    // The keys A, B and C captured in turn give 0x0004, 0x0005 and 0x0006.
    EXPECT_EQ(CellOf(Default, 0), 0x0004);
    EXPECT_EQ(CellOf(Default, 1), 0x0005);
    EXPECT_EQ(CellOf(Default, 2), 0x0006);
    EXPECT_EQ(CellOf(Default, 3), 0xFFFF);
    EXPECT_EQ(defaultPage.focusWidget(), defaultPage.Button(2)) << "the grid goes on from the last key";
    std::vector<int> edited;
    // Undo walks back while the steps are key assignments; inserting at the front leaves the list
    // in the order the keys were assigned.
    for (std::optional<EditName> step = document.Undo(); step && step->kind == EditName::Kind::AssignKey;
         step = document.Undo()) {
        edited.insert(edited.begin(), step->key);
    }
    EXPECT_EQ(edited, (std::vector<int>{0, 1, 2})) << "each key an edit of its own";
}

// Locked keys are passed over, the page's last key ends the run, and the keys still held from the OK
// of one dialog select nothing in the next.
TEST_F(KeyLayerPagesTest, NextKeyModeSkipsLockedKeysAndEndsAfterTheLastKey) {
    const auto restore = qScopeGuard([] { CDialogKeySelect::SetNextKeyMode(false); });
    // Both assignments lock their FN1 keys and are copied into the FN1 cells, so the run from 26
    // jumps straight to 29.
    ClickKey(defaultPage, 27, Assign(0x00FF));
    ClickKey(defaultPage, 28, Assign(0x00FD));
    ASSERT_TRUE(fn1Page.IsLocked(27));
    CDialogKeySelect::SetNextKeyMode(true);
    // Native codes for the events built by hand below, which hold keys across two dialogs.
    const std::uint32_t returnCode = testing::NativeScanCodeFor(EvdevEnter);
    const std::uint32_t ctrlCode = testing::NativeScanCodeFor(testing::EvdevLeftCtrl);
    DialogScript<CDialogKeySelect> script({
        ForKey(26, LayerIndex::Fn1,
               [&](CDialogKeySelect& dialog) {
                   testing::PressAndRelease(&dialog, Qt::Key_A, EvdevA);
                   // Ctrl and Return go down here and come up only when the next dialog is open.
                   QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, ctrlCode, 0, 0);
                   QApplication::sendEvent(dialog.focusWidget(), &ctrl);
                   QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, returnCode, 0, 0);
                   QApplication::sendEvent(dialog.focusWidget(), &enter);
               }),
        ForKey(29, LayerIndex::Fn1,
               [&](CDialogKeySelect& dialog) {
                   QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, returnCode, 0, 0);
                   QApplication::sendEvent(dialog.focusWidget(), &enter);
                   QKeyEvent ctrl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, ctrlCode, 0, 0);
                   QApplication::sendEvent(dialog.focusWidget(), &ctrl);
                   EXPECT_EQ(dialog.keyList->SelectedRow(), NoneRow) << "no capture of keys pressed before";
                   TypeAndConfirm(Qt::Key_B, EvdevB)(dialog);
               }),
    });
    // The run starts at FN1 key 26; key 29 is the page's last key, so its OK ends the run.
    FindControlAs<QPushButton>(&fn1Page, FirstKeyButtonId + 26)->click();
    EXPECT_EQ(script.answered, 2u);
    EXPECT_EQ(script.extra, 0u) << "no key after 29";
    EXPECT_EQ(CellOf(Fn1, 26), 0x0004);
    EXPECT_EQ(CellOf(Fn1, 27), 0x00FF);
    EXPECT_EQ(CellOf(Fn1, 28), 0x00FD);
    EXPECT_EQ(CellOf(Fn1, 29), 0x0005);
}

// The arrow keys walk the 6 x 5 grid as it is drawn, passing over locked keys and stopping at its edges;
// Enter or Space opens the dialog of the key the focus is on.
TEST_F(KeyLayerPagesTest, ArrowKeysWalkTheGridAndEnterOrSpaceOpensTheKey) {
    // FN1 on Default key 6 locks FN1 key 6, which the walk must pass over.
    ClickKey(defaultPage, 6, Assign(0x00FF));
    fn1Page.show();
    QWidget* grid = fn1Page.Button(0)->parentWidget();
    const auto focused = [&]() { return fn1Page.focusWidget(); };
    const auto button = [&](int key) { return fn1Page.Button(key); };
    button(0)->setFocus();
    struct Step {
        Qt::Key key;
        int expected;
    };
    // From key 1, Down would land on locked key 6, so it goes to 11; from 5, Right would land on
    // 6, so it goes to 7. At the edges a key changes nothing: Up and Left at 0, Down at 27, Right
    // at 29.
    const Step walk[] = {
        {Qt::Key_Up, 0},    {Qt::Key_Left, 0},   {Qt::Key_Right, 1},  {Qt::Key_Down, 11}, // over locked 6
        {Qt::Key_Left, 10}, {Qt::Key_Up, 5},     {Qt::Key_Right, 7},                      // over locked 6
        {Qt::Key_Down, 12}, {Qt::Key_Down, 17},  {Qt::Key_Down, 22},  {Qt::Key_Down, 27},
        {Qt::Key_Down, 27}, {Qt::Key_Right, 28}, {Qt::Key_Right, 29}, {Qt::Key_Right, 29},
    };
    for (const Step& step : walk) {
        QTest::keyClick(focused(), step.key);
        EXPECT_EQ(focused(), button(step.expected))
            << "after key " << step.key << " expected " << step.expected;
    }
    EXPECT_TRUE(grid->isAncestorOf(focused()));

    // The focus stays on key 29 after each Cancel, so all three keys must open the dialog for key
    // 29.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        DialogScript<CDialogKeySelect> script({[](CDialogKeySelect& dialog) {
            EXPECT_EQ(dialog.keyIndex, 29);
            dialog.cancelButton->click();
        }});
        QTest::keyClick(focused(), key);
        EXPECT_EQ(script.answered, 1u) << key;
    }
}

// The key with the focus is framed in the highlight colour, also in a style that draws no focus itself.
TEST_F(KeyLayerPagesTest, TheFocusedKeyIsFramed) {
    // An active window is needed for the button to draw its focus and for the Active palette group
    // to apply.
    defaultPage.show();
    defaultPage.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&defaultPage));
    KeyButton* key = defaultPage.Button(3);
    // Counts only the pixels that exactly match the Active highlight colour.
    const auto highlighted = [key] {
        const QImage image = key->grab().toImage();
        const QRgb highlight = key->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == highlight ? 1 : 0;
            }
        }
        return count;
    };
    defaultPage.Button(0)->setFocus();
    const int unfocused = highlighted();
    key->setFocus();
    ASSERT_TRUE(key->hasFocus());
    // A frame down both sides adds at least one pixel per row on each side, that is, at least
    // twice the button's height.
    EXPECT_GT(highlighted(), unfocused + 2 * key->height()) << "a frame down both sides at least";
}

} // namespace
} // namespace r27
