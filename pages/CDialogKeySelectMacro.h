#pragma once

#include "model/KeyAssignmentCode.h"
#include "pages/KeyCaptureDialog.h"

class QComboBox;
class QPushButton;

namespace r27 {

// Lets the user choose the key that one macro step types, from the keys a macro can send. The caller
// sets `code` (it is not used to pre-select), runs the dialog with exec() and, when it was accepted, reads
// `code`: the usage of the chosen key, 0xFFFF for "None".
class CDialogKeySelectMacro : public KeyCaptureDialog {
    Q_OBJECT

public:
    enum ControlIds {
        CancelButtonId = 1028,
        KeyListId = 1043,
        OkButtonId = 1044,
        KeyLabelId = 1067,
        TitleStringId = 111,
    };

    explicit CDialogKeySelectMacro(QWidget* parent = nullptr);

    // Selects "None", localises the texts and puts the focus on the cancel button.
    void OnInitDialog() override;

    KeyAssignmentCode code = NoAssignment;

    QComboBox* keyList;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void CaptureKey(std::uint16_t scanCode) override;

private:
    void OnOk();
};

} // namespace r27
