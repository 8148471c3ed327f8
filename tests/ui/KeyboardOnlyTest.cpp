#include "tests/ui/DialogScript.h"
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "model/KeyUsageTable.h"
#include "pages/CDialogKeySelect.h"
#include "pages/KeySearchBox.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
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

} // namespace
} // namespace r27
