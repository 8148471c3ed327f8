#pragma once

#include "model/DeviceConfiguration.h"
#include "pages/PageEdit.h"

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
// mode Cell, the time-out dialog). Every edit is written into the macro's record in `device` at once. What
// the page shows is drawn from that record by ShowMacro; in between, `shownMode` and `shownSteps` keep a
// copy. Each edit is reported by Edited once it is in the record, as one report however many steps it
// changed; choosing which macro to show is no edit.
//
// Beyond a step's dialog, the steps are filled by recording keys of the PC keyboard, and rearranged by a
// step's context menu. The Macro Num list marks the macros in use with their mode and number of steps, can
// be narrowed to them, and jumps to a macro whose number is typed.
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
    enum Mode : std::uint8_t { Stable = 0, Typing = 1, Cell = 2 };
    static constexpr int StepCount = int(MacroStepCount);

    explicit CFormViewMacro(QWidget* parent = nullptr);
    ~CFormViewMacro() override;

    // Shows the shown macro as its record in `device` holds it, and the list's marks as the records hold
    // them. The view calls it after Open, a download, undo and redo, which keep the macro number. A running
    // recording ends without a report of its own: what it wrote is replaced.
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
    // Back to Macro #0, Stable and blank steps, without reading the shown macro; for New, once the
    // configuration is empty (the list's marks are read from it).
    void ResetMacroPage();
    void ApplyLanguage();

    // The step (1 to 31) that recording starts from and the step menu works on, drawn as selected; 0 for
    // none. A click on a step, its menu or the keyboard focus selects it.
    int SelectedStep() const { return selectedStep_; }
    void SelectStep(int step);

    // Recording: from the selected step (or the first key step), each key pressed and released fills the
    // next step until the user ends it, step 31 is filled, the page is hidden or the window loses the
    // focus. The whole recording is one edit.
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

    // Non-owning; set by the editor view. Without it, edits reach only the page.
    DeviceConfiguration* device = nullptr;
    std::uint8_t shownMode = Stable;
    std::array<std::uint8_t, MacroStepCount> shownSteps{};

Q_SIGNALS:
    void Edited(const r27::PageEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReportEdit(PageEdit::Kind kind, int step = -1);
    // The shown macro's record: the configuration's, or without one the page's copy.
    MacroRecord ShownRecord() const;
    // Writes a whole record (an insert, a delete, a paste) and shows it.
    void StoreRecord(const MacroRecord& record);
    // Writes one step as the key dialog's OK does: a macro without a mode first gets the one shown.
    void StoreStep(int step, std::uint8_t code);
    void ShowRecord(const MacroRecord& record);
    // The selected position of the Mode list; 0 when it has none.
    std::uint8_t ModeFromList() const;
    bool IsCellShown() const;
    void EditKeyStep(int step);
    void EditTimeOut();
    // Caption and accessible name of step n for the code in `shownSteps`, or of the time-out for step 1 in
    // mode Cell.
    void ShowStep(int step);
    void ShowTimeOut();
    void BlankSteps();
    void WriteMacroByte(std::size_t byte, std::uint8_t value);

    // The list entries: every macro, or only those in use and the shown one; each in use with its mode
    // and number of steps.
    void RefreshMacroList();
    QString MacroListEntry(std::size_t macro, const MacroRecord& record) const;
    void OnMacroChosen(int listPosition);
    void TypeMacroDigit(int digit);

    void OnKeyRecorded(std::size_t row);
    void OnKeySkipped(const QString& keyName);
    // The user's end of a recording (or the window's): one report for everything recorded.
    void FinishRecording();
    // Ends taking keys and brings the page back to editing.
    void EndRecording();
    void ShowRecordingState();
    void ShowStatus(const QString& text);

    QComboBox* macroNumList;
    QComboBox* modeList;
    QCheckBox* onlyUsedBox;
    std::array<MacroStepButton*, MacroStepCount> stepButtons{};
    QPushButton* clearButton;
    QPushButton* recordButton;
    QLabel* recordingLabel;
    MacroRecorder* recorder;

    std::size_t macro_ = 0;
    // The macro of each list position.
    std::vector<std::size_t> listedMacros_;
    int selectedStep_ = 0;
    int nextRecordedStep_ = 0;
    int firstRecordedStep_ = 0;
    int recordedSteps_ = 0;
    // The number being typed in the Macro Num list, and when its last digit came.
    int typedNumber_ = -1;
    QElapsedTimer typedAt_;
};

} // namespace r27
