#pragma once

#include "document/EditorDocument.h"
#include "model/DeviceConfiguration.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace r27 {

class MacroRecorder;
class MacroStepButton;

// The page on which the 176 macros are edited, one at a time: the macro chosen in the Macro Num list, its
// mode and its 31 steps, each step a numbered button that opens the macro key dialog (or, for step 1 in
// mode Cell, the time-out dialog). The page keeps no steps of its own: it draws the shown macro from the
// document whenever the document says that macro changed, and each edit is one command on the document,
// however many steps it changes; choosing which macro to show is no edit.
//
// Beyond a step's dialog, the steps are filled by recording keys of the PC keyboard, and rearranged by a
// step's context menu. The Macro Num list marks the macros in use with their mode and number of steps, can
// be narrowed to them, and jumps to a macro whose number is typed. The steps are a grid as the keys of the
// key pages are: the arrow keys walk it, Enter opens a step's dialog, and it grows with the page.
class CFormViewMacro : public QWidget {
    Q_OBJECT

public:
    enum ControlIds {
        FirstStepButtonId = 1001, // steps 1 to 31 are the buttons 1001 to 1031
        ModeListId = 1045,
        MacroNumListId = 1046,
        ClearButtonId = 1047,
        ModeLabelId = 1071,
        MacroNumLabelId = 1072,
        // Their texts are the strings of the same ids.
        RecordButtonId = 3780,
        OnlyUsedBoxId = 3782,
    };
    static constexpr int StepCount = int(MacroStepCount);

    explicit CFormViewMacro(QWidget* parent = nullptr);
    ~CFormViewMacro() override;

    // The document the page shows and edits, set once by the editor view; the page draws it at once.
    void Attach(EditorDocument& document);

    // Draws the shown macro as the document holds it, and the list's marks. The page does so by itself
    // whenever the document changes.
    void ShowMacro();
    // Selects macro `macro` (0 to 175) in the Macro Num list and shows it.
    void ShowMacroNumber(std::size_t macro);
    // The macro the page shows, whatever its place in the Macro Num list.
    std::size_t ShownMacro() const { return macro_; }
    // Edits step n (1 to 31) of the shown macro through the macro key dialog, or its time-out.
    void EditStep(int step);
    // Takes the mode selected in the Mode list as the shown macro's mode.
    void SetMacroMode();
    // Empties the shown macro: every step empty, mode Stable.
    void ClearMacro();
    // Back to Macro #0 with no step selected, as after a fresh start; for New.
    void ResetMacroPage();
    void ApplyLanguage();

    // The step (1 to 31) that recording starts from and the step menu works on, drawn as selected; 0 for
    // none. A click on a step, its menu or the keyboard focus selects it; showing another macro selects
    // none.
    int SelectedStep() const { return selectedStep_; }
    void SelectStep(int step);

    // Recording: from the selected step (RecordingStartStep: the first key step of a macro without keys),
    // each key pressed and released fills the next step until the user ends it, step 31 is filled, the
    // page is hidden or the window loses the focus. The whole recording is one step of the document's
    // history. Filling step 31 says that the macro is full and puts the focus on step 31, and the keys
    // typed on start nothing.
    void StartRecording();
    void StopRecording();
    bool IsRecording() const;
    // The step the next recorded key fills; 0 when no recording runs.
    int NextRecordedStep() const { return IsRecording() ? nextRecordedStep_ : 0; }

    // The step menu, its commands enabled where they change something; owned by the page.
    QMenu* CreateStepMenu(int step);
    // An empty step at `step`, the key steps from there on one step later (a key in step 31 is lost: the
    // user is asked first).
    void InsertStep(int step);
    void DeleteStep(int step);
    void ClearStep(int step);
    void CopyStep(int step) const;
    void PasteStep(int step);
    void CopyMacro() const;
    void PasteMacro();

    // Narrows the Macro Num list to the macros in use (and the one shown).
    void ShowOnlyUsedMacros(bool onlyUsed);

    QSize sizeHint() const override;

    // The shown macro as the document holds it.
    MacroRecord ShownRecord() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The step buttons leave the arrow keys, Enter and Return to the page.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowRecord(const MacroRecord& record);
    // The selected position of the Mode list; 0 when it has none.
    std::uint8_t ModeFromList() const;
    bool IsCellShown() const;
    void EditKeyStep(int step);
    void EditTimeOut();
    // Caption and accessible name of step n of `record`, which for step 1 in mode Cell is the time-out.
    void ShowStep(const MacroRecord& record, int step);

    // The list entries: every macro, or only those in use and the shown one; each in use with its mode
    // and number of steps.
    void RefreshMacroList();
    void OnMacroChosen(int listPosition);
    void TypeMacroDigit(int digit);

    void OnKeyRecorded(std::size_t row);
    void OnKeySkipped(const QString& keyName);
    // The user's end of a recording (or the window's, or a full macro's): everything recorded becomes one
    // step.
    void FinishRecording(bool macroFull = false);
    // Ends taking keys (`macroFull`: swallowing the typing that follows) and brings the page back to
    // editing.
    void EndRecording(bool macroFull = false);
    void ShowRecordingState();
    void ShowStatus(const QString& text);

    QComboBox* macroNumList;
    QComboBox* modeList;
    QCheckBox* onlyUsedBox;
    std::array<MacroStepButton*, MacroStepCount> stepButtons{};
    QPushButton* clearButton;
    QPushButton* recordButton;
    QLabel* recordingLabel;
    QLabel* macroNumLabel;
    QLabel* modeLabel;
    MacroRecorder* recorder;

    EditorDocument* document_ = nullptr;
    EditorDocument::Subscription subscription_;
    std::size_t macro_ = 0;
    // The macro of each list position.
    std::vector<std::size_t> listedMacros_;
    int selectedStep_ = 0;
    int nextRecordedStep_ = 0;
    int recordedSteps_ = 0;
    // The number being typed in the Macro Num list, and when its last digit came.
    int typedNumber_ = -1;
    QElapsedTimer typedAt_;
};

} // namespace r27
