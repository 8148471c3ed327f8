#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace r27 {

// Lets the user choose the time-out that step 1 of a macro holds in mode Cell: 0 to 25400 ms in steps of
// 100 ms, stored as the list position. The caller sets `timeIndex` to the position to pre-select, runs the
// dialog with exec() and, when it was accepted, reads the chosen position back from `timeIndex`. The time
// may also be typed in milliseconds ("650" or "650 ms"): it is rounded to the nearest 100 ms, and a text
// that is no time from 0 to 25400 ms is refused with the reason, OK disabled.
class CDialogCellTime : public QDialog {
    Q_OBJECT

public:
    enum ControlIds {
        CancelButtonId = 1028,
        OkButtonId = 1044,
        TimeListId = 1053,
        TitleStringId = 110,
        // Its text is the string of the same id.
        TimeLabelId = 4108,
    };
    // Positions 0 to 254; position k stands for k x 100 ms.
    static constexpr int TimeCount = 255;

    explicit CDialogCellTime(QWidget* parent = nullptr);

    // Selects `timeIndex` and localises the texts; runs when the dialog is first shown. A position outside
    // the list (0xFF: no time-out set) leaves the list without a selection, and OK then ends the dialog as
    // Cancel does, so that no time-out is stored that the user did not choose.
    void OnInitDialog();
    void ApplyLanguage();

    // What the time field says: no choice (an empty field), a position, or a text that is no time.
    struct Reading {
        bool empty = false;
        std::optional<std::uint8_t> position;
        long long milliseconds = 0;
    };
    static Reading ReadTime(const QString& text);

    std::uint8_t timeIndex = 0;

    QComboBox* timeList;
    QLabel* reasonLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnOk();
    // Says why a typed text is refused, or how it is rounded, and enables OK for a time it takes.
    void CheckTypedTime();

    bool initialised = false;
};

} // namespace r27
