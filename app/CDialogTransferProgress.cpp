/*
 * Shows a keypad transfer's progress in a dialog that repeated Show calls feed and Finish closes.
 * Cancel, Escape and the window's close button all end up in reject. reject asks only once, and
 * only while the last progress reported the transfer as cancellable. It then emits Cancelled and
 * leaves the dialog open until Finish. The flags cancellable, cancelRequested and finished carry
 * this state between calls.
 */
#include "app/CDialogTransferProgress.h"

#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace r27 {

CDialogTransferProgress::CDialogTransferProgress(QWidget* parent, const QString& tag, const QString& caption)
    : QDialog(parent), tag(tag), step(new QLabel(this)), bar(new QProgressBar(this)) {
    setWindowTitle(WithoutMnemonic(caption));
    // Nothing to close but through the transfer's end or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The button is worded from the editor's own texts: Qt would word a standard one anew, without its
    // mnemonic, whenever its own translation changes.
    auto* buttons = new QDialogButtonBox(this);
    cancel = buttons->addButton(LoadLangString(text::ButtonCancel, tag), QDialogButtonBox::RejectRole);
    // Stays disabled until a Show call reports a step that may be cancelled.
    cancel->setEnabled(false);
    GiveMnemonics(buttons->buttons());
    bar->setAccessibleName(LoadLangString(text::ProgressName, tag));
    // A 0..1 range at 0 draws an empty bar, where a 0..0 range would draw Qt's busy indicator.
    bar->setRange(0, 1);
    bar->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step);
    layout->addWidget(bar);
    layout->addWidget(buttons);
    setMinimumWidth(DialogUnitsToPixels(font(), 220, 0).width());
    // The height is fixed from the laid-out contents, so only the width can change later, as in
    // Show.
    setFixedHeight(sizeHint().height());

    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogTransferProgress::reject);
}

void CDialogTransferProgress::Show(const TransferProgress& progress) {
    cancellable = progress.cancellable;
    // Once a cancel was requested, the cancelling text and the disabled button stay as they are;
    // only the bar still moves.
    if (!cancelRequested) {
        step->setText(StepText(progress));
        cancel->setEnabled(cancellable);
        // A step named at length (the wait for another program) is shown whole.
        if (step->sizeHint().width() > step->width()) {
            adjustSize();
        }
    }
    // A total of zero would give a 0..0 range and a busy bar. For example, total 0 and done 0 show
    // as range 0..1 at 0.
    const int total = static_cast<int>(std::max<std::size_t>(progress.total, 1));
    bar->setRange(0, total);
    // Done is capped at total, so done 7 of total 5 shows a full bar at 5.
    bar->setValue(static_cast<int>(std::min<std::size_t>(progress.done, progress.total)));
}

void CDialogTransferProgress::Finish() {
    // Set before accept, so a later close event goes to QDialog instead of becoming a cancel
    // request.
    finished = true;
    accept();
}

void CDialogTransferProgress::reject() {
    // A second Escape, or a press during a step that cannot be cancelled, does nothing; Cancelled
    // is emitted at most once.
    if (!cancellable || cancelRequested) {
        return;
    }
    cancelRequested = true;
    cancel->setEnabled(false);
    step->setText(LoadLangString(text::TransferCancelling, tag));
    Q_EMIT Cancelled();
}

void CDialogTransferProgress::closeEvent(QCloseEvent* event) {
    if (finished) {
        QDialog::closeEvent(event);
        return;
    }
    // The window stays open, and the close is handled as a cancel request.
    event->ignore();
    reject();
}

QString CDialogTransferProgress::StepText(const TransferProgress& progress) const {
    switch (progress.step) {
    case TransferStep::Waiting:
        // With a known program, the text names it and its process id; otherwise the plain waiting
        // text is shown.
        if (!progress.holder.program.empty()) {
            return LoadLangString(text::TransferWaitingFor, tag)
                .arg(QString::fromStdString(progress.holder.program))
                .arg(progress.holder.processId);
        }
        return LoadLangString(text::TransferWaiting, tag);
    case TransferStep::Reading:
        return LoadLangString(text::TransferReading, tag);
    case TransferStep::SavingBackup:
        return LoadLangString(text::TransferSavingBackup, tag);
    case TransferStep::Erasing:
        return LoadLangString(text::TransferErasing, tag);
    case TransferStep::Writing:
        // The text is filled first with the current block, then with the block count.
        return LoadLangString(text::TransferWriting, tag).arg(progress.block).arg(progress.blockCount);
    case TransferStep::Verifying:
        return LoadLangString(text::TransferVerifying, tag);
    }
    // A step value outside the cases above yields empty text.
    return QString();
}

} // namespace r27
