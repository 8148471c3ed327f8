#pragma once

#include "document/EditorDocument.h"
#include "model/KeytableFile.h"
#include "model/LockKeys.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

class QComboBox;
class QPushButton;

namespace r27 {

class CHexEdit;

// The page of the sixteen custom bytes, each two hexadecimal digits, and of the lock keys that signal
// layers FN1 and FN2. The controls show the document's values and are redrawn whenever they change there;
// each change the user makes (a finished byte, a lock-key choice, the Default button) is one edit of the
// document. A lock-key nibble without a list entry leaves its list without a selection.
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

    // The document the page shows and edits, set once by the editor view; the page draws it at once.
    void Attach(EditorDocument& document);

    void ApplyLanguage();

    // The field texts, in byte order.
    std::array<QString, CustomByteCount> CustomByteTexts() const;

    std::array<CHexEdit*, CustomByteCount> fields{};
    QComboBox* fn1List = nullptr;
    QComboBox* fn2List = nullptr;
    QPushButton* defaultButton = nullptr;

private:
    void ShowCustomBytes(const std::array<std::uint8_t, CustomByteCount>& bytes);
    void ShowLockKeys(const LockKeySelection& selection);

    EditorDocument* document_ = nullptr;
    EditorDocument::Subscription subscription_;
};

} // namespace r27
