/*
 * A small dialog for the Cell time-out of a macro step: an editable drop-down whose entries are
 * positions 0 to 254 shown in milliseconds, and whose field also takes a typed time. Each change
 * of the field's text runs CheckTypedTime, which reads it with ReadTime, shows why it is refused
 * or how it is rounded, and enables OK. OnOk reads the text the same way and stores the position
 * in timeIndex only when it accepts. OnInitDialog runs once, on the first show, so timeIndex must
 * be set before exec().
 */
#include "pages/CDialogCellTime.h"

#include "model/MacroSteps.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>

namespace r27 {

namespace {
constexpr int DialogWidth = 163;
constexpr int DialogHeight = 68;
constexpr int ButtonY = 48;
} // namespace

CDialogCellTime::CDialogCellTime(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    const QSize size = DialogUnitsToPixels(font(), DialogWidth, DialogHeight);
    setMinimumSize(size);
    resize(size);

    timeList = MakeDropDownList(this, TimeListId, 49, 9, 94);
    SetGrowth(timeList, StretchX);
    MakeLabel(this, TimeLabelId, QStringLiteral("Timeout"), 7, 11, 40)->setBuddy(timeList);
    // The list offers the times; its field takes one typed in milliseconds as well.
    timeList->setEditable(true);
    // NoInsert keeps a typed time from becoming a new list entry, and with no completer a typed
    // number is not completed to an entry that starts with the same digits.
    timeList->setInsertPolicy(QComboBox::NoInsert);
    timeList->setCompleter(nullptr);
    reasonLabel = new QLabel(this);
    reasonLabel->setWordWrap(true);
    reasonLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PlaceInDialogUnits(reasonLabel, 7, 25, DialogWidth - 14, 20);
    SetGrowth(reasonLabel, StretchX);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 28, ButtonY);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 84, ButtonY);
    for (QPushButton* button : {okButton, cancelButton}) {
        SetGrowth(button, Growth{.moveX = 0.5, .moveY = 1});
    }
    // Enter takes the time shown and Escape leaves the step as it was, as in any small dialog.
    okButton->setDefault(true);

    // Position 0 shows 0 ms and position k shows CellTimeoutMilliseconds(k), so a list index is
    // the position that is stored.
    timeList->addItem(QStringLiteral("0ms"));
    for (int position = 1; position < TimeCount; ++position) {
        timeList->addItem(QStringLiteral("%1 ms").arg(CellTimeoutMilliseconds(std::uint8_t(position))));
    }

    connect(okButton, &QPushButton::clicked, this, &CDialogCellTime::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(timeList, &QComboBox::editTextChanged, this, &CDialogCellTime::CheckTypedTime);
    // The field keeps Return and Escape for itself; they still mean OK and Cancel here.
    timeList->installEventFilter(this);
}

bool CDialogCellTime::eventFilter(QObject* watched, QEvent* event) {
    if (watched == timeList && event->type() == QEvent::KeyPress) {
        switch (static_cast<const QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // click() does nothing while OK is disabled, so Return on a refused text leaves the
            // dialog open.
            okButton->click();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// OnInitDialog runs before the base show and only on the first show; a later show keeps what the
// user left in the field.
void CDialogCellTime::showEvent(QShowEvent* event) {
    if (!initialised) {
        initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDialogCellTime::OnInitDialog() {
    // Index -1 blanks the editable field; ReadTime takes that as empty, not as a refused text, so
    // no reason is shown.
    timeList->setCurrentIndex(timeIndex < TimeCount ? int(timeIndex) : -1);
    ApplyLanguage();
    timeList->setFocus();
    // Selected, so typing a time replaces the shown one instead of adding to it.
    timeList->lineEdit()->selectAll();
}

void CDialogCellTime::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    GrowChildren(this, DialogUnitsToPixels(font(), DialogWidth, DialogHeight), event->size());
}

void CDialogCellTime::ApplyLanguage() {
    ApplyLanguageToWindow(this, {TimeLabelId, OkButtonId, CancelButtonId}, TitleStringId);
    NameAfterLabels(this);
    WidenToFitText(this);
    // Run again so that a reason already on show is worded in the new language.
    CheckTypedTime();
}

CDialogCellTime::Reading CDialogCellTime::ReadTime(const QString& text) {
    Reading reading;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        reading.empty = true;
        return reading;
    }
    // Whole milliseconds, the unit optional; nine digits at most, so that the number cannot overflow.
    static const QRegularExpression time(QStringLiteral("^(-?[0-9]{1,9})\\s*(ms)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // "650", "650ms" and "650 MS" match; "6.5 s", "abc" or ten digits do not, and leave position
    // empty so the text is refused. A minus sign matches; whether the value is in range is left to
    // CellTimeoutOfMilliseconds.
    const QRegularExpressionMatch match = time.match(trimmed);
    if (match.hasMatch()) {
        reading.milliseconds = match.captured(1).toLongLong();
        reading.position = CellTimeoutOfMilliseconds(reading.milliseconds);
    }
    return reading;
}

void CDialogCellTime::CheckTypedTime() {
    const Reading reading = ReadTime(timeList->currentText());
    const QString tag = LanguageTagFor(this);
    QString reason;
    // An empty field or a position is accepted; the reason says what was refused, or, when the
    // position's time differs from the typed one, which time is stored instead.
    if (!reading.empty && !reading.position) {
        reason = LoadLangString(text::TimeOutRefused, tag);
    } else if (reading.position && CellTimeoutMilliseconds(*reading.position) != reading.milliseconds) {
        reason = LoadLangString(text::TimeOutRounded, tag).arg(CellTimeoutMilliseconds(*reading.position));
    }
    reasonLabel->setText(reason);
    okButton->setEnabled(reading.empty || reading.position.has_value());
}

void CDialogCellTime::OnOk() {
    const Reading reading = ReadTime(timeList->currentText());
    if (reading.empty) {
        reject();
        return;
    }
    if (!reading.position) {
        // A refused text keeps the dialog open and timeIndex unchanged.
        return;
    }
    timeIndex = *reading.position;
    accept();
}

} // namespace r27
