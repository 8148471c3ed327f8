#pragma once

#include "model/KeyAssignmentCode.h"
#include "pages/KeyCaptureDialog.h"

class QPushButton;

namespace r27 {

class KeyList;
class KeySearchBox;

// Lets the user choose the key that one macro step types, from the keys a macro can send. The caller
// sets `code`, the step's current byte, which the dialog pre-selects; runs the dialog with exec() and,
// when it was accepted, reads `code`: the usage of the chosen key, 0xFFFF for "None". The key list is
// grouped and can be searched (Ctrl+F).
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

    // Pre-selects the step's key, localises the texts and puts the focus on the cancel button.
    void OnInitDialog() override;

    KeyAssignmentCode code = NoAssignment;

    KeyList* keyList;
    QPushButton* okButton;
    QPushButton* cancelButton;
    KeySearchBox* search;

protected:
    void CaptureKey(std::uint16_t scanCode) override;
    void BeforeKeyboardAccept() override;
    bool OnControlKey(const QKeyEvent& event) override;
    bool IsTypingField(const QObject* widget) const override;

private:
    void OnOk();
};

} // namespace r27
