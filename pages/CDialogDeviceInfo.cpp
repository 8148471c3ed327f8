#include "pages/CDialogDeviceInfo.h"

#include "device/link/Transfers.h"
#include "uibase/BusyCursor.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/ResourceIds.h"

#include <QListWidget>
#include <QPushButton>

namespace r27 {

CDialogDeviceInfo::CDialogDeviceInfo(QWidget* parent)
    : QDialog(parent), list(new QListWidget(this)), ok(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Geräteinformationen"));
    setFixedSize(DialogUnitsToPixels(font(), 237, 144));
    SetControlId(list, control::DeviceInfoList);
    list->setSortingEnabled(false);
    PlaceInDialogUnits(list, 7, 7, 222, 112);
    SetControlId(ok, control::Ok);
    ok->setDefault(true);
    PlaceInDialogUnits(ok, 93, 120, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CDialogDeviceInfo::ApplyLanguage() {
    ApplyLanguageToWindow(this, {control::Ok}, text::DeviceInfoCaption);
}

void CDialogDeviceInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!initialised) {
        initialised = true;
        OnInitDialog();
    }
}

void CDialogDeviceInfo::OnInitDialog() {
    ApplyLanguage();
    list->setFocus();
    if (device == nullptr) {
        return;
    }
    InformationOutcome outcome;
    {
        const BusyCursor busy;
        outcome = ReadDeviceInformation(*device, TextLanguageOf(LanguageTagFor(this)));
    }
    if (outcome.status == DeviceStatus::NoKeypad) {
        ShowLangMessageBox(this, LanguageTagFor(this), text::NoDeviceCaption, text::NoDevice,
                           QMessageBox::Information);
        return;
    }
    if (!outcome.exchangeOk) {
        return;
    }
    for (const std::string& line : outcome.lines) {
        list->addItem(QString::fromStdString(line));
    }
    FitLines();
}

void CDialogDeviceInfo::FitLines() {
    // Every line whole, without a scroll bar that hides the end of the custom data: the list grows to its
    // widest line, and the dialog and its OK button with it.
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    const int grow = needed - list->width();
    if (grow <= 0) {
        return;
    }
    list->resize(needed, list->height());
    setFixedSize(width() + grow, height());
    ok->move((width() - ok->width()) / 2, ok->y());
}

} // namespace r27
