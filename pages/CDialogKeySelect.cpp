/*
 * A dialog that chooses what a key sends: a key with an optional modifier, or a macro, each from
 * its own list, with a none entry at index 0 of the modifier and macro lists. The choice can also
 * come from a pressed key (CaptureKey), from the search box, or from the `code` that OnInitDialog
 * spreads over the lists. Choosing a key or modifier clears the macro, and choosing a macro clears
 * the other two. After each change UpdateOk asks IsAssignableChoice whether OK is enabled, and
 * OnOk writes the choice back to `code`. The "then next key" state is shared by every instance.
 */
#include "pages/CDialogKeySelect.h"

#include "model/KeyUsageTable.h"
#include "pages/DialogParts.h"
#include "pages/KeyList.h"
#include "pages/KeySearchBox.h"
#include "pages/MacroListEntry.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace r27 {

namespace {
// Shared by every dialog in the process and kept from one dialog to the next; the check box starts
// from it and writes it back on each toggle.
bool nextKeyMode = false;

constexpr int DialogWidth = 237;
constexpr int DialogHeight = 175;
// The labels' column is wide enough for the longest label in either language ("Modifikator").
constexpr int LabelWidth = 46;
// ListX is 7 + 46 + 2 = 55 and ListWidth is 227 - 55 = 172, so every list ends 10 units before the
// dialog's right edge at 237.
constexpr int ListX = 7 + LabelWidth + 2;
constexpr int ListWidth = 227 - ListX;
constexpr int SearchY = 25;
constexpr int ModifierY = 43;
constexpr int KeyY = 61;
constexpr int OrY = 80;
constexpr int MacroY = 95;
constexpr int ReasonY = 111;
constexpr int ReasonHeight = 16;
constexpr int NextKeyY = 129;
constexpr int ButtonY = 142;
constexpr int HintY = 160;
} // namespace

bool CDialogKeySelect::NextKeyMode() {
    return nextKeyMode;
}

void CDialogKeySelect::SetNextKeyMode(bool on) {
    nextKeyMode = on;
}

CDialogKeySelect::CDialogKeySelect(QWidget* parent) : KeyCaptureDialog(parent) {
    setWindowTitle(QStringLiteral("Select Key or Function"));
    const QSize size = DialogUnitsToPixels(font(), DialogWidth, DialogHeight);
    setMinimumSize(size);
    resize(size);

    MakeCaptureField(7, 7, DialogWidth - 14);
    modifierList = MakeDropDownList(this, ModifierListId, ListX, ModifierY, ListWidth);
    keyList = new KeyList(this, KeyListId, ListX, KeyY, ListWidth, KeyUsageTable);
    macroList = MakeDropDownList(this, MacroListId, ListX, MacroY, ListWidth);
    for (QWidget* list : std::initializer_list<QWidget*>{modifierList, keyList, macroList}) {
        SetGrowth(list, StretchX);
    }
    modifierLabel = MakeLabel(this, ModifierLabelId, LoadLangString(text::KeyDialogModifierLabel, QString()),
                              7, ModifierY, LabelWidth);
    modifierLabel->setBuddy(modifierList);
    MakeLabel(this, KeyLabelId, QStringLiteral("Taste"), 7, KeyY, LabelWidth)->setBuddy(keyList);
    macroLabel = MakeLabel(this, MacroLabelId, LoadLangString(text::KeyDialogMacroLabel, QString()), 7,
                           MacroY, LabelWidth);
    macroLabel->setBuddy(macroList);
    // Centred over the lists at 55 + (172 - 36) / 2 = 123; it moves with half the growth, so it
    // stays centred.
    QLabel* orLabel =
        MakeLabel(this, OrLabelId, QStringLiteral("Oder"), ListX + (ListWidth - 36) / 2, OrY, 36);
    orLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetGrowth(orLabel, Growth{.moveX = 0.5});
    reasonLabel = MakeLabel(this, ReasonLabelId, QString(), 7, ReasonY, DialogWidth - 14);
    // Placed again with ReasonHeight, so that a long reason can wrap onto a second line.
    PlaceInDialogUnits(reasonLabel, 7, ReasonY, DialogWidth - 14, ReasonHeight);
    reasonLabel->setWordWrap(true);
    reasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetGrowth(reasonLabel, StretchXMoveDown);
    nextKeyBox = MakeCheckBox(this, NextKeyBoxId, QStringLiteral("Then next key"), 7, NextKeyY, 150);
    SetGrowth(nextKeyBox, MoveDown);
    QLabel* nextKeyKeys = MakeLabel(this, NextKeyKeysId, QStringLiteral("Ctrl+N"), 160, NextKeyY + 1, 67);
    nextKeyKeys->setForegroundRole(QPalette::PlaceholderText);
    SetGrowth(nextKeyKeys, MoveDown);
    clearButton = MakeButton(this, ClearButtonId, QStringLiteral("Clear"), 7, ButtonY);
    okButton = MakeButton(this, OkButtonId, QStringLiteral("OK"), 128, ButtonY);
    cancelButton = MakeButton(this, CancelButtonId, QStringLiteral("Abbrechen"), 180, ButtonY);
    SetGrowth(clearButton, MoveDown);
    for (QPushButton* button : {clearButton, okButton, cancelButton}) {
        // Enter presses the button that has the focus; elsewhere it chooses nothing.
        button->setAutoDefault(true);
    }
    SetGrowth(okButton, MoveRightAndDown);
    SetGrowth(cancelButton, MoveRightAndDown);
    MakeKeyCommandsHint(7, HintY, DialogWidth - 14);
    SetKeyCommandButtons(okButton, cancelButton);
    // Made last, so that its matches lie over the controls below the field.
    search =
        new KeySearchBox(this, KeyUsageTable, captureField, 7, SearchY, LabelWidth, ListWidth, ButtonY - 9);

    // The order of Tab: what is captured, then what is searched, then the lists from the key to the macro,
    // then the buttons.
    setTabOrder(captureField, search->field);
    setTabOrder(search->field, keyList);
    setTabOrder(keyList, modifierList);
    setTabOrder(modifierList, macroList);
    setTabOrder(macroList, nextKeyBox);
    setTabOrder(nextKeyBox, clearButton);
    setTabOrder(clearButton, okButton);
    setTabOrder(okButton, cancelButton);

    // Index 0 is the none entry in both lists, so table modifier i sits at index i + 1 and macro m
    // at m + 1; the none and macro texts are replaced in OnInitDialog.
    const QString none = FromModelText(NoneEntryText(TextLanguage::German));
    modifierList->addItem(none);
    for (const ModifierName& modifier : ModifierNameTable) {
        modifierList->addItem(FromModelText(modifier.text));
    }
    macroList->addItem(none);
    for (int macro = 0; macro < int(MacroCount); ++macro) {
        macroList->addItem(LoadLangString(text::MacroName, QString()).arg(macro));
    }
    nextKeyBox->setChecked(nextKeyMode);

    connect(okButton, &QPushButton::clicked, this, &CDialogKeySelect::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(clearButton, &QPushButton::clicked, this, &CDialogKeySelect::OnClear);
    // `activated` comes only from the user's own choice, so the captured keys and the pre-selection,
    // which set the lists from code, reset nothing.
    connect(keyList, &QComboBox::activated, this, &CDialogKeySelect::OnKeyOrModifierChosen);
    connect(modifierList, &QComboBox::activated, this, &CDialogKeySelect::OnKeyOrModifierChosen);
    connect(macroList, &QComboBox::activated, this, &CDialogKeySelect::OnMacroChosen);
    // A search match selects its row and then clears the macro, just as a key chosen from the list
    // does.
    connect(search, &KeySearchBox::rowChosen, this, [this](std::size_t row) {
        keyList->SelectRow(row);
        OnKeyOrModifierChosen();
    });
    connect(search, &KeySearchBox::macroChosen, this, [this](std::size_t macro) {
        // The +1 skips the none entry: macro 0 is index 1.
        macroList->setCurrentIndex(int(macro) + 1);
        OnMacroChosen();
    });
    connect(nextKeyBox, &QCheckBox::toggled, this, &CDialogKeySelect::SetNextKeyMode);
}

void CDialogKeySelect::OnInitDialog() {
    // `code` is read only here, so the caller sets it before OnInitDialog runs.
    const KeyChoices choices = ChoicesFromCode(code);
    keyList->SelectRow(std::size_t(choices.key));
    modifierList->setCurrentIndex(choices.modifier);
    macroList->setCurrentIndex(choices.macro);

    const QString tag = LanguageTagFor(this);
    ApplyLanguageToWindow(this,
                          {OkButtonId, CancelButtonId, ClearButtonId, OrLabelId, KeyLabelId,
                           KeyCommandsHintId, NextKeyBoxId, NextKeyKeysId},
                          TitleStringId);
    // A negative keyIndex or layer leaves the plain title; otherwise the title names the key
    // number and its layer's tab, so layer 2 uses string FirstTab + 2.
    if (keyIndex >= 0 && layer >= 0) {
        setWindowTitle(LoadLangString(text::KeyDialogTitleForKey, tag)
                           .arg(windowTitle(), QString::number(keyIndex),
                                LoadLangString(std::uint16_t(text::FirstTab + layer), tag)));
    }
    // The labels and entries that have no control string of their own.
    modifierLabel->setText(LoadLangString(text::KeyDialogModifierLabel, tag));
    macroLabel->setText(LoadLangString(text::KeyDialogMacroLabel, tag));
    const QString none = FromModelText(NoneEntryText(TextLanguageOf(tag)));
    modifierList->setItemText(0, none);
    macroList->setItemText(0, none);
    // With a configuration, each macro entry is described by MacroListEntry from that macro;
    // without one, it is only numbered.
    for (std::size_t macro = 0; macro < MacroCount; ++macro) {
        macroList->setItemText(int(macro) + 1, configuration != nullptr
                                                   ? MacroListEntry(macro, configuration->macros[macro], tag)
                                                   : LoadLangString(text::MacroName, tag).arg(macro));
    }
    if (configuration != nullptr) {
        // The search matches macros only when there is a configuration to describe them; the
        // lambda copies tag, so it keeps the language of this call.
        search->SearchMacrosToo(&configuration->macros, [this, tag](std::size_t macro) {
            return MacroListEntry(macro, configuration->macros[macro], tag);
        });
    }
    keyList->ApplyLanguage(tag);
    search->ApplyLanguage(tag);
    ApplyLanguageToCaptureField();
    NameAfterLabels(this);
    WidenToFitText(this);
    // Runs after the lists are set, so that a pre-selected code that cannot be assigned shows its
    // reason at once.
    UpdateOk();
    captureField->setFocus();
}

void CDialogKeySelect::resizeEvent(QResizeEvent* event) {
    KeyCaptureDialog::resizeEvent(event);
    GrowChildren(this, DialogUnitsToPixels(font(), DialogWidth, DialogHeight), event->size());
}

void CDialogKeySelect::CaptureKey(std::uint16_t scanCode, const QString& keyName) {
    const std::size_t row = FindRowByScanCode(KeyUsageTable, scanCode);
    const QString tag = LanguageTagFor(this);
    if (row == NoneRow) {
        // A key that no row of the list knows by its scan code: the choice stays, and the user learns
        // where to find the key instead.
        captureNotice_ = keyName.isEmpty() ? LoadLangString(text::UnnamedKeyNotCapturable, tag)
                                           : LoadLangString(text::KeyNotCapturable, tag).arg(keyName);
        ShowCaptured(keyName);
    } else {
        captureNotice_.clear();
        // SelectRow emits no activated signal, so the modifier and macro lists keep their choice
        // and UpdateOk judges the combination; the row's own text is what the capture field then
        // shows.
        keyList->SelectRow(row);
        ShowCaptured(KeyRowText(KeyUsageTable, row, TextLanguageOf(tag)));
    }
    UpdateOk();
}

void CDialogKeySelect::BeforeKeyboardAccept() {
    // Runs before the dialog is accepted from the keyboard, so that the search box's TakeMatch
    // comes before OnOk reads the lists.
    search->TakeMatch();
}

// Returning true marks the key as handled. The Ctrl+N toggle also updates the shared mode through
// the box's toggled signal.
bool CDialogKeySelect::OnControlKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_F:
        search->Focus();
        return true;
    case Qt::Key_N:
        nextKeyBox->toggle();
        return true;
    default:
        return false;
    }
}

// modifier and macro are list indices, with 0 for none; key is the selected row of the key list.
KeyChoices CDialogKeySelect::Choices() const {
    return {.macro = macroList->currentIndex(),
            .modifier = modifierList->currentIndex(),
            .key = int(keyList->SelectedRow())};
}

void CDialogKeySelect::UpdateOk() {
    const bool assignable = IsAssignableChoice(Choices());
    okButton->setEnabled(assignable);
    // The refusal takes the place of any capture notice; an assignable choice shows the notice, or
    // nothing once it is cleared.
    reasonLabel->setText(assignable ? captureNotice_
                                    : LoadLangString(text::ModifierNeedsKeyboardKey, LanguageTagFor(this)));
}

void CDialogKeySelect::OnOk() {
    // `code` changes only when the choice can be assigned; otherwise the dialog stays open.
    if (!IsAssignableChoice(Choices())) {
        return;
    }
    code = CodeFromChoices(Choices());
    accept();
}

void CDialogKeySelect::OnKeyOrModifierChosen() {
    // A key or modifier and a macro exclude each other, so choosing one side resets the other to
    // none; the capture notice is dropped because it no longer describes the choice.
    macroList->setCurrentIndex(0);
    captureNotice_.clear();
    UpdateOk();
}

void CDialogKeySelect::OnMacroChosen() {
    // Both the modifier and the key are reset, so the macro stands alone.
    modifierList->setCurrentIndex(0);
    keyList->SelectRow(NoneRow);
    captureNotice_.clear();
    UpdateOk();
}

void CDialogKeySelect::OnClear() {
    // Everything goes back to none, the captured-key display included, and UpdateOk then says
    // whether an empty choice may be stored.
    modifierList->setCurrentIndex(0);
    keyList->SelectRow(NoneRow);
    macroList->setCurrentIndex(0);
    captureNotice_.clear();
    ShowCaptured(QString());
    UpdateOk();
}

} // namespace r27
