#pragma once

#include "model/KeyAssignmentCode.h"
#include "pages/KeyCaptureDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace r27 {

class KeyList;
class KeySearchBox;

// Lets the user choose the key that one macro step types, from the keys a macro can send. The caller
// sets `code`, the step's current byte, which the dialog pre-selects; runs the dialog with exec() and,
// when it was accepted, reads `code`: the usage of the chosen key, 0xFFFF for "None". A key pressed in the
// capture field chooses that key; one that no macro step can hold keeps the choice and says so. The key
// list is grouped and can be searched (Ctrl+F). With "Then next step" checked, the caller opens the dialog
// again for the next step after OK.
class CDialogKeySelectMacro : public KeyCaptureDialog {
    Q_OBJECT

public:
    enum ControlIds {
        CancelButtonId = 1028,
        KeyListId = 1043,
        OkButtonId = 1044,
        KeyLabelId = 1067,
        ReasonLabelId = 1073,
        TitleStringId = 111,
        NextStepKeysId = 3755,
        NextStepBoxId = 4106,
    };

    explicit CDialogKeySelectMacro(QWidget* parent = nullptr);

    // Pre-selects the step's key, localises the texts and puts the focus into the capture field.
    void OnInitDialog() override;

    KeyAssignmentCode code = NoAssignment;
    // The macro and step (1 to 31) the dialog is for, named in its title when set.
    int macro = -1;
    int step = -1;

    // "Then next step": the caller goes on to the next step after OK. The choice lasts while the editor
    // runs.
    static bool NextStepMode();
    static void SetNextStepMode(bool on);

    KeyList* keyList;
    QPushButton* okButton;
    QPushButton* cancelButton;
    // That the key pressed last cannot be captured; empty otherwise.
    QLabel* reasonLabel;
    QCheckBox* nextStepBox;
    KeySearchBox* search;

protected:
    void CaptureKey(std::uint16_t scanCode, const QString& keyName) override;
    void BeforeKeyboardAccept() override;
    bool OnControlKey(const QKeyEvent& event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnOk();
};

} // namespace r27
