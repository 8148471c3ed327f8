#include "pages/CDialogKeySelect.h"

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "pages/KeyList.h"
#include "pages/KeySearchBox.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace r27 {

namespace {
bool nextKeyMode = false;

// The labels' column is wide enough for the longest label in either language ("Modifikator").
constexpr int LabelWidth = 46;
constexpr int ListX = 7 + LabelWidth + 2;
constexpr int ListWidth = 227 - ListX;
} // namespace

bool CDialogKeySelect::NextKeyMode() {
    return nextKeyMode;
}

void CDialogKeySelect::SetNextKeyMode(bool on) {
    nextKeyMode = on;
}

CDialogKeySelect::CDialogKeySelect(QWidget* parent) : KeyCaptureDialog(parent) {
    setWindowTitle(QStringLiteral("Select Key or Function"));
    setFixedSize(DialogUnitsToPixels(font(), 237, 150));

    modifierList = MakeDropDownList(this, ModifierListId, ListX, 25, ListWidth);
    keyList = new KeyList(this, KeyListId, ListX, 43, ListWidth, KeyUsageTable);
    macroList = MakeDropDownList(this, MacroListId, ListX, 77, ListWidth);
    modifierLabel = MakeLabel(this, ModifierLabelId, LoadLangString(text::KeyDialogModifierLabel, QString()),
                              7, 25, LabelWidth);
    MakeLabel(this, KeyLabelId, QStringLiteral("Taste"), 7, 43, LabelWidth);
    macroLabel = MakeLabel(this, MacroLabelId, LoadLangString(text::KeyDialogMacroLabel, QString()), 7, 77,
                           LabelWidth);
    MakeLabel(this, OrLabelId, QStringLiteral("Oder"), ListX + (ListWidth - 36) / 2, 62, 36)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    reasonLabel = MakeLabel(this, ReasonLabelId, QString(), 7, 93, 223);
    nextKeyBox = MakeCheckBox(this, NextKeyBoxId, QStringLiteral("Then next key"), 7, 104, 150);
    MakeLabel(this, NextKeyKeysId, QStringLiteral("Ctrl+N"), 160, 105, 67)
        ->setForegroundRole(QPalette::PlaceholderText);
    clearButton = MakeButton(this, ClearButtonId, QStringLiteral("Clear"), 7, 117);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 128, 117);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 180, 117);
    MakeKeyCommandsHint(7, 135, 223);
    SetKeyCommandButtons(okButton, cancelButton);
    // Made last, so that its matches lie over the controls below the field.
    search = new KeySearchBox(this, KeyUsageTable, cancelButton, 7, 7, LabelWidth, ListWidth, 115);

    const QString none = FromModelText(NoneEntryText(TextLanguage::German));
    modifierList->addItem(none);
    for (const ModifierName& modifier : ModifierNameTable) {
        modifierList->addItem(FromModelText(modifier.text));
    }
    macroList->addItem(none);
    for (int macro = 0; macro < int(MacroCount); ++macro) {
        macroList->addItem(LoadLangString(text::MacroName, QString()).arg(macro));
    }
    nextKeyBox->setChecked(nextKeyMode);

    connect(okButton, &QPushButton::clicked, this, &CDialogKeySelect::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(clearButton, &QPushButton::clicked, this, &CDialogKeySelect::OnClear);
    // `activated` comes only from the user's own choice, so the captured keys and the pre-selection,
    // which set the lists from code, reset nothing.
    connect(keyList, &QComboBox::activated, this, &CDialogKeySelect::OnKeyOrModifierChosen);
    connect(modifierList, &QComboBox::activated, this, &CDialogKeySelect::OnKeyOrModifierChosen);
    connect(macroList, &QComboBox::activated, this, &CDialogKeySelect::OnMacroChosen);
    connect(search, &KeySearchBox::rowChosen, this, [this](std::size_t row) {
        keyList->SelectRow(row);
        OnKeyOrModifierChosen();
    });
    connect(nextKeyBox, &QCheckBox::toggled, this, &CDialogKeySelect::SetNextKeyMode);
}

void CDialogKeySelect::OnInitDialog() {
    const KeyChoices choices = ChoicesFromCode(code);
    keyList->SelectRow(std::size_t(choices.key));
    modifierList->setCurrentIndex(choices.modifier);
    macroList->setCurrentIndex(choices.macro);

    const QString tag = LanguageTagFor(this);
    ApplyLanguageToWindow(this,
                          {OkButtonId, CancelButtonId, ClearButtonId, OrLabelId, KeyLabelId,
                           KeyCommandsHintId, NextKeyBoxId, NextKeyKeysId},
                          TitleStringId);
    if (keyIndex >= 0 && layer >= 0) {
        setWindowTitle(LoadLangString(text::KeyDialogTitleForKey, tag)
                           .arg(windowTitle(), QString::number(keyIndex),
                                LoadLangString(std::uint16_t(text::FirstTab + layer), tag)));
    }
    // The labels and entries that have no control string of their own.
    modifierLabel->setText(LoadLangString(text::KeyDialogModifierLabel, tag));
    macroLabel->setText(LoadLangString(text::KeyDialogMacroLabel, tag));
    const QString none = FromModelText(NoneEntryText(TextLanguageOf(tag)));
    modifierList->setItemText(0, none);
    macroList->setItemText(0, none);
    for (int macro = 0; macro < int(MacroCount); ++macro) {
        macroList->setItemText(macro + 1, LoadLangString(text::MacroName, tag).arg(macro));
    }
    keyList->ApplyLanguage(tag);
    search->ApplyLanguage(tag);
    WidenToFitText(this);
    UpdateOk();
    cancelButton->setFocus();
}

void CDialogKeySelect::CaptureKey(std::uint16_t scanCode) {
    keyList->SelectRow(FindRowByScanCode(KeyUsageTable, scanCode));
    UpdateOk();
}

void CDialogKeySelect::BeforeKeyboardAccept() {
    search->TakeMatch();
}

bool CDialogKeySelect::OnControlKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_F:
        search->Focus();
        return true;
    case Qt::Key_N:
        nextKeyBox->toggle();
        return true;
    default:
        return false;
    }
}

bool CDialogKeySelect::IsTypingField(const QObject* widget) const {
    return widget == search->field;
}

KeyChoices CDialogKeySelect::Choices() const {
    return {.macro = macroList->currentIndex(),
            .modifier = modifierList->currentIndex(),
            .key = int(keyList->SelectedRow())};
}

void CDialogKeySelect::UpdateOk() {
    const bool assignable = IsAssignableChoice(Choices());
    okButton->setEnabled(assignable);
    reasonLabel->setText(assignable ? QString()
                                    : LoadLangString(text::ModifierNeedsKeyboardKey, LanguageTagFor(this)));
}

void CDialogKeySelect::OnOk() {
    if (!IsAssignableChoice(Choices())) {
        return;
    }
    code = CodeFromChoices(Choices());
    accept();
}

void CDialogKeySelect::OnKeyOrModifierChosen() {
    macroList->setCurrentIndex(0);
    UpdateOk();
    cancelButton->setFocus();
}

void CDialogKeySelect::OnMacroChosen() {
    modifierList->setCurrentIndex(0);
    keyList->SelectRow(NoneRow);
    UpdateOk();
    cancelButton->setFocus();
}

void CDialogKeySelect::OnClear() {
    modifierList->setCurrentIndex(0);
    keyList->SelectRow(NoneRow);
    macroList->setCurrentIndex(0);
    UpdateOk();
    cancelButton->setFocus();
}

} // namespace r27
