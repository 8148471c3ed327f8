/*
 * Builds the connection check window and runs the check on a worker thread, one check at a time.
 * The constructor lays out the status, advice, report and buttons, then starts the first check at
 * once. RunCheck disables the buttons and hands the check to a std::thread, whose report is queued
 * back to ShowReport on the window's thread; ShowReport fills the texts, re-enables the buttons
 * and emits Checked. The `checking` flag and the `worker` thread are the shared state: each new
 * check joins the finished thread first, and the destructor joins whatever is still running.
 */
#include "app/ConnectionCheckDialog.h"

#include "app/KeypadStatusField.h"
#include "app/Version.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace r27 {

ConnectionCheckDialog::ConnectionCheckDialog(std::function<ConnectionReport()> runCheck,
                                             std::filesystem::path stateFile, QWidget* parent)
    : QDialog(parent), check(std::move(runCheck)), emulatorFile(std::move(stateFile)),
      tag(LanguageTagFor(parent)) {
    // Every string is looked up in `tag`, which is read from the parent once in the initializer
    // list, before any control is built.
    const auto text = [this](int id) { return LoadLangString(static_cast<std::uint16_t>(id), tag); };
    setWindowTitle(text(text::CheckCaption));

    status = new QLabel(this);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);
    // Controls without a string of their own get the ids from the header; labels and buttons with
    // a string use that string's id as their control id.
    SetControlId(status, StatusId);

    advice = new QLabel(this);
    advice->setWordWrap(true);
    // It may hold commands to copy.
    advice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    advice->setTextFormat(Qt::PlainText);
    SetControlId(advice, AdviceId);

    auto* reportLabel = new QLabel(text(text::CheckReportLabel), this);
    SetControlId(reportLabel, text::CheckReportLabel);
    report = new QPlainTextEdit(this);
    report->setReadOnly(true);
    report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SetControlId(report, ReportId);
    reportLabel->setBuddy(report);

    copied = new QLabel(this);
    SetControlId(copied, CopiedId);
    auto* buttons = new QDialogButtonBox(this);
    again = buttons->addButton(text(text::CheckAgain), QDialogButtonBox::ActionRole);
    SetControlId(again, text::CheckAgain);
    copy = buttons->addButton(text(text::CheckCopy), QDialogButtonBox::ActionRole);
    SetControlId(copy, text::CheckCopy);
    // The reject role makes the box's rejected signal close the dialog, and being the default
    // makes Enter close it too.
    QPushButton* close = buttons->addButton(text(control::Close), QDialogButtonBox::RejectRole);
    SetControlId(close, control::Close);
    close->setDefault(true);
    GiveMnemonics(buttons->buttons());
    connect(again, &QPushButton::clicked, this, &ConnectionCheckDialog::RunCheck);
    connect(copy, &QPushButton::clicked, this, &ConnectionCheckDialog::CopyReport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(copied, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(advice);
    layout->addSpacing(6);
    layout->addWidget(reportLabel);
    layout->addWidget(report, 1);
    layout->addLayout(bottom);

    // Room for the report's lines, most of them without wrapping.
    const QFontMetrics metrics(report->font());
    // The window fits 110 'x' widths and 36 lines of the fixed font; with an 8-pixel character and
    // 16-pixel line spacing, that is 880 by 576.
    resize(metrics.horizontalAdvance(QLatin1Char('x')) * 110, metrics.lineSpacing() * 36);
    // The window is never shown before a check has started, so it opens already saying that it is
    // checking.
    RunCheck();
}

// EmulatorUnusable breaks out of the switch, so it and any value outside the listed verdicts get
// the emulator string.
int ConnectionCheckDialog::AdviceTextId(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return text::CheckReady;
    case ConnectionVerdict::NoKeypad:
        return text::CheckNoKeypad;
    case ConnectionVerdict::Unplugged:
        return text::CheckUnplugged;
    case ConnectionVerdict::Incomplete:
        return text::CheckIncomplete;
    case ConnectionVerdict::NoAccessNoRule:
        return text::KeypadAccessDenied;
    case ConnectionVerdict::NoAccessUdevNotRunning:
        return text::CheckUdevNotRunning;
    case ConnectionVerdict::NoAccessSessionNotServed:
        return text::CheckSessionNotServed;
    case ConnectionVerdict::NoAccessRuleNotApplied:
        return text::CheckRuleNotApplied;
    case ConnectionVerdict::NoAccessOther:
        return text::CheckCannotOpen;
    case ConnectionVerdict::EmulatorUnusable:
        break;
    }
    return text::CheckEmulatorUnusable;
}

// Closing the dialog during a check blocks here until the check returns, so the thread never
// outlives the object it captured.
ConnectionCheckDialog::~ConnectionCheckDialog() {
    if (worker.joinable()) {
        worker.join();
    }
}

void ConnectionCheckDialog::RunCheck() {
    // The constructor and the button both come here; the flag stays set until ShowReport, so a
    // second request is ignored instead of overwriting a joinable std::thread, which would
    // terminate the program.
    if (checking) {
        return;
    }
    checking = true;
    // The one before has delivered its report, so it has ended or is about to.
    if (worker.joinable()) {
        worker.join();
    }
    status->setText(LoadLangString(text::CheckRunning, tag));
    advice->clear();
    copied->clear();
    again->setEnabled(false);
    copy->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // The report reaches the dialog on its own thread; should the dialog be gone by then, Qt drops it.
    worker = std::thread([this, run = check] {
        ConnectionReport found = run();
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found)] { ShowReport(found); }, Qt::QueuedConnection);
    });
}

void ConnectionCheckDialog::ShowReport(const ConnectionReport& found) {
    checking = false;
    unsetCursor();
    again->setEnabled(true);
    copy->setEnabled(true);
    // The status line uses the same text as the keypad status field, worked out from the verdict's
    // presence and the emulator file.
    status->setText(KeypadStatusField::Text(PresenceOf(found.verdict), emulatorFile, tag));
    advice->setText(LoadLangString(static_cast<std::uint16_t>(AdviceTextId(found.verdict)), tag));
    // The shown text is kept, so that the copy button copies exactly what the report control
    // holds.
    reportText = QStringLiteral("R27 Editor %1\n").arg(VersionText()) +
                 QString::fromStdString(FormatConnectionReport(found));
    report->setPlainText(reportText);
    copied->clear();
    // Emitted last, once Checking() already answers false.
    Q_EMIT Checked();
}

void ConnectionCheckDialog::CopyReport() {
    // The copy button is disabled while a check runs, so this always copies a finished report.
    QGuiApplication::clipboard()->setText(reportText);
    copied->setText(LoadLangString(text::CheckCopied, tag));
}

} // namespace r27
