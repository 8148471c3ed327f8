#pragma once

#include "device/link/Transfers.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace r27 {

// The modal dialog that follows a keypad transfer: the command as its caption, the step it is in, a bar
// over all its exchanges, and Cancel while cancelling still leaves the keypad as it was. It closes only
// when the transfer has ended (Finish); Cancel, Escape and the close button ask the transfer to stop.
class CDialogTransferProgress : public QDialog {
    Q_OBJECT
public:
    CDialogTransferProgress(QWidget* parent, const QString& tag, const QString& caption);

    void Show(const TransferProgress& progress);
    // Whether the user asked to stop.
    bool CancelRequested() const { return cancelRequested; }
    // The transfer has ended: the dialog closes.
    void Finish();

    QLabel* StepLabel() const { return step; }
    QProgressBar* Bar() const { return bar; }
    QPushButton* CancelButton() const { return cancel; }

Q_SIGNALS:
    void Cancelled();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString StepText(const TransferProgress& progress) const;

    QString tag;
    QLabel* step;
    QProgressBar* bar;
    QPushButton* cancel;
    bool cancellable = false;
    bool cancelRequested = false;
    bool finished = false;
};

} // namespace r27
