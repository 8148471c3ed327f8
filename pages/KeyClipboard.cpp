/*
 * Writes one key's code to the system clipboard as four uppercase hexadecimal digits under the
 * key-assignment type, with the caption beside it as plain text, and reads a code back only when
 * the data under that type has exactly that shape.
 */
#include "pages/KeyClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cctype>

namespace r27 {

void CopyKeyAssignment(KeyAssignmentCode code, const QString& caption) {
    auto* data = new QMimeData;
    // Code 0x1A is written as "001A": the number in base 16, padded on the left with zeros to four
    // digits, in capitals.
    data->setData(QString::fromLatin1(KeyAssignmentMimeType),
                  QByteArray::number(unsigned(code), 16).rightJustified(4, '0').toUpper());
    data->setText(caption);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<KeyAssignmentCode> PastedKeyAssignment() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return std::nullopt;
    }
    // Another program may have put anything under the type; only the form written above is taken.
    const QByteArray text = data->data(QString::fromLatin1(KeyAssignmentMimeType));
    if (text.size() != 4) {
        return std::nullopt;
    }
    for (const char ch : text) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) {
            return std::nullopt;
        }
    }
    // Lowercase digits pass the check too, and base 16 reads them alike, so "001a" also gives
    // 0x1A.
    return static_cast<KeyAssignmentCode>(text.toUInt(nullptr, 16));
}

} // namespace r27
