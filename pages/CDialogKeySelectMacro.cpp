/*
 * Implements the dialog that picks the key one macro step types, from the rows of MacroKeyTable. A
 * row can be chosen three ways: a key pressed in the capture field (CaptureKey), a pick in the
 * grouped list, or a match of the search. The capture path and the search path both select the row
 * in keyList and clear the reason line. A pressed key with no row keeps the current selection and
 * explains why in the reason line. OK writes the selected row's usage into `code`; the "Then next
 * step" box reads and writes a flag shared by every instance of the dialog.
 */
#include "pages/CDialogKeySelectMacro.h"

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "pages/KeyList.h"
#include "pages/KeySearchBox.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <optional>

namespace r27 {

namespace {
// Shared by all dialogs of this class for the whole run: read when each one is built and written
// through its checkbox, so the next step's dialog opens with the same choice.
bool nextStepMode = false;

// Sizes in dialog units, turned into pixels for the current font; DialogWidth and DialogHeight are
// also the base size that resizeEvent grows the children from.
constexpr int DialogWidth = 223;
constexpr int DialogHeight = 123;
constexpr int LabelWidth = 29;
constexpr int ListX = 38;
constexpr int ListWidth = 177;
constexpr int SearchY = 25;
constexpr int KeyY = 43;
constexpr int ReasonY = 59;
constexpr int ReasonHeight = 16;
constexpr int NextStepY = 77;
constexpr int ButtonY = 90;
constexpr int HintY = 108;
} // namespace

bool CDialogKeySelectMacro::NextStepMode() {
    return nextStepMode;
}

void CDialogKeySelectMacro::SetNextStepMode(bool on) {
    nextStepMode = on;
}

CDialogKeySelectMacro::CDialogKeySelectMacro(QWidget* parent) : KeyCaptureDialog(parent) {
    setWindowTitle(QStringLiteral("Select Key"));
    const QSize size = DialogUnitsToPixels(font(), DialogWidth, DialogHeight);
    setMinimumSize(size);
    resize(size);

    // The field spans the width inside 7-unit margins on both sides: 223 - 14 = 209 units.
    MakeCaptureField(7, 7, DialogWidth - 14);
    keyList = new KeyList(this, KeyListId, ListX, KeyY, ListWidth, MacroKeyTable);
    SetGrowth(keyList, StretchX);
    MakeLabel(this, KeyLabelId, QStringLiteral("Key"), 7, KeyY, LabelWidth - 1)->setBuddy(keyList);
    reasonLabel = MakeLabel(this, ReasonLabelId, QString(), 7, ReasonY, DialogWidth - 14);
    // Sets the height that MakeLabel does not take, so a wrapped notice gets ReasonHeight units.
    PlaceInDialogUnits(reasonLabel, 7, ReasonY, DialogWidth - 14, ReasonHeight);
    reasonLabel->setWordWrap(true);
    reasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetGrowth(reasonLabel, StretchXMoveDown);
    nextStepBox = MakeCheckBox(this, NextStepBoxId, QStringLiteral("Then next step"), 7, NextStepY, 150);
    SetGrowth(nextStepBox, MoveDown);
    QLabel* nextStepKeys = MakeLabel(this, NextStepKeysId, QStringLiteral("Ctrl+N"), 160, NextStepY + 1, 56);
    nextStepKeys->setForegroundRole(QPalette::PlaceholderText);
    SetGrowth(nextStepKeys, MoveDown);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 54, ButtonY);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 118, ButtonY);
    for (QPushButton* button : {okButton, cancelButton}) {
        // Enter presses the button that has the focus; elsewhere it chooses nothing.
        button->setAutoDefault(true);
        // Each button moves by half of any extra width, so the pair keeps its place relative to
        // the middle, and by all of any extra height, so it stays at the bottom.
        SetGrowth(button, Growth{.moveX = 0.5, .moveY = 1});
    }
    MakeKeyCommandsHint(7, HintY, DialogWidth - 14);
    SetKeyCommandButtons(okButton, cancelButton);
    // Made last, so that its matches lie over the controls below the field.
    search =
        new KeySearchBox(this, MacroKeyTable, captureField, 7, SearchY, LabelWidth, ListWidth, ButtonY - 4);

    setTabOrder(captureField, search->field);
    setTabOrder(search->field, keyList);
    setTabOrder(keyList, nextStepBox);
    setTabOrder(nextStepBox, okButton);
    setTabOrder(okButton, cancelButton);
    // Done before the toggled connection below, so this initial state writes nothing back.
    nextStepBox->setChecked(nextStepMode);

    connect(okButton, &QPushButton::clicked, this, &CDialogKeySelectMacro::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // `activated` comes only from the user's own pick, which makes any earlier capture notice
    // stale.
    connect(keyList, &QComboBox::activated, this, [this] { reasonLabel->clear(); });
    connect(search, &KeySearchBox::rowChosen, this, [this](std::size_t row) {
        keyList->SelectRow(row);
        reasonLabel->clear();
    });
    connect(nextStepBox, &QCheckBox::toggled, this, &CDialogKeySelectMacro::SetNextStepMode);
}

void CDialogKeySelectMacro::OnInitDialog() {
    // The step's own key is pre-selected, so that OK on an unchanged dialog keeps the step instead of
    // emptying it; an empty step or a code without a row opens on "None".
    const std::optional<std::size_t> row =
        (code & 0xFF) == EmptyStep ? std::nullopt : FindRowByUsage(MacroKeyTable, code);
    // When there is no row, the list opens on NoneRow.
    keyList->SelectRow(row.value_or(NoneRow));
    const QString tag = LanguageTagFor(this);
    ApplyLanguageToWindow(
        this, {OkButtonId, CancelButtonId, KeyLabelId, KeyCommandsHintId, NextStepBoxId, NextStepKeysId},
        TitleStringId);
    // The title names the step and macro only when the caller set both; the base title fills the
    // first placeholder.
    if (macro >= 0 && step >= 0) {
        setWindowTitle(LoadLangString(text::StepDialogTitle, tag)
                           .arg(windowTitle(), QString::number(step), QString::number(macro)));
    }
    keyList->ApplyLanguage(tag);
    search->ApplyLanguage(tag);
    ApplyLanguageToCaptureField();
    NameAfterLabels(this);
    WidenToFitText(this);
    captureField->setFocus();
}

void CDialogKeySelectMacro::resizeEvent(QResizeEvent* event) {
    KeyCaptureDialog::resizeEvent(event);
    GrowChildren(this, DialogUnitsToPixels(font(), DialogWidth, DialogHeight), event->size());
}

void CDialogKeySelectMacro::CaptureKey(std::uint16_t scanCode, const QString& keyName) {
    // NoneRow means that no row knows this scan code.
    const std::size_t row = MacroKeyRowOfScanCode(scanCode);
    const QString tag = LanguageTagFor(this);
    if (row == NoneRow) {
        // No step can hold what this key sends, or no row knows it by its scan code: the step keeps its
        // key, and the user learns to look in the list.
        reasonLabel->setText(keyName.isEmpty()
                                 ? LoadLangString(text::UnnamedStepKeyNotCapturable, tag)
                                 : LoadLangString(text::StepKeyNotCapturable, tag).arg(keyName));
        // The field still names the key that was pressed, while the list keeps its earlier row.
        ShowCaptured(keyName);
        return;
    }
    reasonLabel->clear();
    keyList->SelectRow(row);
    // After a match, the field shows the row's own text in the dialog's language rather than the
    // keyboard's name for the key.
    ShowCaptured(KeyRowText(MacroKeyTable, row, TextLanguageOf(tag)));
}

void CDialogKeySelectMacro::BeforeKeyboardAccept() {
    // Lets the search take its current match before the dialog is accepted from the keyboard, so
    // Enter in the search chooses what it found.
    search->TakeMatch();
}

bool CDialogKeySelectMacro::OnControlKey(const QKeyEvent& event) {
    // Returning true marks the key as handled; every other key is left to the base class.
    switch (event.key()) {
    case Qt::Key_F:
        search->Focus();
        return true;
    case Qt::Key_N:
        // toggle() emits toggled, which also updates the shared flag.
        nextStepBox->toggle();
        return true;
    default:
        return false;
    }
}

void CDialogKeySelectMacro::OnOk() {
    // The selected row is an index into MacroKeyTable; the header gives 0xFFFF as the "None" row's
    // usage.
    code = MacroKeyTable[keyList->SelectedRow()].usage;
    accept();
}

} // namespace r27
