/*
 * Puts a macro record on the clipboard as upper-case hex under its own type, beside a plain text
 * line. It reads the record back only when that type holds exactly twice the record's size in hex
 * digits.
 */
#include "pages/MacroClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cctype>

namespace r27 {

void CopyMacroRecord(const MacroRecord& record, const QString& text) {
    auto* data = new QMimeData;
    const QByteArray bytes(reinterpret_cast<const char*>(record.data()), qsizetype(record.size()));
    data->setData(QString::fromLatin1(MacroRecordMimeType), bytes.toHex().toUpper());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<MacroRecord> PastedMacroRecord() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return std::nullopt;
    }
    // Another program may have put anything under the type; only the form written above is taken.
    const QByteArray text = data->data(QString::fromLatin1(MacroRecordMimeType));
    if (text.size() != qsizetype(2 * MacroRecordSize)) {
        return std::nullopt;
    }
    for (const char ch : text) {
        // Checked first because QByteArray::fromHex skips characters that aren't hex digits
        // instead of failing.
        if (!std::isxdigit(static_cast<unsigned char>(ch))) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = QByteArray::fromHex(text);
    MacroRecord record{};
    // With 2 × MacroRecordSize digits, fromHex gives exactly MacroRecordSize bytes, which fill the
    // record.
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

} // namespace r27
