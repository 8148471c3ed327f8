#pragma once

#include "device/check/ConnectionCheck.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <thread>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace r27 {

// "Check connection...": what the connection check found, in the window's language at the top (the
// keypad's status and what to do about it), and below it the check's report as r27ctl doctor prints it,
// in English for a bug report, with a button that copies it. "Check again" runs the check anew. The check
// runs beside the window, which says meanwhile that it is checking, so a slow file system never freezes it.
class ConnectionCheckDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids of its parts, whose texts are the strings of the same ids where they have one.
    static constexpr int StatusId = 3870;
    static constexpr int AdviceId = 3871;
    static constexpr int ReportId = 3872;
    static constexpr int CopiedId = 3873;

    // `check` runs the check; `emulatorFile` is the emulated keypad's state file, empty for a real keypad.
    ConnectionCheckDialog(std::function<ConnectionReport()> check, std::filesystem::path emulatorFile,
                          QWidget* parent);
    // Waits for a check under way.
    ~ConnectionCheckDialog() override;

    // Whether a check is under way; its report arrives on the window's thread, followed by Checked.
    bool Checking() const { return checking; }

    // What the copy button puts on the clipboard: the program's version, then the report.
    QString ReportText() const { return reportText; }

    // The string that says what to do about a verdict.
    static int AdviceTextId(ConnectionVerdict verdict);

Q_SIGNALS:
    // The check has run (again), so that the status can follow what it found.
    void Checked();

private:
    void RunCheck();
    void ShowReport(const ConnectionReport& found);
    void CopyReport();

    std::function<ConnectionReport()> check;
    std::thread worker;
    bool checking = false;
    std::filesystem::path emulatorFile;
    QString tag;
    QString reportText;
    QLabel* status = nullptr;
    QLabel* advice = nullptr;
    QPlainTextEdit* report = nullptr;
    QLabel* copied = nullptr;
    QPushButton* again = nullptr;
    QPushButton* copy = nullptr;
};

} // namespace r27
