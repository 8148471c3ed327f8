#pragma once

#include "model/KeyAssignmentCode.h"
#include "pages/KeyCaptureDialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace r27 {

// Lets the user choose what one key of one layer does: a key or function of the vocabulary, optionally
// with a modifier, or else a macro. The caller sets `code`, runs the dialog with exec() and reads `code`
// back only when the dialog was accepted.
class CDialogKeySelect : public KeyCaptureDialog {
    Q_OBJECT

public:
    enum ControlIds {
        MacroListId = 1004,
        CancelButtonId = 1028,
        ModifierListId = 1042,
        KeyListId = 1043,
        OkButtonId = 1044,
        ClearButtonId = 1047,
        KeyLabelId = 1067,
        ModifierLabelId = 1068,
        MacroLabelId = 1069,
        OrLabelId = 1070,
        TitleStringId = 1048,
        ReasonLabelId = 1073,
    };

    explicit CDialogKeySelect(QWidget* parent = nullptr);

    // Pre-selects the lists from `code`, localises the texts and puts the focus on the cancel button.
    void OnInitDialog() override;

    KeyAssignmentCode code = NoAssignment;

    QComboBox* keyList;
    QComboBox* modifierList;
    QComboBox* macroList;
    QPushButton* cancelButton;
    QPushButton* okButton;
    QPushButton* clearButton;
    // Why OK is disabled, when it is; empty otherwise.
    QLabel* reasonLabel;

protected:
    void CaptureKey(std::uint16_t scanCode) override;

private:
    void OnOk();
    void OnKeyOrModifierChosen();
    void OnMacroChosen();
    void OnClear();
    KeyChoices Choices() const;
    // OK only for choices that make a key; otherwise the reason shows where the user looks.
    void UpdateOk();
};

} // namespace r27
