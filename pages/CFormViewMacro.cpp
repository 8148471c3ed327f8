#include "pages/CFormViewMacro.h"

#include "model/KeyUsageTable.h"
#include "pages/CDialogCellTime.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/DialogParts.h"
#include "pages/KeyGrid.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string_view>

namespace r27 {

namespace {
constexpr int PageWidth = 274;
constexpr int PageHeight = 319;
// Steps 1 to 30 are five rows of six buttons; step 31 starts a sixth row of its own.
constexpr int StepsPerRow = 6;
constexpr int StepButtonSize = 40;
constexpr int StepPitch = 45;
constexpr int FirstStepX = 4;
constexpr int FirstStepY = 50;
constexpr int LastStepY = 274;
constexpr int TopRowY = 4;
constexpr int ListWidth = 72;
constexpr int LabelHeight = 12;
} // namespace

CFormViewMacro::CFormViewMacro(QWidget* parent) : QWidget(parent) {
    // The labels are as high as the lists beside them, so that their texts stand on the same line.
    const auto makeLabel = [this](int id, const QString& text, int x, int width) {
        QLabel* label = MakeLabel(this, id, text, x, TopRowY, width);
        PlaceInDialogUnits(label, x, TopRowY, width, LabelHeight);
        return label;
    };
    QLabel* macroNumLabel = makeLabel(MacroNumLabelId, QStringLiteral("Macro Num"), 4, 39);
    macroNumList = MakeDropDownList(this, MacroNumListId, 45, TopRowY, ListWidth);
    // The template's place for "Macro Num" suits a narrower font than most desktops use. The label then
    // takes what it needs from the free space between the two lists, and the list beside it moves along.
    if (const int missing = macroNumLabel->sizeHint().width() - macroNumLabel->width(); missing > 0) {
        macroNumLabel->resize(macroNumLabel->sizeHint().width(), macroNumLabel->height());
        macroNumList->move(macroNumList->x() + missing, macroNumList->y());
    }
    makeLabel(ModeLabelId, QStringLiteral("Mode"), 169, 26);
    modeList = MakeDropDownList(this, ModeListId, 198, TopRowY, ListWidth);
    for (int i = 0; i < StepCount; ++i) {
        auto* button = new KeyButton(this);
        SetControlId(button, FirstStepButtonId + i);
        const bool lastRow = i >= StepsPerRow * 5;
        PlaceInDialogUnits(button, FirstStepX + StepPitch * (i % StepsPerRow),
                           lastRow ? LastStepY : FirstStepY + StepPitch * (i / StepsPerRow), StepButtonSize,
                           StepButtonSize);
        connect(button, &QPushButton::clicked, this, [this, i] { EditStep(i + 1); });
        stepButtons[std::size_t(i)] = button;
    }
    clearButton = MakeButton(this, ClearButtonId, QStringLiteral("Clear"), 220, 301);
    // The page's focus goes to the macro choice, so that a keyboard user starts where a macro is picked.
    setFocusProxy(macroNumList);

    for (int macro = 0; macro < int(MacroCount); ++macro) {
        macroNumList->addItem(QStringLiteral("Macro #%1").arg(macro));
    }
    modeList->addItems({QStringLiteral("Stable"), QStringLiteral("Typing"), QStringLiteral("Cell")});
    macroNumList->setCurrentIndex(0);
    modeList->setCurrentIndex(Stable);
    shownMode = Stable;
    shownSteps.fill(EmptyStep);

    // `activated` comes only from the user's own choice: the page's own selections write nothing.
    connect(macroNumList, &QComboBox::activated, this, &CFormViewMacro::ShowMacro);
    connect(modeList, &QComboBox::activated, this, &CFormViewMacro::SetMacroMode);
    connect(clearButton, &QPushButton::clicked, this, &CFormViewMacro::ClearMacro);
}

QSize CFormViewMacro::sizeHint() const {
    return DialogUnitsToPixels(font(), PageWidth, PageHeight);
}

std::size_t CFormViewMacro::SelectedMacro() const {
    return std::size_t(std::max(macroNumList->currentIndex(), 0));
}

std::uint8_t CFormViewMacro::ModeFromList() const {
    return static_cast<std::uint8_t>(std::max(modeList->currentIndex(), 0));
}

void CFormViewMacro::WriteMacroByte(std::size_t byte, std::uint8_t value) {
    if (device != nullptr) {
        device->SetMacroByte(SelectedMacro(), byte, value);
    }
}

void CFormViewMacro::ShowMacro() {
    const std::size_t macro = SelectedMacro();
    const auto stored = [this, macro](std::size_t byte) {
        return device != nullptr ? device->MacroByte(macro, byte) : MacroNotInUse;
    };
    for (std::size_t k = 0; k < MacroStepCount; ++k) {
        shownSteps[k] = stored(k + 1);
    }
    shownMode = stored(0);
    if (shownMode == MacroNotInUse) {
        modeList->setCurrentIndex(Stable);
    } else {
        // A mode that the list does not name leaves it without a selection.
        modeList->setCurrentIndex(shownMode < modeList->count() ? int(shownMode) : -1);
    }
    BlankSteps();
    for (int step = 1; step <= StepCount; ++step) {
        ShowStepLabel(step);
    }
    if (shownMode == Cell) {
        ShowTimeOut();
    }
}

void CFormViewMacro::ShowMacroNumber(std::size_t macro) {
    if (macro < MacroCount) {
        macroNumList->setCurrentIndex(int(macro));
        ShowMacro();
    }
}

void CFormViewMacro::ReportEdit(PageEdit::Kind kind, int step) {
    Q_EMIT Edited(PageEdit{.kind = kind, .macro = int(SelectedMacro()), .step = step});
}

void CFormViewMacro::EditStep(int step) {
    if (step < 1 || step > StepCount) {
        return;
    }
    if (step == 1 && modeList->currentIndex() == Cell) {
        EditTimeOut();
    } else {
        EditKeyStep(step);
    }
}

void CFormViewMacro::EditKeyStep(int step) {
    const std::size_t k = std::size_t(step - 1);
    CDialogKeySelectMacro dialog(this);
    dialog.code = shownSteps[k];
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const auto code = static_cast<std::uint8_t>(dialog.code & 0xFF);
    shownSteps[k] = code;
    // A macro gets its mode with its first step; a mode it already has, even one the list does not
    // name, stays.
    if (device != nullptr && device->MacroByte(SelectedMacro(), 0) == MacroNotInUse) {
        shownMode = ModeFromList();
        WriteMacroByte(0, shownMode);
    }
    WriteMacroByte(std::size_t(step), code);
    ShowStepLabel(step);
    ReportEdit(PageEdit::Kind::MacroStep, step);
}

void CFormViewMacro::EditTimeOut() {
    CDialogCellTime dialog(this);
    // The stored time-out is offered again, so that OK without a new choice keeps it; an empty step 1
    // offers none.
    dialog.timeIndex = shownMode == Cell ? shownSteps[0] : 0;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    shownSteps[0] = dialog.timeIndex;
    shownMode = ModeFromList();
    WriteMacroByte(1, dialog.timeIndex);
    WriteMacroByte(0, shownMode);
    ShowTimeOut();
    ReportEdit(PageEdit::Kind::MacroTimeOut);
}

void CFormViewMacro::SetMacroMode() {
    shownMode = ModeFromList();
    WriteMacroByte(0, shownMode);
    // Step 1 reads as a key or as a time-out by the mode; it is shown as Save and the sheet read it.
    ShowStepLabel(1);
    if (shownMode == Cell) {
        ShowTimeOut();
    }
    ReportEdit(PageEdit::Kind::MacroMode);
}

void CFormViewMacro::ClearMacro() {
    shownMode = Stable;
    shownSteps.fill(EmptyStep);
    BlankSteps();
    for (std::size_t byte = 1; byte < MacroRecordSize; ++byte) {
        WriteMacroByte(byte, EmptyStep);
    }
    WriteMacroByte(0, Stable);
    modeList->setCurrentIndex(Stable);
    ReportEdit(PageEdit::Kind::ClearMacro);
}

void CFormViewMacro::ResetMacroPage() {
    macroNumList->setCurrentIndex(0);
    modeList->setCurrentIndex(Stable);
    BlankSteps();
    shownMode = 0;
    shownSteps.fill(0);
}

void CFormViewMacro::ApplyLanguage() {
    ApplyLanguageToWindow(this, {ModeLabelId, ClearButtonId});
    if (shownMode == Cell) {
        ShowTimeOut();
    }
}

void CFormViewMacro::ShowStepLabel(int step) {
    const std::uint8_t code = shownSteps[std::size_t(step - 1)];
    QString label;
    if (code != EmptyStep) {
        // A code that no macro key has stays in the record and shows blank.
        if (const std::optional<std::size_t> row = FindRowByUsage(MacroKeyTable, code)) {
            const std::string_view text = MacroKeyTable[*row].label;
            label = QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
    }
    stepButtons[std::size_t(step - 1)]->SetCaption(label);
}

void CFormViewMacro::ShowTimeOut() {
    // 0xFF is the empty step: no time-out is set, which no number of milliseconds would say.
    stepButtons[0]->SetCaption(shownSteps[0] == EmptyStep
                                   ? LoadLangString(text::NoCellTimeout, LanguageTagFor(this))
                                   : QStringLiteral("%1\nms").arg(int(shownSteps[0]) * 100));
}

void CFormViewMacro::BlankSteps() {
    for (KeyButton* button : stepButtons) {
        button->SetCaption(QString());
    }
}

} // namespace r27
