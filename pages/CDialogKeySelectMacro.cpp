#include "pages/CDialogKeySelectMacro.h"

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <QComboBox>
#include <QPushButton>

#include <optional>

namespace r27 {

CDialogKeySelectMacro::CDialogKeySelectMacro(QWidget* parent) : KeyCaptureDialog(parent) {
    setWindowTitle(QStringLiteral("Select Key"));
    setFixedSize(DialogUnitsToPixels(font(), 223, 52));

    keyList = MakeDropDownList(this, KeyListId, 38, 7, 177);
    MakeLabel(this, KeyLabelId, QStringLiteral("Key"), 7, 7, 28);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 54, 27);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 118, 27);

    for (const KeyUsageEntry& entry : MacroKeyTable) {
        keyList->addItem(QString::fromUtf8(entry.description.data(), qsizetype(entry.description.size())));
    }

    connect(okButton, &QPushButton::clicked, this, &CDialogKeySelectMacro::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(keyList, &QComboBox::activated, this, [this] { cancelButton->setFocus(); });
}

void CDialogKeySelectMacro::OnInitDialog() {
    // The step's own key is pre-selected, so that OK on an unchanged dialog keeps the step instead of
    // emptying it; an empty step or a code without a row opens on "None".
    const std::optional<std::size_t> row =
        (code & 0xFF) == EmptyStep ? std::nullopt : FindRowByUsage(MacroKeyTable, code);
    keyList->setCurrentIndex(int(row.value_or(NoneRow)));
    ApplyLanguageToWindow(this, {OkButtonId, CancelButtonId, KeyLabelId}, TitleStringId);
    cancelButton->setFocus();
}

void CDialogKeySelectMacro::CaptureKey(std::uint16_t scanCode) {
    keyList->setCurrentIndex(int(MacroKeyRowOfScanCode(scanCode)));
}

void CDialogKeySelectMacro::OnOk() {
    const int row = keyList->currentIndex();
    code = row >= 0 ? MacroKeyTable[std::size_t(row)].usage : NoAssignment;
    accept();
}

} // namespace r27
