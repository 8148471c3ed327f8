#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace r27 {

class CHidDevice;

// The device information dialog: when it opens, it asks the keypad for its information and lists what
// the keypad reports (custom data, lock status, erase count, serial number, firmware version, ids). It
// only reads.
class CDialogDeviceInfo : public QDialog {
    Q_OBJECT
public:
    explicit CDialogDeviceInfo(QWidget* parent = nullptr);

    void ApplyLanguage();

    QListWidget* List() const { return list; }

    // Set by the command before the dialog is shown.
    CHidDevice* device = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void FitLines();

    QListWidget* list;
    QPushButton* ok;
    bool initialised = false;
};

} // namespace r27
