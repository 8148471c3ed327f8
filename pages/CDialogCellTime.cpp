#include "pages/CDialogCellTime.h"

#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <QComboBox>
#include <QPushButton>

namespace r27 {

CDialogCellTime::CDialogCellTime(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(DialogUnitsToPixels(font(), 163, 59));

    timeList = MakeDropDownList(this, TimeListId, 34, 9, 94);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 28, 33);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 84, 33);
    // Enter takes the time shown and Escape leaves the step as it was, as in any small dialog.
    okButton->setDefault(true);

    timeList->addItem(QStringLiteral("0ms"));
    for (int position = 1; position < TimeCount; ++position) {
        timeList->addItem(QStringLiteral("%1 ms").arg(position * 100));
    }

    connect(okButton, &QPushButton::clicked, this, &CDialogCellTime::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogCellTime::showEvent(QShowEvent* event) {
    if (!initialised) {
        initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDialogCellTime::OnInitDialog() {
    timeList->setCurrentIndex(timeIndex < TimeCount ? int(timeIndex) : -1);
    ApplyLanguage();
    timeList->setFocus();
}

void CDialogCellTime::ApplyLanguage() {
    ApplyLanguageToWindow(this, {OkButtonId, CancelButtonId}, TitleStringId);
}

void CDialogCellTime::OnOk() {
    if (timeList->currentIndex() < 0) {
        reject();
        return;
    }
    timeIndex = static_cast<std::uint8_t>(timeList->currentIndex());
    accept();
}

} // namespace r27
