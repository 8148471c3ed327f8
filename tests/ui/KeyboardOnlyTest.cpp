#include "tests/ui/DialogScript.h"
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "model/KeyUsageTable.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewMacro.h"
#include "pages/KeySearchBox.h"
#include "tests/model/MacroText.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace r27 {
namespace {

constexpr int Fn1Tab = 1;
// Linux key codes.
constexpr std::array<std::uint32_t, 12> EvdevF1ToF12{59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88};
constexpr std::uint32_t EvdevEnter = 28, EvdevBackspace = 14, EvdevF = 33, EvdevN = 49;

// A whole layer assigned from the keyboard alone, as a user without a mouse does it: on the FN1 page, the
// focus on key 0, Enter opens its dialog, and with "Then next key" (switched on by Ctrl+N in an earlier
// dialog and remembered) each key takes one key press and one Ctrl+Enter. Typing "mute" finds Mute.
class KeyboardOnly : public FileCommands {
protected:
    void TearDown() override {
        CDialogKeySelect::SetNextKeyMode(false);
        FileCommands::TearDown();
    }

    QPushButton* Fn1Key(int key) { return View().fn1Page->Button(key); }
    KeyAssignmentCode Fn1Cell(int key) {
        return KeyCode(View().Document().Configuration(), LayerIndex::Fn1, std::size_t(key));
    }
    // Presses a key on the focused key of the grid, answering the dialogs it opens with `script`.
    void PressOnGrid(Qt::Key key) { QTest::keyClick(View().fn1Page->focusWidget(), key); }
};

TEST_F(KeyboardOnly, TwelveKeysTwelveCtrlEnterAssignF1ToF12) {
    ShowTab(Fn1Tab);
    Fn1Key(0)->setFocus();
    {
        DialogScript<CDialogKeySelect> once({[](CDialogKeySelect& dialog) {
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_N, EvdevN);
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Backspace, EvdevBackspace);
        }});
        PressOnGrid(Qt::Key_Return);
        ASSERT_EQ(once.answered, 1u);
    }
    ASSERT_TRUE(CDialogKeySelect::NextKeyMode());
    EXPECT_FALSE(View().Document().CanUndo()) << "closing changed nothing";

    int keyPresses = 0;
    int confirmations = 0;
    std::vector<DialogScript<CDialogKeySelect>::Step> steps;
    for (int key = 0; key < 12; ++key) {
        steps.push_back([&, key](CDialogKeySelect& dialog) {
            EXPECT_EQ(dialog.keyIndex, key);
            EXPECT_EQ(dialog.layer, int(LayerIndex::Fn1));
            testing::PressAndRelease(&dialog, Qt::Key(Qt::Key_F1 + key), EvdevF1ToF12[std::size_t(key)]);
            ++keyPresses;
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
            ++confirmations;
        });
    }
    steps.push_back([](CDialogKeySelect& dialog) {
        EXPECT_EQ(dialog.keyIndex, 12);
        testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_F, EvdevF);
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("mute"));
        EXPECT_EQ(dialog.search->matches->item(0)->text(), "Mute");
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
    });
    steps.push_back([](CDialogKeySelect& dialog) {
        EXPECT_EQ(dialog.keyIndex, 13);
        testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Backspace, EvdevBackspace);
    });
    DialogScript<CDialogKeySelect> script(std::move(steps));
    PressOnGrid(Qt::Key_Return);

    EXPECT_EQ(script.answered, 14u);
    EXPECT_EQ(script.extra, 0u);
    EXPECT_EQ(keyPresses, 12);
    EXPECT_EQ(confirmations, 12);
    for (int key = 0; key < 12; ++key) {
        EXPECT_EQ(Fn1Cell(key), 0x3A + key) << key;
        EXPECT_EQ(Fn1Key(key)->text(), QStringLiteral("F%1").arg(key + 1));
    }
    EXPECT_EQ(Fn1Cell(12), 0x010C);
    EXPECT_EQ(Fn1Key(12)->text(), "Media\nMute");
    EXPECT_EQ(Fn1Cell(13), 0xFFFF);
    EXPECT_EQ(View().fn1Page->focusWidget(), Fn1Key(12));

    // Each key is a step of its own: Undo takes back the last one only.
    frame().CommandAction(command::Undo)->trigger();
    EXPECT_EQ(Fn1Cell(12), 0xFFFF);
    EXPECT_EQ(Fn1Cell(11), 0x45);
    int undone = 1;
    while (View().Document().CanUndo()) {
        frame().CommandAction(command::Undo)->trigger();
        ++undone;
    }
    EXPECT_EQ(undone, 13);
    EXPECT_EQ(Fn1Cell(0), 0xFFFF);
}

constexpr std::uint32_t EvdevA = 30;

// Without a mouse: key 0 gets macro 5, found by the search by its name; key 1 gets Ctrl+A, the A captured
// and the modifier reached by its mnemonic. Each dialog opens with its capture field focused.
TEST_F(KeyboardOnly, OneKeyGetsAMacroAndAnotherAKeyWithAModifier) {
    OpenWith([](EditorFileState& state) { state.configuration.macros[5] = test::Macro(1, "A"); });
    ShowTab(0);
    Activate();
    View().defaultPage->Button(0)->setFocus();
    DialogScript<CDialogKeySelect> script({
        [](CDialogKeySelect& dialog) {
            EXPECT_EQ(dialog.focusWidget(), dialog.captureField);
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_F, EvdevF);
            QTest::keyClicks(dialog.focusWidget(), QStringLiteral("makro 5"));
            ASSERT_GE(dialog.search->matches->count(), 1);
            EXPECT_EQ(dialog.search->matches->item(0)->text(), "Makro #5 - Typing, 1");
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            EXPECT_EQ(dialog.macroList->currentText(), "Makro #5 - Typing, 1");
            EXPECT_EQ(dialog.focusWidget(), dialog.captureField);
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
        },
        [](CDialogKeySelect& dialog) {
            testing::PressAndRelease(&dialog, Qt::Key_A, EvdevA);
            EXPECT_EQ(dialog.captureField->text(), "Keyboard a and A");
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(dialog.focusWidget(), Qt::Key_M, Qt::AltModifier);
            ASSERT_EQ(dialog.focusWidget(), dialog.modifierList);
            QTest::keyClick(dialog.modifierList, Qt::Key_Down);
            EXPECT_EQ(dialog.modifierList->currentText(), "L-CTRL");
            testing::PressAndReleaseWithCtrl(&dialog, Qt::Key_Return, EvdevEnter);
        },
    });
    QTest::keyClick(View().defaultPage->focusWidget(), Qt::Key_Return);
    QTest::keyClick(View().defaultPage->focusWidget(), Qt::Key_Right);
    QTest::keyClick(View().defaultPage->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(script.answered, 2u);
    const DeviceConfiguration& configuration = View().Document().Configuration();
    EXPECT_EQ(KeyCode(configuration, LayerIndex::Default, 0), 0x0205);
    EXPECT_EQ(KeyCode(configuration, LayerIndex::Default, 1), 0xE004);
}

// Shift+F10 opens the context menu of the control with the focus, as the Menu key does: a key, a macro
// step and a number field.
TEST_F(KeyboardOnly, ShiftF10OpensTheContextMenuOfTheFocusedControl) {
    struct Case {
        const char* name;
        int tab;
        std::function<QWidget*()> control;
    };
    const Case cases[] = {
        {"key", 0, [this] { return static_cast<QWidget*>(View().defaultPage->Button(3)); }},
        {"macro step", 5,
         [this] { return FindControl(View().macroPage, CFormViewMacro::FirstStepButtonId + 4); }},
        {"custom byte", 4, [this] { return static_cast<QWidget*>(View().customPage->fields[2]); }},
    };
    for (const Case& c : cases) {
        ShowTab(c.tab);
        Activate();
        QWidget* control = c.control();
        ASSERT_NE(control, nullptr) << c.name;
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_FALSE(menu->actions().isEmpty()) << c.name;
        menu->close();
    }
}

} // namespace
} // namespace r27
