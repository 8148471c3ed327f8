#include "pages/CDialogKeySelectMacro.h"

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "pages/KeyList.h"
#include "pages/KeySearchBox.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace r27 {

CDialogKeySelectMacro::CDialogKeySelectMacro(QWidget* parent) : KeyCaptureDialog(parent) {
    setWindowTitle(QStringLiteral("Select Key"));
    setFixedSize(DialogUnitsToPixels(font(), 223, 78));

    keyList = new KeyList(this, KeyListId, 38, 25, 177, MacroKeyTable);
    MakeLabel(this, KeyLabelId, QStringLiteral("Key"), 7, 25, 28);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 54, 45);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 118, 45);
    MakeKeyCommandsHint(7, 63, 209);
    SetKeyCommandButtons(okButton, cancelButton);
    // Made last, so that its matches lie over the controls below the field.
    search = new KeySearchBox(this, MacroKeyTable, cancelButton, 7, 7, 29, 177, 61);

    connect(okButton, &QPushButton::clicked, this, &CDialogKeySelectMacro::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(keyList, &QComboBox::activated, this, [this] { cancelButton->setFocus(); });
    connect(search, &KeySearchBox::rowChosen, this, [this](std::size_t row) {
        keyList->SelectRow(row);
        cancelButton->setFocus();
    });
}

void CDialogKeySelectMacro::OnInitDialog() {
    // The step's own key is pre-selected, so that OK on an unchanged dialog keeps the step instead of
    // emptying it; an empty step or a code without a row opens on "None".
    const std::optional<std::size_t> row =
        (code & 0xFF) == EmptyStep ? std::nullopt : FindRowByUsage(MacroKeyTable, code);
    keyList->SelectRow(row.value_or(NoneRow));
    const QString tag = LanguageTagFor(this);
    ApplyLanguageToWindow(this, {OkButtonId, CancelButtonId, KeyLabelId, KeyCommandsHintId}, TitleStringId);
    keyList->ApplyLanguage(tag);
    search->ApplyLanguage(tag);
    WidenToFitText(this);
    cancelButton->setFocus();
}

void CDialogKeySelectMacro::CaptureKey(std::uint16_t scanCode) {
    keyList->SelectRow(MacroKeyRowOfScanCode(scanCode));
}

void CDialogKeySelectMacro::BeforeKeyboardAccept() {
    search->TakeMatch();
}

bool CDialogKeySelectMacro::OnControlKey(const QKeyEvent& event) {
    if (event.key() == Qt::Key_F) {
        search->Focus();
        return true;
    }
    return false;
}

bool CDialogKeySelectMacro::IsTypingField(const QObject* widget) const {
    return widget == search->field;
}

void CDialogKeySelectMacro::OnOk() {
    code = MacroKeyTable[keyList->SelectedRow()].usage;
    accept();
}

} // namespace r27
