/*
 * Shows the mouse settings and turns each user change into one edit of the document. The
 * constructor lays out German-captioned controls at fixed dialog-unit places. It draws default
 * settings, then connects each control's user signal to TakeSetting with that control's field
 * index. ControlOf maps a field index to its control through the byte and bit of
 * MouseSettingFields. WithControl copies that one control's value into a MouseSettings, and Show
 * draws a whole MouseSettings back without raising user signals. Attach ties the page to the
 * document: the document's mouse changes redraw the page, and ApplyLanguage rewords the captions
 * and builds each control's accessible name from ControlName.
 */
#include "pages/CFormViewMouse.h"

#include "pages/CHexEdit.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace r27 {
namespace {

namespace Byte = MouseSettingsByte;

// These labels have no member of their own; ControlName finds them by these ids to name the
// controls they caption.
constexpr int FunctionLabelId = 1056;
constexpr int OptionsLabelId = 1057;
constexpr int BallisticOptionsLabelId = 1062;
constexpr int BallisticTableLabelId = 1064;

// The page's size in dialog units, turned into pixels for the page's minimum size.
constexpr int PageWidth = 274;
constexpr int PageHeight = 319;
constexpr int FieldWidth = 27;
constexpr int FieldHeight = 14;
// With at most three digits, a field could hold up to 999; this caps it at 255.
constexpr int LargestFieldValue = 255;

// The option boxes in their order on screen, top to bottom.
struct OptionBoxPlace {
    // `bit` is the option's index in optionBoxes and in MouseSettings::options; `y` is its row.
    // Bits 2 and 3 trade places on screen: bit 3 stands at 47, above bit 2 at 60.
    std::size_t bit;
    int y;
};
constexpr std::array<OptionBoxPlace, 8> OptionBoxesOnScreen{
    {{0, 21}, {1, 34}, {3, 47}, {2, 60}, {4, 73}, {5, 86}, {6, 99}, {7, 112}}};

// Row i gives the label and place of axisFields[i], whose id is AxisFieldIds[i] and whose value is
// AxisValues[i].
struct AxisRow {
    int labelId;
    const char* labelText;
    int labelWidth;
    int y;
};
constexpr std::array<AxisRow, 4> AxisRows{{
    {1058, "Achsen Min", 30, 135},
    {1059, "Achsen Max", 33, 151},
    {1060, "Totzone X/Y", 70, 167},
    {1061, "Totzone Z", 64, 183},
}};
// An axis field stands 2 units above its label's row: for "Achsen Min" at 135, the field is at
// 133.
constexpr int AxisFieldX = 85;
constexpr int AxisFieldOffsetY = -2;

// The ballistic check boxes stand right of their label, which is longest in German ("Ballistische Optionen").
constexpr int BallisticOptionBoxX = 96;
// The four boxes are 12 units apart, and only the fourth is wider.
constexpr std::array<int, 4> BallisticOptionBoxRows{207, 219, 231, 243};
constexpr std::array<int, 4> BallisticOptionBoxWidths{20, 20, 20, 56};
// The table's fields share one row; field i stands at 14 + 31·i, so the third field (i = 2) is at
// 76.
constexpr int BallisticFieldY = 275;
constexpr int FirstBallisticFieldX = 14;
constexpr int BallisticFieldStep = 31;

// A field takes digits only, at most 3 of them, with its filter on and a ceiling of 255. It starts
// at "0".
CHexEdit* MakeNumberField(QWidget* page, int id, int x, int y) {
    auto* field = new CHexEdit(page);
    SetControlId(field, id);
    PlaceInDialogUnits(field, x, y, FieldWidth, FieldHeight);
    field->SetAllowedChars(QStringLiteral("0123456789"));
    field->maxLength = 3;
    field->filterEnabled = 1;
    field->maxValue = LargestFieldValue;
    field->setText(QStringLiteral("0"));
    return field;
}

// Box i takes bits[i]. setChecked does not emit `clicked`, so drawing settings never reaches
// TakeSetting.
template <std::size_t N>
void Check(const std::array<QCheckBox*, N>& boxes, const std::array<bool, N>& bits) {
    for (std::size_t i = 0; i < N; ++i) {
        boxes[i]->setChecked(bits[i]);
    }
}

// Where each number field's value sits in the settings, in the order of the fields.
constexpr std::array<int MouseSettings::*, 4> AxisValues{
    &MouseSettings::axisMinimum, &MouseSettings::axisMaximum, &MouseSettings::deadZoneXY,
    &MouseSettings::deadZoneZ};

// A field whose text already reads the value is left untouched.
void ShowNumber(CHexEdit* field, int value) {
    const QString shown = QString::number(value);
    if (field->text() != shown) {
        field->setText(shown);
    }
}

} // namespace

CFormViewMouse::CFormViewMouse(QWidget* parent) : QWidget(parent) {
    // Its controls stand where the template puts them; on a shorter window the page scrolls.
    setMinimumSize(DialogUnitsToPixels(font(), PageWidth, PageHeight));
    MakeLabel(this, FunctionLabelId, QStringLiteral("Funktion"), 4, 5, 28);
    functionList = MakeDropDownList(this, FunctionListId, 49, 4, 137);
    // A function's list position is its number: Show selects it by that position, and WithControl
    // reads the position back.
    for (int position = 0; position < MouseFunctionCount; ++position) {
        functionList->addItem(FromModelText(MouseFunctionName(position, TextLanguage::German)));
    }

    MakeLabel(this, OptionsLabelId, QStringLiteral("Optionen"), 4, 21, 30);
    // The boxes are made in screen order but stored by bit, so optionBoxes[bit] always matches
    // options[bit].
    for (const OptionBoxPlace& place : OptionBoxesOnScreen) {
        optionBoxes[place.bit] =
            MakeCheckBox(this, OptionBoxIds[place.bit],
                         FromModelText(MouseOptionName(place.bit, TextLanguage::German)), 49, place.y, 137);
    }

    for (std::size_t i = 0; i < AxisRows.size(); ++i) {
        const AxisRow& row = AxisRows[i];
        MakeLabel(this, row.labelId, QString::fromUtf8(row.labelText), 4, row.y, row.labelWidth);
        axisFields[i] = MakeNumberField(this, AxisFieldIds[i], AxisFieldX, row.y + AxisFieldOffsetY);
    }

    MakeLabel(this, BallisticOptionsLabelId, QStringLiteral("Ballistische Optionen"), 4, 206,
              BallisticOptionBoxX - 6);
    for (std::size_t bit = 0; bit < ballisticOptionBoxes.size(); ++bit) {
        ballisticOptionBoxes[bit] =
            MakeCheckBox(this, BallisticOptionBoxIds[bit],
                         FromModelText(MouseBallisticOptionName(bit, TextLanguage::German)),
                         BallisticOptionBoxX, BallisticOptionBoxRows[bit], BallisticOptionBoxWidths[bit]);
    }

    MakeLabel(this, BallisticTableLabelId, QStringLiteral("Ballistische Tabelle"), 4, 261, 58);
    for (std::size_t i = 0; i < ballisticFields.size(); ++i) {
        ballisticFields[i] =
            MakeNumberField(this, BallisticFieldIds[i],
                            FirstBallisticFieldX + BallisticFieldStep * static_cast<int>(i), BallisticFieldY);
    }

    defaultsButton = MakeButton(this, DefaultsButtonId, QStringLiteral("Standardwerte"), 195, 301, 75);
    MakeNote(this, control::FileOnlyNote,
             LoadLangString(static_cast<std::uint16_t>(control::FileOnlyNote), GermanTag), 4, 296, 186, 19);

    // Runs once every caption exists, so each control is widened to its text.
    WidenToFitText(this);

    // Draws default settings, so the page shows values before any document is attached.
    Show(MouseSettings{});

    // `activated`, `clicked` and a finished edit come only from the user; showing settings sets the
    // controls silently.
    for (std::size_t field = 0; field < MouseSettingFieldCount; ++field) {
        // The kind of a field's control picks the signal it listens to; each one leads to
        // TakeSetting with the same field index.
        QWidget* control = ControlOf(field);
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            connect(list, &QComboBox::activated, this, [this, field] { TakeSetting(field); });
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            connect(box, &QCheckBox::clicked, this, [this, field] { TakeSetting(field); });
        } else if (auto* number = qobject_cast<CHexEdit*>(control)) {
            connect(number, &CHexEdit::EditFinished, this, [this, field] { TakeSetting(field); });
        }
    }
    // The reset goes through the document; the page is redrawn by its subscription, which reacts
    // to the mouse change.
    connect(defaultsButton, &QPushButton::clicked, this, [this] {
        if (document_ != nullptr) {
            document_->ResetMouseSettings();
        }
    });
}

// Only changes that touch the mouse settings redraw the page; other edits leave it as it is.
void CFormViewMouse::Attach(EditorDocument& document) {
    document_ = &document;
    subscription_ = document.Subscribe([this](const DocumentChange& change) {
        if (change.mouse) {
            Show(document_->State().mouse);
        }
    });
    Show(document.State().mouse);
}

// Tests run in this order. Every byte from BallisticTable on is a table field: byte BallisticTable
// + 2 gives ballisticFields[2]. Any other byte is an axis field, counted from AxisMinimum. An
// index past the field count gives nullptr.
QWidget* CFormViewMouse::ControlOf(std::size_t field) const {
    if (field >= MouseSettingFieldCount) {
        return nullptr;
    }
    const MouseSettingField& setting = MouseSettingFields[field];
    if (setting.byte == Byte::Function) {
        return functionList;
    }
    if (setting.byte == Byte::Options) {
        return optionBoxes[std::size_t(setting.bit)];
    }
    if (setting.byte == Byte::BallisticOptions) {
        return ballisticOptionBoxes[std::size_t(setting.bit)];
    }
    if (setting.byte >= Byte::BallisticTable) {
        return ballisticFields[setting.byte - Byte::BallisticTable];
    }
    return axisFields[setting.byte - Byte::AxisMinimum];
}

// Returns `settings` with only `field` replaced by its control's value. A function list with no
// selection (position -1) gives no function at all.
MouseSettings CFormViewMouse::WithControl(MouseSettings settings, std::size_t field) const {
    const MouseSettingField& setting = MouseSettingFields[field];
    if (setting.byte == Byte::Function) {
        const int position = functionList->currentIndex();
        settings.function = position >= 0 ? std::optional<int>(position) : std::nullopt;
    } else if (setting.byte == Byte::Options) {
        settings.options[std::size_t(setting.bit)] = optionBoxes[std::size_t(setting.bit)]->isChecked();
    } else if (setting.byte == Byte::BallisticOptions) {
        settings.ballisticOptions[std::size_t(setting.bit)] =
            ballisticOptionBoxes[std::size_t(setting.bit)]->isChecked();
    } else if (setting.byte >= Byte::BallisticTable) {
        const std::size_t i = setting.byte - Byte::BallisticTable;
        settings.ballisticTable[i] = ballisticFields[i]->GetValue();
    } else {
        const std::size_t i = setting.byte - Byte::AxisMinimum;
        settings.*AxisValues[i] = axisFields[i]->GetValue();
    }
    return settings;
}

// Starts from default settings and takes every field from its control in turn.
MouseSettings CFormViewMouse::ShownSettings() const {
    MouseSettings settings;
    for (std::size_t field = 0; field < MouseSettingFieldCount; ++field) {
        settings = WithControl(settings, field);
    }
    return settings;
}

// Starts from the document's settings, not from the page's, so the edit differs from them only in
// `field`.
void CFormViewMouse::TakeSetting(std::size_t field) {
    if (document_ == nullptr) {
        return;
    }
    document_->SetMouseSetting(WithControl(document_->State().mouse, field), field);
    // An emptied field saves 0, and "007" saves 7: the field shows that number, also when the value stayed.
    Show(document_->State().mouse);
}

void CFormViewMouse::Show(const MouseSettings& settings) {
    // A macro-free value is not involved here: settings without a function are drawn at the Off
    // position.
    functionList->setCurrentIndex(settings.function.value_or(MouseFunctionOffPosition));
    Check(optionBoxes, settings.options);
    for (std::size_t i = 0; i < axisFields.size(); ++i) {
        ShowNumber(axisFields[i], settings.*AxisValues[i]);
    }
    Check(ballisticOptionBoxes, settings.ballisticOptions);
    for (std::size_t i = 0; i < ballisticFields.size(); ++i) {
        ShowNumber(ballisticFields[i], settings.ballisticTable[i]);
    }
}

// An empty name for an index past the field count.
QString CFormViewMouse::SettingName(std::size_t field) const {
    const QWidget* control = ControlOf(field);
    return control != nullptr ? ControlName(ControlId(control)) : QString();
}

// Lookup by id: the function list and axis fields take their label's text, and option boxes take
// their own text. A table field takes the table label and its place from 1, so the third field is
// "Ballistische Tabelle 3". Any other id gives an empty name.
QString CFormViewMouse::ControlName(int controlId) const {
    const auto shown = [this](int id) { return ControlText(FindControl(this, id)); };
    if (controlId == FunctionListId) {
        return shown(FunctionLabelId);
    }
    for (std::size_t i = 0; i < AxisFieldIds.size(); ++i) {
        if (AxisFieldIds[i] == controlId) {
            return shown(AxisRows[i].labelId);
        }
    }
    // The table's values and the ballistic boxes have no labels of their own.
    for (std::size_t i = 0; i < BallisticFieldIds.size(); ++i) {
        if (BallisticFieldIds[i] == controlId) {
            return shown(BallisticTableLabelId) + QStringLiteral(" ") + QString::number(i + 1);
        }
    }
    for (const QCheckBox* box : ballisticOptionBoxes) {
        if (ControlId(box) == controlId) {
            return shown(BallisticOptionsLabelId) + QStringLiteral(" ") + box->text();
        }
    }
    for (const QCheckBox* box : optionBoxes) {
        if (ControlId(box) == controlId) {
            return box->text();
        }
    }
    return QString();
}

void CFormViewMouse::ApplyLanguage() {
    ApplyLanguageToWindow(this, {1056, 1057, 1003, 1004, 1006, 1005, 1007, 1008, 1009, 1010, 1058, 1059, 1060,
                                 1061, 1062, 1064, 1027, control::FileOnlyNote});
    // The list entries and the ballistic check boxes have no string ids: the model words them.
    const TextLanguage language = TextLanguageOf(LanguageTagFor(this));
    for (int position = 0; position < MouseFunctionCount; ++position) {
        functionList->setItemText(position, FromModelText(MouseFunctionName(position, language)));
    }
    for (std::size_t bit = 0; bit < ballisticOptionBoxes.size(); ++bit) {
        ballisticOptionBoxes[bit]->setText(FromModelText(MouseBallisticOptionName(bit, language)));
    }
    // Each control is named as the page calls it, its label (and the table's place) included.
    for (std::size_t field = 0; field < MouseSettingFieldCount; ++field) {
        // Runs after the captions change, because the names are built from the label and box texts
        // now shown.
        ControlOf(field)->setAccessibleName(SettingName(field));
    }
    // New texts may be longer than the German ones, so the controls are widened again.
    WidenToFitText(this);
}

} // namespace r27
