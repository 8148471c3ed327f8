#pragma once

#include "device/link/Protocol.h"
#include "model/KeytableFile.h"
#include "model/LockKeys.h"
#include "pages/PageEdit.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

class QComboBox;
class QPushButton;

namespace r27 {

class CHexEdit;
class CHidDevice;

// The page of the sixteen custom bytes, each two hexadecimal digits, and of the lock keys that signal
// layers FN1 and FN2. Its values live in its controls: the keytable commands and the download set and
// read them through the operations below, and nothing else is kept beside them. Each change the user makes
// (a finished byte, a lock-key choice, the Default button) is reported by Edited.
class CFormViewCustom : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultButtonId = 1029;
    static constexpr int Fn1ListId = 1002;
    static constexpr int Fn2ListId = 1003;
    // Control ids of the sixteen fields, in byte order.
    static constexpr std::array<int, CustomByteCount> FieldIds{
        1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040, 1023, 1024, 1025, 1026, 1027};

    explicit CFormViewCustom(QWidget* parent = nullptr);

    void ApplyLanguage();
    // Both lock keys "None", every field "FF".
    void LoadDefaults();

    // The sixteen bytes as Save writes them: each field's text read as a hexadecimal number, of which the
    // lowest byte counts; a field that holds no number gives 00.
    std::array<std::uint8_t, CustomByteCount> CustomBytes() const;
    // The field texts those bytes are read from, in byte order.
    std::array<QString, CustomByteCount> CustomByteTexts() const;
    // Shows the bytes as two upper-case digits each; bytes beyond the sixteenth are ignored, and a shorter
    // span (a short file line) leaves the fields it does not reach as they are.
    void SetCustomBytes(std::span<const std::uint8_t> bytes);

    // Each list's selected position; a list without a selection gives the nibble it was last shown, so
    // that a byte from a file or the keypad is written back as it came.
    LockKeySelection LockKeys() const;
    // A nibble without a list entry leaves that list without a selection.
    void SetLockKeys(const LockKeySelection& selection);

    // The download's part of this page, while the keypad is open: asks the keypad for its information
    // and its lock keys and shows what arrives.
    void ReadFromDevice();
    // Shows answers that were already received. A failed exchange (ok false) leaves its controls as they
    // were.
    void ShowInformationAnswer(bool ok, const Report& answer);
    void ShowLockKeyAnswer(bool ok, std::uint8_t lockKeyByte);

    // Non-owning; set by the editor view.
    CHidDevice* device = nullptr;

    std::array<CHexEdit*, CustomByteCount> fields{};
    QComboBox* fn1List = nullptr;
    QComboBox* fn2List = nullptr;
    QPushButton* defaultButton = nullptr;

Q_SIGNALS:
    void Edited(const r27::PageEdit& edit);

private:
    // A finished edit of field i shows the byte that Save writes from it, as two upper-case digits.
    void ShowFinishedByte(std::size_t i);

    LockKeySelection shownLockKeys;
};

} // namespace r27
