#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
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
const std::vector<int> BallisticOptionBoxes{1023, 1024, 1025, 1026};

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
    return FindControlAs<CHexEdit>(&page, id)->text();
}

struct RecordCase {
    const char* name;
    MouseSettingsRecord shown;
    MouseSettingsRecord built;
    QString function;
    std::set<int> checked;
};

TEST(MouseOptionsPage, ShowsRecordsOnItsControlsAndBuildsThemBack) {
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
    CFormViewMouse page;
    for (const RecordCase& c : cases) {
        // Boxes and fields the user changed before must not leak into what is shown.
        page.optionBoxes[5]->click();
        Retype(page.ballisticFields[5], QStringLiteral("77"));
        page.ShowSettings(c.shown);
        EXPECT_EQ(page.functionList->currentText(), c.function) << c.name;
        EXPECT_EQ(CheckedBoxes(page), c.checked) << c.name;
        EXPECT_EQ(FieldText(page, 1011), QString::number(c.shown[2])) << c.name;
        EXPECT_EQ(FieldText(page, 5), QString::number(c.shown[12])) << c.name; // the sixth ballistic value
        EXPECT_EQ(page.BuildSettings(), c.built) << c.name;
    }
}

TEST(MouseOptionsPage, BuildsWhatTheUserSetOnIt) {
    CFormViewMouse page;
    page.LoadDefaults();
    Choose(page.functionList, 4);
    FindControlAs<QCheckBox>(&page, 1006)->click();
    FindControlAs<QCheckBox>(&page, 1026)->click();
    Retype(FindControlAs<CHexEdit>(&page, 1011), QStringLiteral("0"));
    Retype(FindControlAs<CHexEdit>(&page, 1012), QString());
    Retype(FindControlAs<CHexEdit>(&page, 5), QStringLiteral("255"));
    Retype(FindControlAs<CHexEdit>(&page, 1022), QStringLiteral("300")); // 300 cannot be typed: 30 stays
    const MouseSettingsRecord expected{3, 0x04, 0, 0, 30, 10, 0x08, 3, 5, 8, 10, 13, 255, 18, 30, 0xFF};
    EXPECT_EQ(page.BuildSettings(), expected);

    page.defaultsButton->click();
    EXPECT_EQ(page.BuildSettings(), DefaultMouseSettingsRecord);
    EXPECT_EQ(FieldText(page, 1012), QStringLiteral("185"));
}

TEST(MouseOptionsPage, AShortRecordSetsOnlyTheControlsItReaches) {
    CFormViewMouse page;
    page.ShowSettings(MouseSettingsRecord{1, 0xFF, 1, 2, 3, 4, 0x0F, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF});
    const std::vector<std::uint8_t> shortLine{0, 0x01, 99};
    page.ShowSettings(shortLine);
    EXPECT_EQ(page.BuildSettings(),
              (MouseSettingsRecord{0, 0x01, 99, 2, 3, 4, 0x0F, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF}));
    page.ShowSettings(std::vector<std::uint8_t>{});
    EXPECT_EQ(page.BuildSettings()[2], 99);
}

struct LockKeyCase {
    std::uint8_t shown;
    QString fn1;
    QString fn2;
    std::uint8_t built;
};

TEST(CustomPage, LockKeyByteSelectsTheListsAndIsBuiltBackFromThem) {
    const std::vector<LockKeyCase> cases{
        {0x00, "Keine", "Keine", 0x00},
        {0x52, "Caps", "Kana", 0x52},
        {0x31, "Num", "Scroll", 0x31},
        {0x44, "Compose", "Compose", 0x44},
        // A nibble without an entry leaves its list without a selection and comes back as it was given.
        {0x5A, "", "Kana", 0x5A},
        {0xA5, "Kana", "", 0xA5},
        {0xFF, "", "", 0xFF},
    };
    CFormViewCustom page;
    for (const LockKeyCase& c : cases) {
        page.SetLockKeys(LockKeySelection::FromByte(c.shown));
        EXPECT_EQ(page.fn1List->currentText(), c.fn1) << int(c.shown);
        EXPECT_EQ(page.fn2List->currentText(), c.fn2) << int(c.shown);
        EXPECT_EQ(page.LockKeys().ToByte(), c.built) << int(c.shown);
    }
    // Each list decides its own nibble only.
    page.SetLockKeys(LockKeySelection::FromByte(0x5A));
    Choose(FindControlAs<QComboBox>(&page, CFormViewCustom::Fn2ListId), 2);
    EXPECT_EQ(page.LockKeys().ToByte(), 0x2A);
    Choose(FindControlAs<QComboBox>(&page, CFormViewCustom::Fn1ListId), 2);
    Choose(FindControlAs<QComboBox>(&page, CFormViewCustom::Fn2ListId), 5);
    EXPECT_EQ(page.LockKeys().ToByte(), 0x52);
}

// A finished edit shows what Save will write from the field, in the page's format.
TEST(SettingsPages, AFinishedEditShowsTheValueThatIsSaved) {
    CFormViewCustom custom;
    CFormViewMouse mouse;
    custom.LoadDefaults();
    mouse.LoadDefaults();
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
        Retype(c.field, c.typed);
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_EQ(c.field->text(), c.shown) << c.typed.toStdString();
    }
    EXPECT_EQ(custom.CustomBytes()[0], 0x00);
    EXPECT_EQ(custom.CustomBytes()[1], 0x3C);
    EXPECT_EQ(mouse.BuildSettings()[MouseSettingsByte::AxisMinimum], 0);
    EXPECT_EQ(mouse.BuildSettings()[MouseSettingsByte::AxisMaximum], 7);
}

TEST(CustomPage, ReadsEachFieldAsAHexNumberAndShowsBytesAsTwoUpperCaseDigits) {
    CFormViewCustom page;
    page.LoadDefaults();
    std::array<std::uint8_t, CustomByteCount> expected;
    expected.fill(0xFF);
    EXPECT_EQ(page.CustomBytes(), expected);
    EXPECT_EQ(page.LockKeys().ToByte(), 0x00);

    Retype(page.fields[0], QStringLiteral("a"));
    Retype(page.fields[1], QStringLiteral("F"));
    Retype(page.fields[15], QString());
    Retype(page.fields[11], QStringLiteral("7c"));
    expected[0] = 0x0A;
    expected[1] = 0x0F;
    expected[15] = 0x00;
    expected[11] = 0x7C;
    EXPECT_EQ(page.CustomBytes(), expected);
    EXPECT_EQ(page.CustomByteTexts()[11], QStringLiteral("7c"));
    EXPECT_EQ(FindControlAs<CHexEdit>(&page, 1023), page.fields[11]);

    const std::vector<std::uint8_t> shortLine{0x0A, 0xBC, 0x00};
    page.SetCustomBytes(shortLine);
    EXPECT_EQ(page.CustomByteTexts()[0], QStringLiteral("0A"));
    EXPECT_EQ(page.CustomByteTexts()[1], QStringLiteral("BC"));
    EXPECT_EQ(page.CustomByteTexts()[2], QStringLiteral("00"));
    EXPECT_EQ(page.CustomByteTexts()[11], QStringLiteral("7c")); // beyond the short line

    Choose(page.fn1List, 3);
    page.defaultButton->click();
    expected.fill(0xFF);
    EXPECT_EQ(page.CustomBytes(), expected);
    EXPECT_EQ(page.fn1List->currentText(), QStringLiteral("Keine"));
}

// A keypad link on which requests with the given codes go unanswered, while the rest reach the emulator.
class UnansweredRequests : public HidBackend {
public:
    UnansweredRequests(KeypadEmulator& keypad, std::set<std::uint8_t> codes)
        : keypad(keypad), codes(std::move(codes)) {}

    std::vector<HidInterfaceInfo> Enumerate() override { return keypad.Enumerate(); }
    HidHandle OpenPath(const std::string& path, HidAccess access) override {
        return keypad.OpenPath(path, access);
    }
    std::optional<HidAttributes> Attributes(HidHandle handle) override { return keypad.Attributes(handle); }
    std::string InterfaceName(HidHandle handle) override { return keypad.InterfaceName(handle); }
    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override {
        if (report.size() > ReportOffset::Code && codes.contains(report[ReportOffset::Code])) {
            return true;
        }
        return keypad.Write(handle, report);
    }
    HidReadResult Read(HidHandle handle, std::span<std::uint8_t> buffer,
                       std::chrono::milliseconds timeout) override {
        return keypad.Read(handle, buffer, timeout);
    }
    void Close(HidHandle handle) override { keypad.Close(handle); }

private:
    KeypadEmulator& keypad;
    std::set<std::uint8_t> codes;
};

constexpr auto Information = static_cast<std::uint8_t>(RequestCode::Information);
constexpr auto LockKeyRead = static_cast<std::uint8_t>(RequestCode::LockKeyRead);
constexpr auto PointingDeviceRead = static_cast<std::uint8_t>(RequestCode::PointingDeviceRead);

// The two pages reading from an open emulated keypad that holds settings of its own.
class SettingsFromKeypad : public ::testing::Test {
protected:
    SettingsFromKeypad() {
        KeypadState& state = emulator.Keypad();
        state.customBytes = {0x00, 0x01, 0x0A, 0x10, 0x7F, 0x80, 0xAB, 0xCD,
                             0xEF, 0xFE, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
        state.lockKeys = 0x31;
        state.pointingDevice = {3, 0x0C, 1, 254, 17, 0, 0x09, 1, 2, 4, 8, 16, 32, 64, 128, 0xFF};
    }

    // Reads with both pages while the keypad is open, as the download does.
    void ReadWithout(std::set<std::uint8_t> unanswered) {
        UnansweredRequests link(emulator, std::move(unanswered));
        CHidDevice device(link, std::chrono::milliseconds(20));
        mousePage.device = &device;
        customPage.device = &device;
        ASSERT_EQ(device.Open(), 1);
        mousePage.ReadSettingsFromDevice();
        customPage.ReadFromDevice();
        device.Close();
        mousePage.device = nullptr;
        customPage.device = nullptr;
    }

    KeypadEmulator emulator;
    CFormViewMouse mousePage;
    CFormViewCustom customPage;
};

TEST_F(SettingsFromKeypad, ShowsWhatTheKeypadReports) {
    mousePage.LoadDefaults();
    customPage.LoadDefaults();
    ReadWithout({});
    EXPECT_EQ(mousePage.BuildSettings(), emulator.Keypad().pointingDevice);
    EXPECT_EQ(mousePage.functionList->currentText(), QStringLiteral("Vier-Quadranten-Sensor (langsam)"));
    EXPECT_EQ(customPage.CustomBytes(), emulator.Keypad().customBytes);
    EXPECT_EQ(customPage.CustomByteTexts()[2], QStringLiteral("0A"));
    EXPECT_EQ(customPage.fn1List->currentText(), QStringLiteral("Num"));
    EXPECT_EQ(customPage.fn2List->currentText(), QStringLiteral("Scroll"));
}

TEST_F(SettingsFromKeypad, AFailedRequestKeepsWhatThePageShowed) {
    struct Case {
        const char* name;
        std::set<std::uint8_t> unanswered;
        bool mouseRead;
        bool bytesRead;
        bool lockKeysRead;
    };
    const std::vector<Case> cases{
        {"no pointing-device answer", {PointingDeviceRead}, false, true, true},
        {"no information answer, lock keys still read", {Information}, true, false, true},
        {"no lock-key answer", {LockKeyRead}, true, true, false},
        {"nothing answered", {PointingDeviceRead, Information, LockKeyRead}, false, false, false},
    };
    const MouseSettingsRecord userSettings{0, 0x81, 5, 6, 7, 8, 0x02, 9, 10, 11, 12, 13, 14, 15, 16, 0xFF};
    for (const Case& c : cases) {
        mousePage.ShowSettings(userSettings);
        customPage.LoadDefaults();
        Choose(customPage.fn2List, 4);
        ReadWithout(c.unanswered);
        EXPECT_EQ(mousePage.BuildSettings(), c.mouseRead ? emulator.Keypad().pointingDevice : userSettings)
            << c.name;
        std::array<std::uint8_t, CustomByteCount> untouched;
        untouched.fill(0xFF);
        EXPECT_EQ(customPage.CustomBytes(), c.bytesRead ? emulator.Keypad().customBytes : untouched)
            << c.name;
        EXPECT_EQ(customPage.LockKeys().ToByte(), c.lockKeysRead ? 0x31 : 0x40) << c.name;
    }
}

class SettingsPagesInView : public EditorWindowFixture {
protected:
    // Labels and check boxes whose text does not fit their width, by text.
    static QStringList CutOff(const QWidget* page) {
        QStringList cut;
        for (const QWidget* child : page->findChildren<QWidget*>()) {
            const bool hasText = qobject_cast<const QLabel*>(child) || qobject_cast<const QCheckBox*>(child);
            if (hasText && child->width() < child->sizeHint().width()) {
                cut << ControlText(child);
            }
        }
        return cut;
    }
};

TEST_F(SettingsPagesInView, StartWithTheDefaultsAndRelabelWithTheLanguageWithoutCuttingTextOff) {
    InstallEnglishModule();
    CR27View* view = frame().View();
    EXPECT_EQ(view->mousePage->BuildSettings(), DefaultMouseSettingsRecord);
    std::array<std::uint8_t, CustomByteCount> allFF;
    allFF.fill(0xFF);
    EXPECT_EQ(view->customPage->CustomBytes(), allFF);
    EXPECT_EQ(view->customPage->LockKeys().ToByte(), 0x00);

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
    };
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
    }
}

} // namespace
} // namespace r27
