/*
 * A read-only dialog that fills a list with the keypad's information lines. The first show runs
 * OnInitDialog, which localises the texts, reads the information from `device` under a busy cursor
 * and adds each line; FitLines then widens the dialog so that the widest line fits. `device` must
 * be set before the dialog is shown; with none the list stays empty.
 */
#include "pages/CDialogDeviceInfo.h"

#include "device/link/Transfers.h"
#include "uibase/BusyCursor.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/ResourceIds.h"

#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

namespace r27 {

namespace {
constexpr int TemplateWidth = 237;
constexpr int TemplateHeight = 144;
} // namespace

CDialogDeviceInfo::CDialogDeviceInfo(QWidget* parent)
    : QDialog(parent), list(new QListWidget(this)), ok(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Geräteinformationen"));
    setMinimumSize(DialogUnitsToPixels(font(), TemplateWidth, TemplateHeight));
    resize(minimumSize());
    SetControlId(list, control::DeviceInfoList);
    list->setSortingEnabled(false);
    PlaceInDialogUnits(list, 7, 7, 222, 112);
    SetGrowth(list, Growth{.growX = 1, .growY = 1});
    SetControlId(ok, control::Ok);
    ok->setDefault(true);
    PlaceInDialogUnits(ok, 93, 120, 50, 14);
    SetGrowth(ok, Growth{.moveX = 0.5, .moveY = 1});
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CDialogDeviceInfo::ApplyLanguage() {
    ApplyLanguageToWindow(this, {control::Ok}, text::DeviceInfoCaption);
    // Set after the title is localised, so that the list is named in the same language.
    list->setAccessibleName(windowTitle());
}

void CDialogDeviceInfo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    GrowChildren(this, DialogUnitsToPixels(font(), TemplateWidth, TemplateHeight), event->size());
}

void CDialogDeviceInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show reads the keypad; showing the same object again does not ask it a second
    // time.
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
        // The scope ends the busy cursor before any message box below appears.
        const BusyCursor busy;
        outcome = ReadDeviceInformation(*device, TextLanguageOf(LanguageTagFor(this)));
    }
    if (outcome.status == DeviceStatus::NoKeypad) {
        ShowLangMessageBox(this, LanguageTagFor(this), text::NoDeviceCaption, text::NoDevice,
                           QMessageBox::Information);
        return;
    }
    // A failed exchange leaves the list empty and shows no message.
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
    // Example: a list 400 px wide whose widest line needs 450 px, plus a 1 px frame on each side,
    // gives grow 52. The minimum and the actual width each rise by 52, and resizeEvent passes the
    // growth on to the list and the OK button.
    const int grow = needed - list->width();
    if (grow <= 0) {
        return;
    }
    setMinimumWidth(minimumWidth() + grow);
    resize(width() + grow, height());
}

} // namespace r27
