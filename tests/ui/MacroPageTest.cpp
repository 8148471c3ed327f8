/*
 * Drives the editor's macro page the way a user does: it clicks the macros tab, chooses list
 * entries, clicks step buttons and answers the modal key and time dialogs. Each table case gives a
 * stored macro record, a sequence of Actions, and the record and captions expected afterwards.
 * Perform turns each Action into clicks and dialog answers, going through ClickAndAnswer and a
 * ModalWatcher. The parameterised test gives every macro other than the one under test bytes of
 * its own, so an edit that lands in the wrong record or byte breaks the comparison, and it checks
 * the composed image too. Two further tests check that file commands redraw the page from the
 * configuration and that the page and its dialogs follow the window's language.
 */
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "pages/CDialogCellTime.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/CFormViewMacro.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/ModalWatcher.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace r27 {
namespace {

using Page = CFormViewMacro;

// Position of the macro page's tab in the view's tab bar, clicked by OpenMacroPage.
constexpr int MacrosTab = 5;
// Usage passed to Key to choose the key dialog's row that empties a step; the case "None empties
// the step" expects that step's byte back at 0xFF.
constexpr std::uint16_t None = 0xFFFF;

// What a user's choice of an entry does to the list.
void Pick(QComboBox* list, int index) {
    testing::Choose(list, index);
}

// One thing the user does on the page, or a look at one step button in between.
struct Action {
    // Shows and ShowAgain are checks rather than edits: Shows compares a step caption in the
    // middle of a sequence, and ShowAgain shows another macro and comes back so the page redraws
    // from the stored record.
    enum Kind { ChooseMode, PickKey, CancelKey, PickTime, CancelTime, Clear, ShowAgain, Shows };
    // Fields default to 0, so each factory below sets only what Perform reads for its kind.
    explicit Action(Kind kind, int step = 0, int value = 0, int preselected = 0, QString text = {})
        : kind(kind), step(step), value(value), preselected(preselected), text(std::move(text)) {}

    Kind kind;
    // One-based step button number; StepButton maps it onto consecutive control ids.
    int step;
    int value;       // ChooseMode: list position; PickKey: usage; PickTime: list position
    int preselected; // PickTime, CancelTime: the position the time dialog must offer
    QString text;    // Shows: the caption of `step`
};

Action Mode(int position) {
    return Action(Action::ChooseMode, 0, position);
}
Action Key(int step, std::uint16_t usage) {
    return Action(Action::PickKey, step, usage);
}
// Perform chooses row 1 before Cancel, so a kept step proves that Cancel discards a choice that
// was made.
Action KeyCancelled(int step) {
    return Action(Action::CancelKey, step);
}
// The time dialog only ever opens from step 1, hence the fixed step; a chosen position of -1 means
// OK is pressed without choosing, since Perform skips the Pick for negative values.
Action Time(int preselected, int chosen) {
    return Action(Action::PickTime, 1, chosen, preselected);
}
// Perform picks position 100 before Cancel, so the stored time-out stays only if Cancel throws the
// changed choice away.
Action TimeCancelled(int preselected) {
    return Action(Action::CancelTime, 1, 0, preselected);
}
Action Clear() {
    return Action(Action::Clear);
}
Action ShowAgain() {
    return Action(Action::ShowAgain);
}
Action Shows(int step, const char* text) {
    return Action(Action::Shows, step, 0, 0, QString::fromUtf8(text));
}

// Bytes of one macro record; every byte not listed is 0xFF.
using SparseRecord = std::vector<std::pair<std::size_t, std::uint8_t>>;

// Filling with 0xFF first makes an empty SparseRecord the never-used record; for example {{0, 2},
// {1, 5}} gives 2, 5 and then 0xFF everywhere else.
MacroRecord RecordOf(const SparseRecord& bytes) {
    MacroRecord record;
    record.fill(0xFF);
    for (const auto& [byte, value] : bytes) {
        record[byte] = value;
    }
    return record;
}

// stored is placed in the configuration before the page opens, actions run in order, and after is
// the whole expected record; modeShown is the mode list's current text, empty when byte 0 holds a
// mode the list does not name, such as 3.
struct MacroCase {
    const char* name;
    std::size_t macro;
    SparseRecord stored;
    std::vector<Action> actions;
    SparseRecord after;
    QString modeShown;
    std::map<int, QString> labels; // steps not listed are blank
};

// GoogleTest prints a parameter with this in failure messages, so a failure names the case instead
// of dumping its bytes.
void PrintTo(const MacroCase& c, std::ostream* out) {
    *out << c.name;
}

// Byte 0 holds the mode (0 Stable, 1 Typing, 2 Cell) and byte n step n. In mode Cell, step 1 is a
// time-out in units of 100 ms, so 3 shows "300\nms" and 254 shows "25400\nms", while 0xFF shows
// "kein\nTimeout".
const std::vector<MacroCase> Cases{
    {"a never used macro takes the shown mode with its first step",
     12,
     {},
     {Key(3, 0x04)},
     {{0, 0}, {3, 0x04}},
     "Stable",
     {{3, "A"}}},
    {"a mode the list does not name stays while steps change",
     40,
     {{0, 3}, {2, 0x05}},
     {Shows(2, "B"), Key(2, 0x06), ShowAgain()},
     {{0, 3}, {2, 0x06}},
     "",
     {{2, "C"}}},
    {"only a choice in the list replaces a mode it does not name",
     41,
     {{0, 3}},
     {Mode(MacroModeTyping)},
     {{0, 1}},
     "Typing",
     {}},
    {"an empty step 1 in mode Cell sets no time-out, and OK without a choice keeps it so",
     7,
     {{0, 2}},
     {Shows(1, "kein\nTimeout"), Time(-1, -1), TimeCancelled(-1)},
     {{0, 2}},
     "Cell",
     {{1, "kein\nTimeout"}}},
    {"step 1 = 3 is a time-out in mode Cell",
     8,
     {{0, 2}, {1, 3}},
     {},
     {{0, 2}, {1, 3}},
     "Cell",
     {{1, "300\nms"}}},
    {"step 1 = 3 is no macro key in mode Stable", 9, {{0, 0}, {1, 3}}, {}, {{0, 0}, {1, 3}}, "Stable", {}},
    {"the time dialog offers the stored time-out, and Cancel keeps it",
     10,
     {{0, 2}, {1, 7}},
     {TimeCancelled(7)},
     {{0, 2}, {1, 7}},
     "Cell",
     {{1, "700\nms"}}},
    {"OK on the time dialog stores the chosen time-out",
     11,
     {{0, 2}, {1, 7}, {2, 0x04}},
     {Time(7, 254)},
     {{0, 2}, {1, 254}, {2, 0x04}},
     "Cell",
     {{1, "25400\nms"}, {2, "A"}}},
    {"a time-out set on a fresh macro makes it a Cell macro",
     13,
     {},
     {Mode(MacroModeCell), Shows(1, "kein\nTimeout"), Time(-1, 5)},
     {{0, 2}, {1, 5}},
     "Cell",
     {{1, "500\nms"}}},
    {"a key in step 1 shows as the time-out it becomes as soon as the macro becomes Cell",
     14,
     {{0, 0}, {1, 0x04}},
     {Shows(1, "A"), Mode(MacroModeCell), Shows(1, "400\nms"), ShowAgain(), TimeCancelled(4)},
     {{0, 2}, {1, 0x04}},
     "Cell",
     {{1, "400\nms"}}},
    {"None empties the step",
     20,
     {{0, 1}, {5, 0x04}, {6, 0x05}},
     {Key(5, None)},
     {{0, 1}, {6, 0x05}},
     "Typing",
     {{6, "B"}}},
    {"Cancel on the key dialog keeps the step",
     21,
     {{0, 1}, {5, 0x04}},
     {KeyCancelled(5)},
     {{0, 1}, {5, 0x04}},
     "Typing",
     {{5, "A"}}},
    {"Clear empties every step and makes the macro Stable",
     100,
     {{0, 2}, {1, 9}, {17, 0x06}, {31, 0x05}},
     {Clear(), ShowAgain()},
     {{0, 0}},
     "Stable",
     {}},
    {"the last step of the last macro is the image's last byte",
     175,
     {},
     {Key(31, 0xE7)},
     {{0, 0}, {31, 0xE7}},
     "Stable",
     {{31, "R-Win"}}},
    {"a macro built by clicks shows the same after another macro was shown",
     33,
     {},
     {Mode(MacroModeTyping), Key(1, 0x04), Key(2, 0x36), Key(30, 0x28), ShowAgain()},
     {{0, 1}, {1, 0x04}, {2, 0x36}, {30, 0x28}},
     "Typing",
     {{1, "A"}, {2, ";"}, {30, "Return"}}},
};

// The editor window with helpers that work the macro page as a user does.
class MacroPage : public EditorWindowFixture {
protected:
    // Clicks the tab's centre rather than setting the index, so the switch goes through the tab
    // bar's mouse handling; EXPECT rather than ASSERT still lets the page be returned.
    CFormViewMacro* OpenMacroPage() {
        CR27View* view = frame().View();
        QTabBar* tabs = view->TabViews()->TabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(MacrosTab).center());
        EXPECT_TRUE(view->macroPage->isVisible());
        return view->macroPage;
    }
    // Reads through the view's document on every call, so it sees the configuration as the page's
    // edits left it.
    const DeviceConfiguration& Config() { return frame().View()->Document().Configuration(); }

    static QComboBox* List(CFormViewMacro* page, int id) { return FindControlAs<QComboBox>(page, id); }
    // Step 1 maps to FirstStepButtonId, and step 31 to FirstStepButtonId + 30.
    static QPushButton* StepButton(CFormViewMacro* page, int step) {
        return FindControlAs<QPushButton>(page, Page::FirstStepButtonId + step - 1);
    }

    // Clicks `button` and hands the modal dialog of type T that it opens to `answer`, which must close it.
    template <typename T>
    void ClickAndAnswer(QPushButton* button, const std::function<void(T&)>& answer) {
        // A dialog of another type records a failure and is rejected, so its modal loop returns
        // and the click below does not hang the test.
        ModalWatcher watcher([&answer](QWidget* modal) {
            auto* dialog = qobject_cast<T*>(modal);
            if (dialog == nullptr) {
                ADD_FAILURE() << "another dialog opened: " << modal->metaObject()->className();
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            answer(*dialog);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // False when the click opened no modal dialog at all.
        EXPECT_TRUE(watcher.seen);
    }

    void Perform(CFormViewMacro* page, std::size_t macro, const Action& action) {
        switch (action.kind) {
        case Action::ChooseMode:
            Pick(List(page, Page::ModeListId), action.value);
            break;
        case Action::PickKey:
        case Action::CancelKey:
            // PickKey finds the row of the wanted usage in MacroKeyTable, the table the dialog
            // lists, before pressing OK.
            ClickAndAnswer<CDialogKeySelectMacro>(StepButton(page, action.step), [&action](auto& dialog) {
                if (action.kind == Action::CancelKey) {
                    testing::ChooseRow(dialog.keyList, 1);
                    dialog.cancelButton->click();
                    return;
                }
                const auto row = FindRowByUsage(MacroKeyTable, std::uint16_t(action.value));
                ASSERT_TRUE(row.has_value());
                testing::ChooseRow(dialog.keyList, *row);
                dialog.okButton->click();
            });
            break;
        case Action::PickTime:
        case Action::CancelTime:
            ClickAndAnswer<CDialogCellTime>(StepButton(page, action.step), [&action](auto& dialog) {
                // The dialog must open on the stored time-out's position, or -1 when step 1 holds
                // none.
                EXPECT_EQ(dialog.timeList->currentIndex(), action.preselected);
                if (action.kind == Action::CancelTime) {
                    Pick(dialog.timeList, 100);
                    dialog.cancelButton->click();
                    return;
                }
                // A negative value presses OK with the preselection untouched, covering the case
                // where nothing is preselected and OK must leave step 1 empty.
                if (action.value >= 0) {
                    Pick(dialog.timeList, action.value);
                }
                dialog.okButton->click();
            });
            break;
        case Action::Clear:
            QTest::mouseClick(FindControlAs<QPushButton>(page, Page::ClearButtonId), Qt::LeftButton);
            break;
        case Action::ShowAgain:
            // The next macro, wrapping to 0 after the last one, is shown and then left, so the
            // page rebuilds from the configuration instead of keeping what the clicks drew.
            Pick(List(page, Page::MacroNumListId), int((macro + 1) % MacroCount));
            Pick(List(page, Page::MacroNumListId), int(macro));
            break;
        case Action::Shows:
            EXPECT_EQ(StepButton(page, action.step)->text(), action.text) << "step " << action.step;
            break;
        }
    }
};

// Combines the editor fixture with a MacroCase parameter.
class MacroPageInView : public MacroPage, public ::testing::WithParamInterface<MacroCase> {};

// The page in the editor's view, on a configuration in which every other macro holds bytes of its own, so
// that a write to the wrong record or byte shows.
TEST_P(MacroPageInView, EditsChangeExactlyTheirBytesAndTheButtonsFollow) {
    const MacroCase& c = GetParam();
    OpenWith([&c](EditorFileState& state) {
        DeviceConfiguration& config = state.configuration;
        // (m + 3 * k) % 251 gives each macro its own pattern, so macro 1 byte 2 holds 7 and macro
        // 2 byte 2 holds 8, and no filled byte is ever 0xFF, the empty value.
        for (std::size_t m = 0; m < MacroCount; ++m) {
            for (std::size_t k = 0; k < MacroRecordSize; ++k) {
                config.macros[m][k] = std::uint8_t((m + 3 * k) % 251);
            }
        }
        // A non-zero layer entry, so the layers comparison below would catch a macro edit that
        // spills into layers.
        config.layers[1][5] = 0x1234;
        config.macros[c.macro] = RecordOf(c.stored);
    });
    // A copy taken after opening and before any click; only the case's macro may differ from it.
    const DeviceConfiguration before = Config();

    CFormViewMacro* page = OpenMacroPage();
    Pick(List(page, Page::MacroNumListId), int(c.macro));
    for (const Action& action : c.actions) {
        Perform(page, c.macro, action);
    }

    DeviceConfiguration expected = before;
    expected.macros[c.macro] = RecordOf(c.after);
    DeviceConfiguration config = Config();
    EXPECT_EQ(config.macros, expected.macros);
    EXPECT_EQ(config.layers, before.layers);
    // The image is composed from the edited macros, and the record must sit at the start of block
    // MacroImageOffset / BlockSize + macro.
    config.ComposeImage();
    const std::size_t block = MacroImageOffset / BlockSize + c.macro;
    EXPECT_TRUE(std::equal(expected.macros[c.macro].begin(), expected.macros[c.macro].end(),
                           config.image.begin() + std::ptrdiff_t(block * BlockSize)));

    // ShowAgain and the dialogs must leave the case's macro selected.
    EXPECT_EQ(List(page, Page::MacroNumListId)->currentIndex(), int(c.macro));
    EXPECT_EQ(List(page, Page::ModeListId)->currentText(), c.modeShown);
    for (int step = 1; step <= Page::StepCount; ++step) {
        const auto label = c.labels.find(step);
        EXPECT_EQ(StepButton(page, step)->text(), label != c.labels.end() ? label->second : QString())
            << "step " << step;
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "step 1 = 3" turns into "step_1___3".
INSTANTIATE_TEST_SUITE_P(Cases, MacroPageInView, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<MacroCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A configuration replaced as a whole reaches the page from the document, not through its lists; New takes
// the page back to Macro #0.
TEST_F(MacroPage, TheFileCommandsRedrawThePageFromTheConfiguration) {
    CFormViewMacro* page = OpenMacroPage();
    // Macro 9 is chosen before the configuration is replaced, so the page must keep that selection
    // and show the new record: mode 2 reads Cell, time-out 12 reads "1200\nms" and usage 0x04
    // reads "A".
    Pick(List(page, Page::MacroNumListId), 9);
    OpenWith([](EditorFileState& state) {
        state.configuration.macros[9] = RecordOf({{0, 2}, {1, 12}, {2, 0x04}});
    });
    EXPECT_EQ(List(page, Page::MacroNumListId)->currentIndex(), 9);
    EXPECT_EQ(List(page, Page::ModeListId)->currentText(), "Cell");
    EXPECT_EQ(StepButton(page, 1)->text(), "1200\nms");
    EXPECT_EQ(StepButton(page, 2)->text(), "A");

    // New must reset the selection to macro 0 and empty every record.
    Choose(command::New);
    EXPECT_EQ(List(page, Page::MacroNumListId)->currentIndex(), 0);
    EXPECT_EQ(List(page, Page::ModeListId)->currentText(), "Stable");
    for (int step = 1; step <= Page::StepCount; ++step) {
        EXPECT_EQ(StepButton(page, step)->text(), QString()) << "step " << step;
    }
    EXPECT_EQ(Config().macros[0], RecordOf({}));

    // A key set after New lands in macro 0 and writes mode byte 0, and macro 9 stays empty, which
    // shows that New replaced every macro.
    Perform(page, 0, Key(4, 0x05));
    EXPECT_EQ(Config().macros[0], RecordOf({{0, 0}, {4, 0x05}}));
    EXPECT_EQ(Config().macros[9], RecordOf({}));
}

// The page's texts and the two dialogs it opens follow the window's language.
TEST_F(MacroPage, ThePageAndItsDialogsSpeakTheWindowsLanguage) {
    // The English run reads its texts from the module; the German texts are built in.
    InstallEnglishModule();
    struct Language {
        int command;
        const char *mode, *clear, *keyTitle, *timeTitle, *cancel;
    };
    for (const Language& language :
         {Language{command::LanguageEnglish, "Mode", "Clear", "Assign Key: step 2 of macro #0",
                   "Set Time-out", "&Close"},
          Language{command::LanguageGerman, "Modus", "Leeren", "Taste zuweisen: Schritt 2 von Makro #0",
                   "Timeout einstellen", "S&chließen"}}) {
        Choose(language.command);
        // The page is looked up again after each language command.
        CFormViewMacro* page = OpenMacroPage();
        EXPECT_EQ(ControlText(FindControl(page, Page::ModeLabelId)), QString::fromUtf8(language.mode));
        EXPECT_EQ(ControlText(FindControl(page, Page::ClearButtonId)), QString::fromUtf8(language.clear));
        // This label reads the same in both languages.
        EXPECT_EQ(ControlText(FindControl(page, Page::MacroNumLabelId)), "Macro Num");

        // Step 2 opens the key dialog, whose title names the step and the macro.
        ClickAndAnswer<CDialogKeySelectMacro>(StepButton(page, 2), [&language](auto& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(language.keyTitle));
            dialog.cancelButton->click();
        });
        // Only step 1 in mode Cell opens the time dialog, so the mode is switched first.
        Pick(List(page, Page::ModeListId), MacroModeCell);
        ClickAndAnswer<CDialogCellTime>(StepButton(page, 1), [&language](auto& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(language.timeTitle));
            EXPECT_EQ(dialog.cancelButton->text(), QString::fromUtf8(language.cancel));
            EXPECT_EQ(dialog.okButton->text(), "&OK");
            // 255 positions cover time-outs 0 to 254 in steps of 100 ms, so position 254 reads
            // "25400 ms".
            ASSERT_EQ(dialog.timeList->count(), 255);
            EXPECT_EQ(dialog.timeList->itemText(0), "0ms");
            EXPECT_EQ(dialog.timeList->itemText(1), "100 ms");
            EXPECT_EQ(dialog.timeList->itemText(254), "25400 ms");
            dialog.cancelButton->click();
        });
    }
}

} // namespace
} // namespace r27
