#include "pages/CFormViewCustom.h"

#include "device/link/CHidDevice.h"
#include "model/HexNumber.h"
#include "pages/CHexEdit.h"
#include "pages/DialogParts.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>

namespace r27 {
namespace {

constexpr int CustomGroupId = 1065;
constexpr int LockKeyGroupId = 1066;
constexpr int NoId = -1;

constexpr int FieldWidth = 27;
constexpr int FieldHeight = 14;
constexpr std::array<int, 8> FieldColumns{13, 44, 75, 106, 137, 168, 199, 230};
constexpr std::array<int, 2> FieldRows{30, 47};

const QString HexDigits = QStringLiteral("0123456789abcdefABCDEF");

QComboBox* MakeLockKeyList(QWidget* page, int id, int y) {
    QComboBox* list = MakeDropDownList(page, id, 92, y, 109);
    for (std::uint8_t nibble = 0; nibble < LockKeyEntryCount; ++nibble) {
        list->addItem(FromModelText(LockKeyName(nibble, TextLanguage::German)));
    }
    return list;
}

std::uint8_t NibbleShown(const QComboBox* list, std::uint8_t given) {
    const int index = list->currentIndex();
    return index >= 0 ? static_cast<std::uint8_t>(index) : given;
}

void Select(QComboBox* list, std::uint8_t nibble) {
    list->setCurrentIndex(LockKeyListPosition(nibble).value_or(-1));
}

QString HexByteText(std::uint8_t byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CFormViewCustom::CFormViewCustom(QWidget* parent) : QWidget(parent) {
    MakeGroupBox(this, CustomGroupId, QStringLiteral("Benutzerdefinierte Bytes"), 4, 12, 266, 77);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* field = new CHexEdit(this);
        SetControlId(field, FieldIds[i]);
        PlaceInDialogUnits(field, FieldColumns[i % FieldColumns.size()], FieldRows[i / FieldColumns.size()],
                           FieldWidth, FieldHeight);
        field->setAlignment(Qt::AlignCenter);
        field->SetAllowedChars(HexDigits);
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

    WidenToFitText(this);

    for (std::size_t i = 0; i < fields.size(); ++i) {
        connect(fields[i], &CHexEdit::EditFinished, this, [this, i] {
            ShowFinishedByte(i);
            Q_EMIT Edited(PageEdit{.kind = PageEdit::Kind::CustomByte, .key = int(i)});
        });
    }
    for (QComboBox* list : {fn1List, fn2List}) {
        connect(list, &QComboBox::activated, this, [this, list] {
            Q_EMIT Edited(PageEdit{.kind = PageEdit::Kind::LockKey, .control = ControlId(list)});
        });
    }
    connect(defaultButton, &QPushButton::clicked, this, [this] {
        LoadDefaults();
        Q_EMIT Edited(PageEdit{.kind = PageEdit::Kind::CustomDefaults, .control = DefaultButtonId});
    });
}

void CFormViewCustom::ApplyLanguage() {
    ApplyLanguageToWindow(this, {CustomGroupId, LockKeyGroupId, DefaultButtonId});
    const TextLanguage language = TextLanguageOf(LanguageTagFor(this));
    for (QComboBox* list : {fn1List, fn2List}) {
        for (std::uint8_t nibble = 0; nibble < LockKeyEntryCount; ++nibble) {
            list->setItemText(nibble, FromModelText(LockKeyName(nibble, language)));
        }
    }
    WidenToFitText(this);
}

void CFormViewCustom::LoadDefaults() {
    SetLockKeys(LockKeySelection{});
    for (CHexEdit* field : fields) {
        field->setText(QStringLiteral("FF"));
    }
}

std::array<std::uint8_t, CustomByteCount> CFormViewCustom::CustomBytes() const {
    std::array<std::uint8_t, CustomByteCount> bytes{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = fields[i]->text();
        bytes[i] = ReadHexByte(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
    }
    return bytes;
}

void CFormViewCustom::ShowFinishedByte(std::size_t i) {
    const QString shown = HexByteText(CustomBytes()[i]);
    if (fields[i]->text() != shown) {
        fields[i]->setText(shown);
    }
}

std::array<QString, CustomByteCount> CFormViewCustom::CustomByteTexts() const {
    std::array<QString, CustomByteCount> texts;
    std::transform(fields.begin(), fields.end(), texts.begin(),
                   [](const CHexEdit* field) { return field->text(); });
    return texts;
}

void CFormViewCustom::SetCustomBytes(std::span<const std::uint8_t> bytes) {
    const std::size_t count = std::min(bytes.size(), fields.size());
    for (std::size_t i = 0; i < count; ++i) {
        fields[i]->setText(HexByteText(bytes[i]));
    }
}

LockKeySelection CFormViewCustom::LockKeys() const {
    return {NibbleShown(fn1List, shownLockKeys.fn1), NibbleShown(fn2List, shownLockKeys.fn2)};
}

void CFormViewCustom::SetLockKeys(const LockKeySelection& selection) {
    shownLockKeys = LockKeySelection::FromByte(selection.ToByte());
    Select(fn1List, shownLockKeys.fn1);
    Select(fn2List, shownLockKeys.fn2);
}

void CFormViewCustom::ReadFromDevice() {
    if (device == nullptr) {
        return;
    }
    Report information;
    information.fill(0xFF);
    const bool informationOk = device->RequestInformation(information) == ExchangeOk;
    ShowInformationAnswer(informationOk, information);

    Report lockKeys;
    lockKeys.fill(0xFF);
    const bool lockKeysOk = device->RequestLockKeys(lockKeys) == ExchangeOk;
    ShowLockKeyAnswer(lockKeysOk, lockKeys[ReportOffset::LockKeys]);
}

void CFormViewCustom::ShowInformationAnswer(bool ok, const Report& answer) {
    if (ok) {
        SetCustomBytes(CustomBytesFromAnswer(answer));
    }
}

void CFormViewCustom::ShowLockKeyAnswer(bool ok, std::uint8_t lockKeyByte) {
    if (ok) {
        SetLockKeys(LockKeySelection::FromByte(lockKeyByte));
    }
}

} // namespace r27
