/*
 * Tests the mouse settings page and the custom page, first bound to a bare EditorDocument and then
 * inside the editor window. In the SettingsPages fixture, Hold changes the document's state and
 * reopens it, so both pages refresh the way they do when a file is opened. The tests then read the
 * controls and the saved record: MouseSettingsRecord from BuildSettings, customBytes and the
 * lock-key byte. User actions (clicks, Choose, RetypeAndFinish) must turn into document edits with
 * named undo entries. SettingsPagesInView checks the layout in the real window: option boxes in
 * screen order, labels that change with the language, no text cut off, and a file-only note that
 * nothing overlaps.
 */
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "document/EditorDocument.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

namespace r27 {
namespace {

using testing::Choose;
using testing::Retype;

// The option boxes of the mouse page, by control id, in their order on screen.
const std::vector<int> OptionBoxesOnScreen{1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010};
// The four ballistic option boxes are kept apart from OptionBoxesOnScreen because only the latter
// has its screen order checked.
const std::vector<int> BallisticOptionBoxes{1023, 1024, 1025, 1026};

// Collects the ids of every ticked box from both lists; each id must exist on the page, since the
// found control is dereferenced without a check.
std::set<int> CheckedBoxes(const QWidget& page) {
    std::set<int> checked;
    for (int id : OptionBoxesOnScreen) {
        if (FindControlAs<QCheckBox>(&page, id)->isChecked()) {
            checked.insert(id);
        }
    }
    for (int id : BallisticOptionBoxes) {
        if (FindControlAs<QCheckBox>(&page, id)->isChecked()) {
            checked.insert(id);
        }
    }
    return checked;
}

QString FieldText(const QWidget& page, int id) {
    // Reads the text the field shows, which is what the user sees rather than the value the
    // document holds.
    return FindControlAs<CHexEdit>(&page, id)->text();
}

// The two settings pages attached to one document, as the editor view attaches them.
class SettingsPages : public ::testing::Test {
protected:
    // Both pages are attached to the same document before any test step, so each one follows every
    // Open and every edit.
    SettingsPages() {
        mouse.Attach(document);
        custom.Attach(document);
    }
    // The document as `change` makes it, given to it as Open gives it.
    void Hold(const std::function<void(EditorFileState&)>& change) {
        EditorFileState state = document.State();
        change(state);
        document.Open(state, DocumentFile{});
    }
    // The record Save would write, built from the document rather than from the page.
    MouseSettingsRecord Saved() const { return document.State().mouse.BuildSettings(); }

    EditorDocument document;
    CFormViewMouse mouse;
    CFormViewCustom custom;
};

// shown is the record loaded into the document, built is the record expected back from
// BuildSettings, function is the expected list text and checked the ids of the expected ticked
// boxes.
struct RecordCase {
    const char* name;
    MouseSettingsRecord shown;
    MouseSettingsRecord built;
    QString function;
    std::set<int> checked;
};

TEST_F(SettingsPages, TheMousePageShowsTheDocumentsSettings) {
    const std::vector<RecordCase> cases{
        {"defaults", DefaultMouseSettingsRecord, DefaultMouseSettingsRecord, "Aus", {}},
        {"bit 2 is Auto Center, fourth on screen",
         {0, 0x04, 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF},
         {0, 0x04, 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF},
         "Rollkugel",
         {1006}},
        {"bit 3 is Auto Range, third on screen",
         {1, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF},
         {1, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF},
         "Steuerknüppel",
         {1005}},
        {"every bit, the largest values",
         {2, 0xFF, 255, 255, 255, 255, 0x0F, 255, 255, 255, 255, 255, 255, 255, 255, 0xFF},
         {2, 0xFF, 255, 255, 255, 255, 0x0F, 255, 255, 255, 255, 255, 255, 255, 255, 0xFF},
         "Vier-Quadranten-Sensor",
         {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1023, 1024, 1025, 1026}},
        {"code 3 is the slow sensor at list position 4",
         {3, 0x21, 60, 185, 30, 10, 0x05, 3, 5, 8, 10, 13, 15, 18, 20, 0xFF},
         {3, 0x21, 60, 185, 30, 10, 0x05, 3, 5, 8, 10, 13, 15, 18, 20, 0xFF},
         "Vier-Quadranten-Sensor (langsam)",
         {1003, 1008, 1023, 1025}},
        {"code 4 shows Off and builds 255; ballistic bits 4-7 and byte 15 are dropped",
         {4, 0x40, 9, 8, 7, 6, 0xF8, 1, 2, 3, 4, 5, 6, 7, 8, 0x00},
         {255, 0x40, 9, 8, 7, 6, 0x08, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF},
         "Aus",
         {1009, 1026}},
        {"code 7 shows Off",
         {7, 0x80, 0, 0, 0, 0, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12},
         {255, 0x80, 0, 0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF},
         "Aus",
         {1010}},
    };
    // Before each case, a box is clicked and 77 is typed into a ballistic field, so the page holds
    // user edits that Hold must replace with the loaded record.
    for (const RecordCase& c : cases) {
        // Boxes and fields the user changed before must not leak into what is shown.
        mouse.optionBoxes[5]->click();
        testing::RetypeAndFinish(mouse.ballisticFields[5], QStringLiteral("77"));
        Hold([&c](EditorFileState& state) { state.mouse.ShowSettings(c.shown); });
        EXPECT_EQ(mouse.functionList->currentText(), c.function) << c.name;
        EXPECT_EQ(CheckedBoxes(mouse), c.checked) << c.name;
        // Field 1011 shows record byte 2 in decimal; field 5 shows byte 12, so the ballistic table
        // starts at byte 7.
        EXPECT_EQ(FieldText(mouse, 1011), QString::number(c.shown[2])) << c.name;
        EXPECT_EQ(FieldText(mouse, 5), QString::number(c.shown[12])) << c.name; // the sixth ballistic value
        EXPECT_EQ(Saved(), c.built) << c.name;
        EXPECT_EQ(mouse.ShownSettings(), document.State().mouse) << c.name;
    }
}

// Each change on the page is one edit of the document, named by its setting.
TEST_F(SettingsPages, TheMousePageEditsWhatTheUserSetsOnIt) {
    // List position 4 is code 3, so byte 0 becomes 3; clicking 1026 sets byte 6 to 0x08, and the
    // empty text in field 1012 saves 0 as byte 3.
    Choose(mouse.functionList, 4);
    FindControlAs<QCheckBox>(&mouse, 1006)->click();
    FindControlAs<QCheckBox>(&mouse, 1026)->click();
    testing::RetypeAndFinish(FindControlAs<CHexEdit>(&mouse, 1011), QStringLiteral("0"));
    testing::RetypeAndFinish(FindControlAs<CHexEdit>(&mouse, 1012), QString());
    testing::RetypeAndFinish(FindControlAs<CHexEdit>(&mouse, 5), QStringLiteral("255"));
    // Typing "300" stops after "30", which is saved as byte 14; because this is the last edit, the
    // undo entry names BallisticTable + 7, that is, byte 14.
    testing::RetypeAndFinish(FindControlAs<CHexEdit>(&mouse, 1022),
                             QStringLiteral("300")); // 300 cannot be typed: 30 stays
    const MouseSettingsRecord expected{3, 0x04, 0, 0, 30, 10, 0x08, 3, 5, 8, 10, 13, 255, 18, 30, 0xFF};
    EXPECT_EQ(Saved(), expected);
    // Asserted before the dereference below, since UndoName() returns null when there is nothing
    // to undo.
    ASSERT_NE(document.UndoName(), nullptr);
    EXPECT_EQ(*document.UndoName(),
              (EditName{.kind = EditName::Kind::MouseSetting,
                        .index = int(MouseSettingFieldOf(MouseSettingsByte::BallisticTable + 7))}));
    // SettingName turns the index in the undo entry into the page's label, here the eighth
    // ballistic entry.
    EXPECT_EQ(mouse.SettingName(std::size_t(document.UndoName()->index)), "Ballistische Tabelle 8");

    // The defaults button resets both the record and the shown fields, as one undo entry of kind
    // MouseDefaults.
    mouse.defaultsButton->click();
    EXPECT_EQ(Saved(), DefaultMouseSettingsRecord);
    EXPECT_EQ(FieldText(mouse, 1012), QStringLiteral("185"));
    EXPECT_EQ(document.UndoName()->kind, EditName::Kind::MouseDefaults);
}

// shown is the lock-key byte that is loaded, fn1 and fn2 are the expected list texts (empty when
// nothing is selected), and built is the byte expected back.
struct LockKeyCase {
    std::uint8_t shown;
    QString fn1;
    QString fn2;
    std::uint8_t built;
};

TEST_F(SettingsPages, TheLockKeyListsShowTheByteAndEachChangesItsOwnHalf) {
    const std::vector<LockKeyCase> cases{
        {0x00, "Keine", "Keine", 0x00},
        {0x52, "Caps", "Kana", 0x52},
        {0x31, "Num", "Scroll", 0x31},
        {0x44, "Compose", "Compose", 0x44},
        // A nibble without an entry leaves its list without a selection and is kept as it was given.
        {0x5A, "", "Kana", 0x5A},
        {0xA5, "Kana", "", 0xA5},
        {0xFF, "", "", 0xFF},
    };
    // The low nibble selects FN1 and the high nibble FN2: 0x52 shows Caps on FN1 and Kana on FN2,
    // and 0x5A leaves FN1 without a selection.
    for (const LockKeyCase& c : cases) {
        Hold([&c](EditorFileState& state) { state.lockKeys = LockKeySelection::FromByte(c.shown); });
        EXPECT_EQ(custom.fn1List->currentText(), c.fn1) << int(c.shown);
        EXPECT_EQ(custom.fn2List->currentText(), c.fn2) << int(c.shown);
        EXPECT_EQ(document.State().lockKeys.ToByte(), c.built) << int(c.shown);
    }
    Hold([](EditorFileState& state) { state.lockKeys = LockKeySelection::FromByte(0x5A); });
    // The list index is the nibble value: with 0x5A loaded, choosing index 2 on FN2 gives 0x2A and
    // keeps the unlisted low nibble A.
    Choose(FindControlAs<QComboBox>(&custom, CFormViewCustom::Fn2ListId), 2);
    EXPECT_EQ(document.State().lockKeys.ToByte(), 0x2A);
    Choose(FindControlAs<QComboBox>(&custom, CFormViewCustom::Fn1ListId), 2);
    // FN1 set to 2 and then FN2 set to 5 gives 0x52; each list rewrites only its own nibble.
    Choose(FindControlAs<QComboBox>(&custom, CFormViewCustom::Fn2ListId), 5);
    EXPECT_EQ(document.State().lockKeys.ToByte(), 0x52);
}

// A finished edit shows what Save will write from the field, in the page's format.
TEST_F(SettingsPages, AFinishedEditShowsTheValueThatIsSaved) {
    // Custom fields show two upper-case hex digits (an empty field becomes 00, "a" becomes 0A);
    // mouse fields show decimal without leading zeros (empty becomes 0, "007" becomes 7).
    const struct {
        CHexEdit* field;
        QString typed;
        QString shown;
    } cases[] = {
        {custom.fields[0], QString(), QStringLiteral("00")},
        {custom.fields[1], QStringLiteral("3c"), QStringLiteral("3C")},
        {custom.fields[2], QStringLiteral("a"), QStringLiteral("0A")},
        {custom.fields[3], QStringLiteral("FF"), QStringLiteral("FF")},
        {mouse.axisFields[0], QString(), QStringLiteral("0")},
        {mouse.axisFields[1], QStringLiteral("007"), QStringLiteral("7")},
        {mouse.ballisticFields[7], QStringLiteral("255"), QStringLiteral("255")},
    };
    for (const auto& c : cases) {
        testing::RetypeAndFinish(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown) << c.typed.toStdString();
    }
    // Checks the document's values as well, so a field that only reformats its text and saves
    // nothing would fail.
    EXPECT_EQ(document.State().customBytes[0], 0x00);
    EXPECT_EQ(document.State().customBytes[1], 0x3C);
    EXPECT_EQ(Saved()[MouseSettingsByte::AxisMinimum], 0);
    EXPECT_EQ(Saved()[MouseSettingsByte::AxisMaximum], 7);
}

TEST_F(SettingsPages, CustomBytesAreReadAsHexNumbersAndShownAsTwoUpperCaseDigits) {
    // Every custom byte starts at 0xFF before any edit.
    std::array<std::uint8_t, CustomByteCount> expected;
    expected.fill(0xFF);
    EXPECT_EQ(document.State().customBytes, expected);
    EXPECT_EQ(custom.CustomByteTexts()[0], QStringLiteral("FF"));

    testing::RetypeAndFinish(custom.fields[0], QStringLiteral("a"));
    testing::RetypeAndFinish(custom.fields[1], QStringLiteral("F"));
    testing::RetypeAndFinish(custom.fields[15], QString());
    // Retype without finishing leaves the raw text and does not reformat it; only the Return key
    // below commits the value and shows it as "7C".
    Retype(custom.fields[11], QStringLiteral("7c"));
    EXPECT_EQ(custom.CustomByteTexts()[11], QStringLiteral("7c")) << "not finished yet";
    QTest::keyClick(custom.fields[11], Qt::Key_Return);
    expected[0] = 0x0A;
    expected[1] = 0x0F;
    expected[15] = 0x00;
    expected[11] = 0x7C;
    EXPECT_EQ(document.State().customBytes, expected);
    EXPECT_EQ(custom.CustomByteTexts()[11], QStringLiteral("7C"));
    // Control ids are looked up inside one page, so 1023 here is custom field 11 and not the mouse
    // page's ballistic box with the same id.
    EXPECT_EQ(FindControlAs<CHexEdit>(&custom, 1023), custom.fields[11]);

    Choose(custom.fn1List, 3);
    // The default button resets all custom bytes and also the FN1 list, as one undo entry of kind
    // CustomDefaults.
    custom.defaultButton->click();
    expected.fill(0xFF);
    EXPECT_EQ(document.State().customBytes, expected);
    EXPECT_EQ(custom.fn1List->currentText(), QStringLiteral("Keine"));
    EXPECT_EQ(document.UndoName()->kind, EditName::Kind::CustomDefaults);
}

class SettingsPagesInView : public EditorWindowFixture {
protected:
    // Labels and check boxes whose text does not fit their width (a note of several lines: its height), by
    // text.
    static QStringList CutOff(const QWidget* page) {
        QStringList cut;
        for (const QWidget* child : page->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(child);
            // Only labels and check boxes are checked; other widgets fail this test and are
            // skipped.
            const bool hasText = label != nullptr || qobject_cast<const QCheckBox*>(child);
            if (label != nullptr && label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height()) {
                    cut << label->text();
                }
            } else if (hasText && child->width() < child->sizeHint().width()) {
                cut << ControlText(child);
            }
        }
        return cut;
    }
    // The controls of the page that overlap `control`, by text.
    static QStringList Overlapping(const QWidget* page, const QWidget* control) {
        QStringList overlapping;
        // Looks only at direct, visible children and skips group boxes, because a group box's
        // frame surrounds other controls and would always be listed.
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != control && child->isVisible() && child->geometry().intersects(control->geometry()) &&
                qobject_cast<const QGroupBox*>(child) == nullptr) {
                overlapping << ControlText(child);
            }
        }
        return overlapping;
    }
};

TEST_F(SettingsPagesInView, StartWithTheDefaultsAndRelabelWithTheLanguageWithoutCuttingTextOff) {
    // The English module is installed first, but the first pass below still runs in German until
    // the language command is chosen.
    InstallEnglishModule();
    CR27View* view = frame().View();
    EXPECT_EQ(view->mousePage->ShownSettings(), MouseSettings{});
    EXPECT_EQ(view->customPage->CustomByteTexts()[0], "FF");
    EXPECT_EQ(view->customPage->fn1List->currentIndex(), 0);

    // The boxes are sorted by their y position; each pair holds the id as well, so after sorting
    // the ids must come in the order of OptionBoxesOnScreen.
    std::vector<std::pair<int, int>> onScreen;
    for (int id : OptionBoxesOnScreen) {
        onScreen.emplace_back(FindControl(view->mousePage, id)->y(), id);
    }
    std::sort(onScreen.begin(), onScreen.end());
    for (std::size_t i = 0; i < onScreen.size(); ++i) {
        EXPECT_EQ(onScreen[i].second, OptionBoxesOnScreen[i]);
    }

    struct Label {
        QWidget* page;
        int id;
        QString german;
        QString english;
    };
    const std::vector<Label> labels{
        {view->mousePage, 1056, "Funktion", "Function"},
        {view->mousePage, 1006, "Automatische Zentrierung", "Automatic Centring"},
        {view->mousePage, 1062, "Ballistische Optionen", "Ballistic Options"},
        {view->mousePage, 1026, "Z langsam", "Z Slow mode"},
        {view->mousePage, 1027, "Standardwerte", "Defaults"},
        {view->customPage, 1065, "Benutzerdefinierte Bytes", "Custom Bytes"},
        {view->customPage, 1066, "Lock Tasten", "Lock Keys"},
        {view->customPage, 1029, "Standardwerte", "Defaults"},
        // The keypad takes neither page's settings: each page says so.
        {view->mousePage, control::FileOnlyNote,
         "Nur in der Datei: Das Gerät nimmt diese Einstellungen nicht an.",
         "File only: the keypad does not take these settings."},
        {view->customPage, control::FileOnlyNote,
         "Nur in der Datei: Das Gerät nimmt diese Einstellungen nicht an.",
         "File only: the keypad does not take these settings."},
    };
    // Both passes use the same window, so the second pass checks that the labels are changed in
    // place when the language switches.
    for (const bool english : {false, true}) {
        if (english) {
            Choose(command::LanguageEnglish);
        }
        for (const Label& label : labels) {
            EXPECT_EQ(ControlText(FindControl(label.page, label.id)), english ? label.english : label.german)
                << label.id;
        }
        // List entries that have no string id of their own follow too, keeping what is selected.
        EXPECT_EQ(view->mousePage->functionList->currentText(), english ? "Off" : "Aus");
        EXPECT_EQ(FindControlAs<QComboBox>(view->customPage, CFormViewCustom::Fn1ListId)->itemText(0),
                  english ? "None" : "Keine");
        EXPECT_EQ(CutOff(view->mousePage), QStringList()) << english;
        EXPECT_EQ(CutOff(view->customPage), QStringList()) << english;
        for (QWidget* page :
             {static_cast<QWidget*>(view->mousePage), static_cast<QWidget*>(view->customPage)}) {
            // The file-only note must overlap no other control and must lie fully inside its page,
            // in each language.
            const QWidget* note = FindControl(page, control::FileOnlyNote);
            EXPECT_EQ(Overlapping(page, note), QStringList()) << english;
            EXPECT_TRUE(page->rect().contains(note->geometry())) << english;
        }
    }
}

} // namespace
} // namespace r27
