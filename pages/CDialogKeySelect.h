#pragma once

#include "model/KeyAssignmentCode.h"
#include "pages/KeyCaptureDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace r27 {

class KeyList;
class KeySearchBox;

// Lets the user choose what one key of one layer does: a key or function of the vocabulary, optionally
// with a modifier, or else a macro. The caller sets `code`, runs the dialog with exec() and reads `code`
// back only when the dialog was accepted. The key list is grouped and can be searched (Ctrl+F); with "Then
// next key" checked, the caller opens the dialog again for the next key after OK.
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
        NextKeyBoxId = 3754,
        NextKeyKeysId = 3755,
    };

    explicit CDialogKeySelect(QWidget* parent = nullptr);

    // Pre-selects the lists from `code`, localises the texts and puts the focus on the cancel button.
    void OnInitDialog() override;

    KeyAssignmentCode code = NoAssignment;
    // The key and layer the dialog is for, named in its title when set.
    int keyIndex = -1;
    int layer = -1;

    // "Then next key": the caller goes on to the next key after OK. The choice lasts while the editor runs.
    static bool NextKeyMode();
    static void SetNextKeyMode(bool on);

    KeyList* keyList;
    QComboBox* modifierList;
    QComboBox* macroList;
    QPushButton* cancelButton;
    QPushButton* okButton;
    QPushButton* clearButton;
    // Why OK is disabled, when it is; empty otherwise.
    QLabel* reasonLabel;
    QLabel* modifierLabel = nullptr;
    QLabel* macroLabel = nullptr;
    KeySearchBox* search;
    QCheckBox* nextKeyBox;

protected:
    void CaptureKey(std::uint16_t scanCode) override;
    void BeforeKeyboardAccept() override;
    bool OnControlKey(const QKeyEvent& event) override;
    bool IsTypingField(const QObject* widget) const override;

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
