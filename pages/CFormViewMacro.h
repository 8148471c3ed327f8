#pragma once

#include "model/DeviceConfiguration.h"
#include "pages/PageEdit.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QPushButton;

namespace r27 {

class KeyButton;

// The page on which the 176 macros are edited, one at a time: the macro chosen in the Macro Num list, its
// mode and its 31 steps, each step a button that opens the macro key dialog (or, for step 1 in mode Cell,
// the time-out dialog). Every edit is written into the macro's record in `device` at once. What the page
// shows is drawn from that record by ShowMacro; in between, `shownMode` and `shownSteps` keep a copy. Each
// edit is reported by Edited once it is in the record; choosing which macro to show is no edit.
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
    };
    enum Mode : std::uint8_t { Stable = 0, Typing = 1, Cell = 2 };
    static constexpr int StepCount = int(MacroStepCount);

    explicit CFormViewMacro(QWidget* parent = nullptr);

    // Shows the macro selected in the Macro Num list as its record in `device` holds it. The view calls it
    // after Open and after a download, which keep the selection.
    void ShowMacro();
    // Selects macro `macro` (0 to 175) in the Macro Num list and shows it.
    void ShowMacroNumber(std::size_t macro);
    // Edits step n (1 to 31) of the shown macro through the macro key dialog, or its time-out.
    void EditStep(int step);
    // Takes the mode selected in the Mode list as the shown macro's mode.
    void SetMacroMode();
    // Empties the shown macro: every step empty, mode Stable.
    void ClearMacro();
    // Back to Macro #0, Stable and blank steps, without reading the configuration; for New.
    void ResetMacroPage();
    void ApplyLanguage();

    QSize sizeHint() const override;

    // Non-owning; set by the editor view. Without it, edits reach only the page.
    DeviceConfiguration* device = nullptr;
    std::uint8_t shownMode = Stable;
    std::array<std::uint8_t, MacroStepCount> shownSteps{};

Q_SIGNALS:
    void Edited(const r27::PageEdit& edit);

private:
    void ReportEdit(PageEdit::Kind kind, int step = -1);
    std::size_t SelectedMacro() const;
    // The selected position of the Mode list; 0 when it has none.
    std::uint8_t ModeFromList() const;
    void EditKeyStep(int step);
    void EditTimeOut();
    // The caption of step n for the code in `shownSteps`, or of the time-out for step 1 in mode Cell.
    void ShowStepLabel(int step);
    void ShowTimeOut();
    void BlankSteps();
    void WriteMacroByte(std::size_t byte, std::uint8_t value);

    QComboBox* macroNumList;
    QComboBox* modeList;
    std::array<KeyButton*, MacroStepCount> stepButtons{};
    QPushButton* clearButton;
};

} // namespace r27
