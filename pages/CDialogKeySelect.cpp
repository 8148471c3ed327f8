#include "pages/CDialogKeySelect.h"

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace r27 {

CDialogKeySelect::CDialogKeySelect(QWidget* parent) : KeyCaptureDialog(parent) {
    setWindowTitle(QStringLiteral("Select Key or Function"));
    setFixedSize(DialogUnitsToPixels(font(), 237, 122));

    modifierList = MakeDropDownList(this, ModifierListId, 41, 11, 186);
    keyList = MakeDropDownList(this, KeyListId, 41, 29, 186);
    macroList = MakeDropDownList(this, MacroListId, 41, 63, 186);
    MakeLabel(this, ModifierLabelId, QStringLiteral("Modifier"), 7, 11, 32);
    MakeLabel(this, KeyLabelId, QStringLiteral("Key"), 7, 29, 32);
    MakeLabel(this, MacroLabelId, QStringLiteral("Macro"), 7, 63, 32);
    MakeLabel(this, OrLabelId, QStringLiteral("Or"), 100, 48, 36)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    clearButton = MakeButton(this, ClearButtonId, QStringLiteral("Clear"), 7, 89);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 128, 89);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 180, 89);
    reasonLabel = MakeLabel(this, ReasonLabelId, QString(), 7, 77, 223);
    MakeKeyCommandsHint(7, 107, 223);
    SetKeyCommandButtons(okButton, cancelButton);

    for (const KeyUsageEntry& entry : KeyUsageTable) {
        keyList->addItem(QString::fromUtf8(entry.description.data(), qsizetype(entry.description.size())));
    }
    modifierList->addItem(QStringLiteral("None"));
    for (const ModifierName& modifier : ModifierNameTable) {
        modifierList->addItem(QString::fromUtf8(modifier.text.data(), qsizetype(modifier.text.size())));
    }
    macroList->addItem(QStringLiteral("None"));
    for (int macro = 0; macro < int(MacroCount); ++macro) {
        macroList->addItem(QStringLiteral("Macro #%1").arg(macro));
    }

    connect(okButton, &QPushButton::clicked, this, &CDialogKeySelect::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(clearButton, &QPushButton::clicked, this, &CDialogKeySelect::OnClear);
    // `activated` comes only from the user's own choice, so the captured keys and the pre-selection,
    // which set the lists from code, reset nothing.
    connect(keyList, &QComboBox::activated, this, &CDialogKeySelect::OnKeyOrModifierChosen);
    connect(modifierList, &QComboBox::activated, this, &CDialogKeySelect::OnKeyOrModifierChosen);
    connect(macroList, &QComboBox::activated, this, &CDialogKeySelect::OnMacroChosen);
}

void CDialogKeySelect::OnInitDialog() {
    const KeyChoices choices = ChoicesFromCode(code);
    keyList->setCurrentIndex(choices.key);
    modifierList->setCurrentIndex(choices.modifier);
    macroList->setCurrentIndex(choices.macro);

    ApplyLanguageToWindow(
        this, {OkButtonId, CancelButtonId, ClearButtonId, OrLabelId, KeyLabelId, KeyCommandsHintId},
        TitleStringId);
    WidenToFitText(this);
    UpdateOk();
    cancelButton->setFocus();
}

void CDialogKeySelect::CaptureKey(std::uint16_t scanCode) {
    keyList->setCurrentIndex(int(FindRowByScanCode(KeyUsageTable, scanCode)));
    UpdateOk();
}

KeyChoices CDialogKeySelect::Choices() const {
    return {.macro = macroList->currentIndex(),
            .modifier = modifierList->currentIndex(),
            .key = keyList->currentIndex()};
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
    keyList->setCurrentIndex(0);
    UpdateOk();
    cancelButton->setFocus();
}

void CDialogKeySelect::OnClear() {
    modifierList->setCurrentIndex(0);
    keyList->setCurrentIndex(0);
    macroList->setCurrentIndex(0);
    UpdateOk();
    cancelButton->setFocus();
}

} // namespace r27
