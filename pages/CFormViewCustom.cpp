/*
 * Builds the page of the custom bytes and lock keys: sixteen hex fields in two rows of eight, a
 * Default button, two lock-key lists and a note. Until Attach, it shows EditorFileState's default
 * bytes and an empty LockKeySelection, and each edit handler returns early because document_ is
 * null. After Attach, every user edit becomes a call on the document (SetCustomByte, SetLockKey,
 * ResetCustomPage). The document's change notifications then redraw only the parts they flag,
 * through ShowCustomBytes and ShowLockKeys. subscription_ keeps that notification alive for as
 * long as the page holds it.
 */
#include "pages/CFormViewCustom.h"

#include "model/EditorFileState.h"
#include "model/HexNumber.h"
#include "pages/CHexEdit.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>

namespace r27 {
namespace {

// Ids of controls that need no member; NoId is for the labels, which nothing looks up.
constexpr int CustomGroupId = 1065;
constexpr int LockKeyGroupId = 1066;
constexpr int NoId = -1;

constexpr int PageWidth = 274;
// Below the note under the lock keys, the page is empty.
constexpr int PageHeight = 174;
constexpr int FieldWidth = 27;
constexpr int FieldHeight = 14;
// Field i sits in column i % 8 and row i / 8; field 9, for example, is at x 44, y 47.
constexpr std::array<int, 8> FieldColumns{13, 44, 75, 106, 137, 168, 199, 230};
constexpr std::array<int, 2> FieldRows{30, 47};

// Both letter cases may be typed; the display always turns them to upper case.
const QString HexDigits = QStringLiteral("0123456789abcdefABCDEF");

QComboBox* MakeLockKeyList(QWidget* page, int id, int y) {
    QComboBox* list = MakeDropDownList(page, id, 92, y, 109);
    // Entries are added in nibble order, so list position and nibble agree; ApplyLanguage's
    // setItemText(nibble) and the activated handler rely on this. The German names are replaced by
    // ApplyLanguage.
    for (std::uint8_t nibble = 0; nibble < LockKeyEntryCount; ++nibble) {
        list->addItem(FromModelText(LockKeyName(nibble, TextLanguage::German)));
    }
    return list;
}

void Select(QComboBox* list, std::uint8_t nibble) {
    // A nibble without a list position gives -1, which clears the selection.
    list->setCurrentIndex(LockKeyListPosition(nibble).value_or(-1));
}

QString HexByteText(std::uint8_t byte) {
    // Pads to two digits and upper-cases: 0x3c gives "3C", and 5 gives "05".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CFormViewCustom::CFormViewCustom(QWidget* parent) : QWidget(parent) {
    // Its controls stand where the template puts them; on a smaller window the page scrolls.
    setMinimumSize(DialogUnitsToPixels(font(), PageWidth, PageHeight));
    MakeGroupBox(this, CustomGroupId, QStringLiteral("Benutzerdefinierte Bytes"), 4, 12, 266, 77);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* field = new CHexEdit(this);
        SetControlId(field, FieldIds[i]);
        PlaceInDialogUnits(field, FieldColumns[i % FieldColumns.size()], FieldRows[i / FieldColumns.size()],
                           FieldWidth, FieldHeight);
        field->setAlignment(Qt::AlignCenter);
        field->SetAllowedChars(HexDigits);
        // Together with the allowed characters, this limits each field to one byte of hex.
        field->maxLength = 2;
        field->filterEnabled = 1;
        fields[i] = field;
    }
    defaultButton = MakeButton(this, DefaultButtonId, QStringLiteral("Standardwerte"), 181, 66, 75);

    MakeGroupBox(this, LockKeyGroupId, QStringLiteral("Lock Tasten"), 4, 97, 266, 47);
    MakeLabel(this, NoId, QStringLiteral("FN1"), 72, 110, 14);
    fn1List = MakeLockKeyList(this, Fn1ListId, 107);
    MakeLabel(this, NoId, QStringLiteral("FN2"), 72, 124, 14);
    fn2List = MakeLockKeyList(this, Fn2ListId, 123);
    MakeNote(this, control::FileOnlyNote,
             LoadLangString(static_cast<std::uint16_t>(control::FileOnlyNote), GermanTag), 4, 152, 266, 19);

    WidenToFitText(this);

    // Defaults shown before any document is attached.
    ShowCustomBytes(EditorFileState().customBytes);
    ShowLockKeys(LockKeySelection{});

    for (std::size_t i = 0; i < fields.size(); ++i) {
        connect(fields[i], &CHexEdit::EditFinished, this, [this, i] {
            if (document_ == nullptr) {
                return;
            }
            const QString text = fields[i]->text();
            // The field text is passed as UTF-16 code units without conversion.
            document_->SetCustomByte(
                i, ReadHexByte(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   std::size_t(text.size()))));
            // A finished field shows the byte Save writes from it ("3c" becomes "3C", empty "00"), also when
            // the byte stayed.
            ShowCustomBytes(document_->State().customBytes);
        });
    }
    for (const auto& [list, layer] :
         {std::pair{fn1List, LayerIndex::Fn1}, std::pair{fn2List, LayerIndex::Fn2}}) {
        // A position of -1 (no selection) is ignored; any other position is written as the
        // lock-key nibble.
        connect(list, &QComboBox::activated, this, [this, layer](int position) {
            if (document_ != nullptr && position >= 0) {
                document_->SetLockKey(layer, static_cast<std::uint8_t>(position));
            }
        });
    }
    connect(defaultButton, &QPushButton::clicked, this, [this] {
        if (document_ != nullptr) {
            document_->ResetCustomPage();
        }
    });
}

// Replacing subscription_ releases any earlier subscription; the calls after it draw the whole
// state once, since a notification only comes with a later change.
void CFormViewCustom::Attach(EditorDocument& document) {
    document_ = &document;
    subscription_ = document.Subscribe([this](const DocumentChange& change) {
        if (change.customBytes) {
            ShowCustomBytes(document_->State().customBytes);
        }
        if (change.lockKeys) {
            ShowLockKeys(document_->State().lockKeys);
        }
    });
    ShowCustomBytes(document.State().customBytes);
    ShowLockKeys(document.State().lockKeys);
}

void CFormViewCustom::ApplyLanguage() {
    ApplyLanguageToWindow(this, {CustomGroupId, LockKeyGroupId, DefaultButtonId, control::FileOnlyNote});
    const TextLanguage language = TextLanguageOf(LanguageTagFor(this));
    for (QComboBox* list : {fn1List, fn2List}) {
        for (std::uint8_t nibble = 0; nibble < LockKeyEntryCount; ++nibble) {
            list->setItemText(nibble, FromModelText(LockKeyName(nibble, language)));
        }
    }
    // The fields and lists are named as the undo steps name their edits, not by what they show.
    const QString tag = LanguageTagFor(this);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The byte index is zero-based, so the first field is named with 0.
        fields[i]->setAccessibleName(LoadLangString(text::StepCustomByte, tag).arg(i));
    }
    fn1List->setAccessibleName(LoadLangString(text::StepLockKey, tag).arg(QStringLiteral("FN1")));
    fn2List->setAccessibleName(LoadLangString(text::StepLockKey, tag).arg(QStringLiteral("FN2")));
    WidenToFitText(this);
}

std::array<QString, CustomByteCount> CFormViewCustom::CustomByteTexts() const {
    std::array<QString, CustomByteCount> texts;
    std::transform(fields.begin(), fields.end(), texts.begin(),
                   [](const CHexEdit* field) { return field->text(); });
    return texts;
}

void CFormViewCustom::ShowCustomBytes(const std::array<std::uint8_t, CustomByteCount>& bytes) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString shown = HexByteText(bytes[i]);
        // The comparison is case-sensitive, so a typed "3c" is rewritten as "3C".
        if (fields[i]->text() != shown) {
            fields[i]->setText(shown);
        }
    }
}

void CFormViewCustom::ShowLockKeys(const LockKeySelection& selection) {
    Select(fn1List, selection.fn1);
    Select(fn2List, selection.fn2);
}

} // namespace r27
