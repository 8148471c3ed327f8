#pragma once

#include "model/DeviceConfiguration.h"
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
// back only when the dialog was accepted. A key pressed in the capture field chooses that key; one that no
// capture can take (a media key, F13) keeps the choice and says so. The key list is grouped; the search
// (Ctrl+F) finds keys and macros. With "Then next key" checked, the caller opens the dialog again for the
// next key after OK. Given the configuration, the macro list marks the macros in use.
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

    // Pre-selects the lists from `code`, localises the texts and puts the focus into the capture field.
    void OnInitDialog() override;

    KeyAssignmentCode code = NoAssignment;
    // The key and layer the dialog is for, named in its title when set.
    int keyIndex = -1;
    int layer = -1;
    // The configuration whose macros the macro list and the search show; null shows them by number only.
    const DeviceConfiguration* configuration = nullptr;

    // "Then next key": the caller goes on to the next key after OK. The choice lasts while the editor runs.
    static bool NextKeyMode();
    static void SetNextKeyMode(bool on);

    KeyList* keyList;
    QComboBox* modifierList;
    QComboBox* macroList;
    QPushButton* cancelButton;
    QPushButton* okButton;
    QPushButton* clearButton;
    // Why OK is disabled, when it is; or that the key pressed last cannot be captured; empty otherwise.
    QLabel* reasonLabel;
    QLabel* modifierLabel = nullptr;
    QLabel* macroLabel = nullptr;
    KeySearchBox* search;
    QCheckBox* nextKeyBox;

protected:
    void CaptureKey(std::uint16_t scanCode, const QString& keyName) override;
    void BeforeKeyboardAccept() override;
    bool OnControlKey(const QKeyEvent& event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnOk();
    void OnKeyOrModifierChosen();
    void OnMacroChosen();
    void OnClear();
    KeyChoices Choices() const;
    // OK only for choices that make a key; otherwise the reason shows where the user looks.
    void UpdateOk();

    // What the reason line says about the key pressed last, until the next choice.
    QString captureNotice_;
};

} // namespace r27
