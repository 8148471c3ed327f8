#include "pages/CDialogKeySelectMacro.h"

#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <QComboBox>
#include <QPushButton>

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
    keyList->setCurrentIndex(int(NoneRow));
    ApplyLanguageToWindow(this, {OkButtonId, CancelButtonId, KeyLabelId}, TitleStringId);
    cancelButton->setFocus();
}

void CDialogKeySelectMacro::CaptureKey(std::uint16_t scanCode) {
    keyList->setCurrentIndex(int(FindRowByScanCode(MacroKeyTable, scanCode)));
}

void CDialogKeySelectMacro::OnOk() {
    const int row = keyList->currentIndex();
    code = row >= 0 ? MacroKeyTable[std::size_t(row)].usage : NoAssignment;
    accept();
}

} // namespace r27
