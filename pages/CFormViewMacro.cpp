#include "pages/CFormViewMacro.h"

#include "model/ConfigurationText.h"
#include "model/KeyUsageTable.h"
#include "model/MacroSteps.h"
#include "pages/CDialogCellTime.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/DialogParts.h"
#include "pages/KeyClipboard.h"
#include "pages/KeyGrid.h"
#include "pages/MacroClipboard.h"
#include "pages/MacroListEntry.h"
#include "pages/MacroRecorder.h"
#include "pages/MacroStepButton.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/Readable.h"
#include "uibase/ResourceIds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusTipEvent>

#include <algorithm>
#include <functional>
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
constexpr int ModeLabelX = 169;
constexpr int ListGap = 4;
constexpr int OnlyUsedY = 22;
constexpr int OnlyUsedWidth = 110;
constexpr int RecordingLabelY = 277;
constexpr int RecordingLabelHeight = 20;
constexpr int ButtonRowY = 301;
constexpr int RecordButtonX = 166;
// The steps fill the page below the lists; they grow and shrink with it, the buttons below them follow.
constexpr int StepsBottom = LastStepY + StepButtonSize;
// How far the steps shrink on a short window before the page scrolls.
constexpr double SmallestHeightShare = 0.85;

QString StepLabel(std::uint8_t code) {
    return QString::fromStdString(MacroStepLabel(code));
}

// A key step as a word for assistive technology and questions: its label, or the code when it has none.
QString StepWord(std::uint8_t code) {
    // Only "empty" is worded by language, and an empty step is named apart.
    return QString::fromStdString(MacroStepText(code, TextLanguage::English));
}

MacroRecord UnusedRecord() {
    MacroRecord record;
    record.fill(MacroNotInUse);
    return record;
}

} // namespace

CFormViewMacro::CFormViewMacro(QWidget* parent) : QWidget(parent) {
    // The labels are as high as the lists beside them, so that their texts stand on the same line.
    const auto makeLabel = [this](int id, const QString& text, int x, int width) {
        QLabel* label = MakeLabel(this, id, text, x, TopRowY, width);
        PlaceInDialogUnits(label, x, TopRowY, width, LabelHeight);
        return label;
    };
    macroNumLabel = makeLabel(MacroNumLabelId, QStringLiteral("Macro Num"), 4, 39);
    macroNumList = MakeDropDownList(this, MacroNumListId, 45, TopRowY, ListWidth);
    modeLabel = makeLabel(ModeLabelId, QStringLiteral("Modus"), ModeLabelX, 26);
    // The template's place for "Macro Num" suits a narrower font than most desktops use. The label then
    // takes what it needs from the free space between the two lists, and the list beside it moves along.
    if (const int missing = macroNumLabel->sizeHint().width() - macroNumLabel->width(); missing > 0) {
        macroNumLabel->resize(macroNumLabel->sizeHint().width(), macroNumLabel->height());
        macroNumList->move(macroNumList->x() + missing, macroNumList->y());
    }
    // Entries of macros in use carry their mode and number of steps; the list reaches to the Mode label.
    const int gap = DialogUnitsToPixels(font(), ListGap, 0).width();
    macroNumList->resize(std::max(macroNumList->width(), modeLabel->x() - gap - macroNumList->x()),
                         macroNumList->height());
    modeList = MakeDropDownList(this, ModeListId, 198, TopRowY, ListWidth);
    onlyUsedBox =
        MakeCheckBox(this, OnlyUsedBoxId, QStringLiteral("Nur belegte"), 45, OnlyUsedY, OnlyUsedWidth);
    onlyUsedBox->move(macroNumList->x(), onlyUsedBox->y());
    macroNumLabel->setBuddy(macroNumList);
    modeLabel->setBuddy(modeList);
    SetGrowth(macroNumList, StretchX);
    SetGrowth(modeLabel, MoveRight);
    SetGrowth(modeList, MoveRight);
    const QRect stepsRegion(0, FirstStepY, PageWidth, StepsBottom - FirstStepY);
    for (int i = 0; i < StepCount; ++i) {
        auto* button = new MacroStepButton(i + 1, this);
        SetControlId(button, FirstStepButtonId + i);
        const bool lastRow = i >= StepsPerRow * 5;
        const QRect place(FirstStepX + StepPitch * (i % StepsPerRow),
                          lastRow ? LastStepY : FirstStepY + StepPitch * (i / StepsPerRow), StepButtonSize,
                          StepButtonSize);
        PlaceInDialogUnits(button, place.x(), place.y(), place.width(), place.height());
        SetGrowth(button, ScaleWithin(place, stepsRegion));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::clicked, this, [this, i] {
            SelectStep(i + 1);
            EditStep(i + 1);
        });
        // While recording, the selected step is the one the next key fills, wherever the focus goes.
        connect(button, &MacroStepButton::FocusedByUser, this, [this](int step) {
            if (!IsRecording()) {
                SelectStep(step);
            }
        });
        connect(button, &QWidget::customContextMenuRequested, this, [this, button, i](const QPoint& pos) {
            SelectStep(i + 1);
            QMenu* menu = CreateStepMenu(i + 1);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(button->mapToGlobal(pos));
        });
        stepButtons[std::size_t(i)] = button;
    }
    recordingLabel = new QLabel(this);
    recordingLabel->setWordWrap(true);
    recordingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QRect recordingPlace(FirstStepX + StepPitch, RecordingLabelY, PageWidth - 8 - StepPitch,
                               RecordingLabelHeight);
    PlaceInDialogUnits(recordingLabel, recordingPlace.x(), recordingPlace.y(), recordingPlace.width(),
                       recordingPlace.height());
    // Beside step 31, from its top, out to the page's edge.
    const Growth besideLastStep = ScaleWithin(recordingPlace, stepsRegion);
    SetGrowth(recordingLabel, Growth{.moveX = besideLastStep.moveX,
                                     .growX = 1 - besideLastStep.moveX,
                                     .moveY = double(LastStepY - FirstStepY) / stepsRegion.height()});
    recordButton = MakeButton(this, RecordButtonId, QStringLiteral("Aufnehmen"), RecordButtonX, ButtonRowY);
    clearButton = MakeButton(this, ClearButtonId, QStringLiteral("Leeren"), 220, ButtonRowY);
    SetGrowth(recordButton, MoveRightAndDown);
    SetGrowth(clearButton, MoveRightAndDown);
    const QSize full = DialogUnitsToPixels(font(), PageWidth, PageHeight);
    setMinimumSize(full.width(), int(full.height() * SmallestHeightShare));
    recorder = new MacroRecorder(this, recordButton);
    // The page's focus goes to the macro choice, so that a keyboard user starts where a macro is picked.
    setFocusProxy(macroNumList);

    for (int macro = 0; macro < int(MacroCount); ++macro) {
        macroNumList->addItem(LoadLangString(text::MacroName, QString()).arg(macro));
        listedMacros_.push_back(std::size_t(macro));
    }
    for (std::uint8_t mode = 0; mode < MacroModeCount; ++mode) {
        modeList->addItem(QString::fromStdString(MacroModeText(mode, TextLanguage::German)));
    }
    macroNumList->setCurrentIndex(0);
    ShowRecord(UnusedRecord());
    // A number typed in the list, closed or open, chooses that macro.
    macroNumList->installEventFilter(this);
    macroNumList->view()->installEventFilter(this);

    // `activated` comes only from the user's own choice: the page's own selections write nothing.
    connect(macroNumList, &QComboBox::activated, this, &CFormViewMacro::OnMacroChosen);
    connect(modeList, &QComboBox::activated, this, &CFormViewMacro::SetMacroMode);
    connect(clearButton, &QPushButton::clicked, this, &CFormViewMacro::ClearMacro);
    connect(onlyUsedBox, &QCheckBox::toggled, this, &CFormViewMacro::ShowOnlyUsedMacros);
    connect(recordButton, &QPushButton::clicked, this, [this] {
        if (IsRecording()) {
            FinishRecording();
        } else {
            StartRecording();
        }
    });
    connect(recorder, &MacroRecorder::KeyRecorded, this, &CFormViewMacro::OnKeyRecorded);
    connect(recorder, &MacroRecorder::KeySkipped, this, &CFormViewMacro::OnKeySkipped);
    connect(recorder, &MacroRecorder::EndRequested, this, [this] { FinishRecording(); });
}

CFormViewMacro::~CFormViewMacro() {
    // The recorder goes with the page; the document may already be gone.
    recorder->Stop();
}

void CFormViewMacro::Attach(EditorDocument& document) {
    document_ = &document;
    subscription_ = document.Subscribe([this](const DocumentChange& change) {
        // A replacement or an undo ends a running recording: what it wrote is gone.
        if (change.replaced && IsRecording()) {
            EndRecording();
        }
        if (change.macros.any()) {
            if (change.macros[macro_]) {
                ShowRecord(ShownRecord());
            }
            RefreshMacroList();
        }
    });
    ShowMacro();
}

QSize CFormViewMacro::sizeHint() const {
    return DialogUnitsToPixels(font(), PageWidth, PageHeight);
}

std::uint8_t CFormViewMacro::ModeFromList() const {
    return static_cast<std::uint8_t>(std::max(modeList->currentIndex(), 0));
}

bool CFormViewMacro::IsCellShown() const {
    return ShownRecord()[0] == MacroModeCell;
}

MacroRecord CFormViewMacro::ShownRecord() const {
    return document_ != nullptr ? document_->Configuration().macros[macro_] : UnusedRecord();
}

void CFormViewMacro::ShowMacro() {
    ShowRecord(ShownRecord());
    RefreshMacroList();
}

void CFormViewMacro::ShowRecord(const MacroRecord& record) {
    const std::uint8_t mode = record[0];
    if (mode == MacroNotInUse) {
        modeList->setCurrentIndex(MacroModeStable);
    } else {
        // A mode that the list does not name leaves it without a selection.
        modeList->setCurrentIndex(mode < modeList->count() ? int(mode) : -1);
    }
    for (int step = 1; step <= StepCount; ++step) {
        ShowStep(record, step);
    }
}

void CFormViewMacro::ShowMacroNumber(std::size_t macro) {
    if (macro < MacroCount && !IsRecording()) {
        // A step chosen in one macro means nothing in another.
        if (macro != macro_) {
            SelectStep(0);
        }
        macro_ = macro;
        ShowMacro();
    }
}

void CFormViewMacro::OnMacroChosen(int listPosition) {
    if (listPosition >= 0 && std::size_t(listPosition) < listedMacros_.size()) {
        ShowMacroNumber(listedMacros_[std::size_t(listPosition)]);
    }
}

void CFormViewMacro::EditStep(int step) {
    if (step < 1 || step > StepCount || IsRecording()) {
        return;
    }
    if (step == 1 && IsCellShown()) {
        EditTimeOut();
    } else {
        EditKeyStep(step);
    }
}

void CFormViewMacro::EditKeyStep(int step) {
    // With "Then next step" each OK goes on to the next step, until the user closes the dialog or step 31
    // is done; every step is an edit of its own.
    for (int next = step; next >= 1 && next <= StepCount; ++next) {
        CDialogKeySelectMacro dialog(this);
        dialog.code = ShownRecord()[std::size_t(next)];
        dialog.macro = int(macro_);
        dialog.step = next;
        if (dialog.exec() != QDialog::Accepted || document_ == nullptr) {
            return;
        }
        document_->SetMacroStep(macro_, std::size_t(next), static_cast<std::uint8_t>(dialog.code & 0xFF));
        // The focus follows, so that the arrow keys go on from the step last assigned.
        SelectStep(next);
        stepButtons[std::size_t(next - 1)]->setFocus(Qt::OtherFocusReason);
        if (!CDialogKeySelectMacro::NextStepMode()) {
            return;
        }
    }
}

void CFormViewMacro::EditTimeOut() {
    CDialogCellTime dialog(this);
    // The stored time-out is offered again, so that OK without a new choice keeps it; an empty step 1
    // offers none.
    const MacroRecord record = ShownRecord();
    dialog.timeIndex = record[0] == MacroModeCell ? record[FirstMacroStep] : 0;
    if (dialog.exec() != QDialog::Accepted || document_ == nullptr) {
        return;
    }
    document_->SetCellTimeout(macro_, dialog.timeIndex);
}

void CFormViewMacro::SetMacroMode() {
    if (document_ != nullptr) {
        document_->SetMacroMode(macro_, ModeFromList());
    }
}

void CFormViewMacro::ClearMacro() {
    if (document_ != nullptr) {
        document_->ClearMacro(macro_);
    }
}

void CFormViewMacro::ResetMacroPage() {
    if (IsRecording()) {
        EndRecording();
    }
    macro_ = 0;
    SelectStep(0);
    ShowMacro();
}

void CFormViewMacro::ApplyLanguage() {
    ApplyLanguageToWindow(this, {ModeLabelId, ClearButtonId, OnlyUsedBoxId});
    // The key dialog's Clear has the same text, with a mnemonic that would reach the page's from anywhere in
    // the window.
    clearButton->setText(WithoutMnemonic(clearButton->text()));
    NameAfterLabels(this);
    WidenToFitText(this);
    ShowRecordingState();
    ShowMacro();
}

void CFormViewMacro::ShowStep(const MacroRecord& record, int step) {
    const std::uint8_t code = record[std::size_t(step)];
    const QString tag = LanguageTagFor(this);
    const auto text = [&tag](int id) { return LoadLangString(static_cast<std::uint16_t>(id), tag); };
    MacroStepButton* button = stepButtons[std::size_t(step - 1)];
    QString name;
    if (step == 1 && record[0] == MacroModeCell) {
        // 0xFF is the empty step: no time-out is set, which no number of milliseconds would say.
        const QString milliseconds = QString::number(CellTimeoutMilliseconds(code));
        button->SetCaption(code == EmptyStep ? text(text::NoCellTimeout)
                                             : milliseconds + QStringLiteral("\nms"));
        name = code == EmptyStep ? text(text::NoCellTimeout).replace(u'\n', u' ')
                                 : text(text::StepTimeOut).arg(milliseconds + QStringLiteral(" ms"));
    } else {
        // A code that no macro key has stays in the record and shows blank.
        button->SetCaption(code == EmptyStep ? QString() : StepLabel(code));
        name = code == EmptyStep ? text(text::StepEmpty) : StepWord(code);
    }
    button->setAccessibleName(text(text::StepAccessibleName).arg(QString::number(step), name));
}

void CFormViewMacro::SelectStep(int step) {
    selectedStep_ = step >= 1 && step <= StepCount ? step : 0;
    for (MacroStepButton* button : stepButtons) {
        button->SetSelected(button->Step() == selectedStep_);
    }
}

// ---- The Macro Num list

void CFormViewMacro::RefreshMacroList() {
    const bool onlyUsed = onlyUsedBox->isChecked();
    std::vector<std::size_t> macros;
    QStringList texts;
    MacroRecord empty;
    empty.fill(MacroNotInUse);
    for (std::size_t macro = 0; macro < MacroCount; ++macro) {
        const MacroRecord& record = document_ != nullptr ? document_->Configuration().macros[macro] : empty;
        // The shown macro stays in the list, so that the list always says which one is shown.
        if (onlyUsed && macro != macro_ && !IsMacroInUse(record)) {
            continue;
        }
        macros.push_back(macro);
        texts << MacroListEntry(macro, record, LanguageTagFor(this));
    }
    const QSignalBlocker blocker(macroNumList);
    if (macros != listedMacros_) {
        macroNumList->clear();
        macroNumList->addItems(texts);
        listedMacros_ = std::move(macros);
    } else {
        for (int position = 0; position < texts.size(); ++position) {
            if (macroNumList->itemText(position) != texts[position]) {
                macroNumList->setItemText(position, texts[position]);
            }
        }
    }
    const auto shown = std::find(listedMacros_.begin(), listedMacros_.end(), macro_);
    macroNumList->setCurrentIndex(int(shown - listedMacros_.begin()));
    // The open list shows its entries whole, however narrow the closed one is.
    macroNumList->view()->setMinimumWidth(macroNumList->view()->sizeHintForColumn(0) +
                                          macroNumList->view()->verticalScrollBar()->sizeHint().width());
}

void CFormViewMacro::ShowOnlyUsedMacros(bool onlyUsed) {
    if (onlyUsedBox->isChecked() != onlyUsed) {
        onlyUsedBox->setChecked(onlyUsed); // comes back here through the box's signal
        return;
    }
    RefreshMacroList();
}

void CFormViewMacro::TypeMacroDigit(int digit) {
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) {
        typedNumber_ = -1;
    }
    typedAt_.restart();
    int number = typedNumber_ < 0 ? digit : typedNumber_ * 10 + digit;
    // A number beyond the last macro starts a new one, as typing on in a list does.
    if (number >= int(MacroCount)) {
        number = digit;
    }
    typedNumber_ = number;
    ShowMacroNumber(std::size_t(number));
    if (macroNumList->view()->isVisible()) {
        macroNumList->view()->setCurrentIndex(macroNumList->model()->index(macroNumList->currentIndex(), 0));
    }
}

void CFormViewMacro::keyPressEvent(QKeyEvent* event) {
    const auto focused = std::find(stepButtons.begin(), stepButtons.end(), focusWidget());
    if (focused == stepButtons.end() || !IsGridKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int from = int(focused - stepButtons.begin());
    const auto walk = [from](int rows, int columns) {
        return GridNeighbour(from, StepCount, StepsPerRow, rows, columns, [](int) { return true; });
    };
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        to = walk(0, -1);
        break;
    case Qt::Key_Right:
        to = walk(0, 1);
        break;
    case Qt::Key_Up:
        to = walk(-1, 0);
        break;
    case Qt::Key_Down:
        to = walk(1, 0);
        break;
    default:
        // Return and Enter: what a click does.
        if (!event->isAutoRepeat()) {
            (*focused)->click();
        }
        return;
    }
    if (to >= 0) {
        stepButtons[std::size_t(to)]->setFocus(Qt::TabFocusReason);
    }
}

void CFormViewMacro::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    GrowChildren(this, DialogUnitsToPixels(font(), PageWidth, PageHeight), event->size());
}

bool CFormViewMacro::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == macroNumList || watched == macroNumList->view())) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QString typed = key->text();
        const bool plain =
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        if (plain && typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9') {
            TypeMacroDigit(typed[0].unicode() - u'0');
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The step menu

QMenu* CFormViewMacro::CreateStepMenu(int step) {
    auto* menu = new QMenu(this);
    if (step < 1 || step > StepCount) {
        return menu;
    }
    const QString tag = LanguageTagFor(this);
    const MacroRecord record = ShownRecord();
    const bool keyStep = IsKeyStep(record[0], std::size_t(step));
    const auto changes = [&record, step](bool (*edit)(MacroRecord&, std::size_t)) {
        MacroRecord changed = record;
        return edit(changed, std::size_t(step)) && changed != record;
    };
    const auto add = [&](int textId, bool enabled, std::function<void()> command) {
        QAction* action = menu->addAction(LoadLangString(static_cast<std::uint16_t>(textId), tag));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(command));
    };
    const std::optional<KeyAssignmentCode> pastedKey = PastedKeyAssignment();
    add(text::StepMenuInsert, changes(&InsertMacroStep), [this, step] { InsertStep(step); });
    add(text::StepMenuDelete, changes(&DeleteMacroStep), [this, step] { DeleteStep(step); });
    menu->addSeparator();
    add(text::StepMenuClear, record[std::size_t(step)] != EmptyStep, [this, step] { ClearStep(step); });
    add(text::StepMenuCopy, keyStep, [this, step] { CopyStep(step); });
    add(text::StepMenuPaste, keyStep && pastedKey && MacroStepOfKeyCode(*pastedKey),
        [this, step] { PasteStep(step); });
    menu->addSeparator();
    add(text::MacroMenuCopy, true, [this] { CopyMacro(); });
    add(text::MacroMenuPaste, PastedMacroRecord().has_value(), [this] { PasteMacro(); });
    return menu;
}

void CFormViewMacro::InsertStep(int step) {
    MacroRecord record = ShownRecord();
    const MacroRecord before = record;
    if (document_ == nullptr || !InsertMacroStep(record, std::size_t(step)) || record == before) {
        return;
    }
    if (const std::uint8_t last = before[LastMacroStep]; last != EmptyStep) {
        const QString tag = LanguageTagFor(this);
        const QMessageBox::StandardButton answer = ShowMessageBox(
            MessageBoxRequest{.owner = this,
                              .caption = LoadLangString(text::InsertStepCaption, tag),
                              .text = LoadLangString(text::InsertStepQuestion, tag).arg(StepWord(last)),
                              .icon = QMessageBox::Question,
                              .buttons = QMessageBox::Yes | QMessageBox::No});
        if (answer != QMessageBox::Yes) {
            return;
        }
    }
    document_->InsertMacroStep(macro_, std::size_t(step));
}

void CFormViewMacro::DeleteStep(int step) {
    if (document_ != nullptr) {
        document_->DeleteMacroStep(macro_, std::size_t(step));
    }
}

void CFormViewMacro::ClearStep(int step) {
    if (document_ == nullptr || step < 1 || step > StepCount ||
        ShownRecord()[std::size_t(step)] == EmptyStep) {
        return;
    }
    document_->SetMacroStep(macro_, std::size_t(step), EmptyStep, EditName::Kind::ClearMacroStep);
}

void CFormViewMacro::CopyStep(int step) const {
    const MacroRecord record = ShownRecord();
    if (IsKeyStep(record[0], std::size_t(step))) {
        const std::uint8_t code = record[std::size_t(step)];
        CopyKeyAssignment(KeyCodeOfMacroStep(code), StepLabel(code));
    }
}

void CFormViewMacro::PasteStep(int step) {
    const std::optional<KeyAssignmentCode> code = PastedKeyAssignment();
    const std::optional<std::uint8_t> pasted = code ? MacroStepOfKeyCode(*code) : std::nullopt;
    if (document_ == nullptr || !pasted || !IsKeyStep(ShownRecord()[0], std::size_t(step))) {
        return;
    }
    document_->SetMacroStep(macro_, std::size_t(step), *pasted, EditName::Kind::PasteMacroStep);
}

void CFormViewMacro::CopyMacro() const {
    const MacroRecord record = ShownRecord();
    const QString tag = LanguageTagFor(this);
    CopyMacroRecord(record, LoadLangString(text::MacroName, tag).arg(macro_) + QStringLiteral(": ") +
                                QString::fromStdString(MacroSummary(record, TextLanguageOf(tag))));
}

void CFormViewMacro::PasteMacro() {
    if (const std::optional<MacroRecord> record = PastedMacroRecord(); record && document_ != nullptr) {
        document_->PasteMacro(macro_, *record);
    }
}

// ---- Recording

bool CFormViewMacro::IsRecording() const {
    return recorder->IsRunning();
}

void CFormViewMacro::StartRecording() {
    if (IsRecording() || !isVisible() || document_ == nullptr) {
        return;
    }
    nextRecordedStep_ = int(RecordingStartStep(ShownRecord(), std::size_t(selectedStep_)));
    recordedSteps_ = 0;
    document_->BeginGroup(
        EditName{.kind = EditName::Kind::RecordMacro, .macro = int(macro_), .step = nextRecordedStep_});
    recorder->Start();
    SelectStep(nextRecordedStep_);
    ShowRecordingState();
    ShowStatus(LoadLangString(text::RecordingHint, LanguageTagFor(this)));
}

void CFormViewMacro::StopRecording() {
    FinishRecording();
}

void CFormViewMacro::OnKeyRecorded(std::size_t row) {
    if (!IsRecording() || row >= MacroKeyTable.size()) {
        return;
    }
    document_->SetMacroStep(macro_, std::size_t(nextRecordedStep_),
                            static_cast<std::uint8_t>(MacroKeyTable[row].usage & 0xFF));
    ++recordedSteps_;
    if (nextRecordedStep_ >= StepCount) {
        FinishRecording(/*macroFull=*/true);
        return;
    }
    ++nextRecordedStep_;
    SelectStep(nextRecordedStep_);
    ShowRecordingState();
}

void CFormViewMacro::OnKeySkipped(const QString& keyName) {
    const QString tag = LanguageTagFor(this);
    ShowStatus(keyName.isEmpty() ? LoadLangString(text::RecordingSkippedUnnamedKey, tag)
                                 : LoadLangString(text::RecordingSkippedKey, tag).arg(keyName));
}

void CFormViewMacro::FinishRecording(bool macroFull) {
    if (!IsRecording()) {
        return;
    }
    EndRecording(macroFull);
    ShowPassingMessage(this, LoadLangString(macroFull ? text::RecordingMacroFull : text::RecordingEnded,
                                            LanguageTagFor(this))
                                 .arg(recordedSteps_));
    if (macroFull) {
        // Off the Stop button, which the next key typed would press, to the step just filled.
        stepButtons.back()->setFocus(Qt::OtherFocusReason);
    }
}

void CFormViewMacro::EndRecording(bool macroFull) {
    if (macroFull) {
        recorder->StopAndSwallowTyping();
    } else {
        recorder->Stop();
    }
    if (document_ != nullptr) {
        document_->EndGroup();
    }
    ShowRecordingState();
    ShowStatus(QString());
}

void CFormViewMacro::ShowRecordingState() {
    const bool recording = IsRecording();
    const QString tag = LanguageTagFor(this);
    recordButton->setText(LoadLangString(recording ? text::RecordStop : text::RecordButton, tag));
    recordingLabel->setText(recording ? LoadLangString(text::RecordingNextStep, tag).arg(nextRecordedStep_)
                                      : QString());
    // Nothing else on the page may change the macro meanwhile; the recorder keeps the mouse off it too.
    for (QWidget* control :
         std::initializer_list<QWidget*>{macroNumList, modeList, onlyUsedBox, clearButton}) {
        control->setEnabled(!recording);
    }
}

void CFormViewMacro::ShowStatus(const QString& text) {
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(this, &tip);
}

void CFormViewMacro::hideEvent(QHideEvent* event) {
    FinishRecording();
    QWidget::hideEvent(event);
}

} // namespace r27
