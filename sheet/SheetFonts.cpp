#include "sheet/SheetFonts.h"

#include <QFontMetricsF>
#include <QImage>

namespace r27 {
namespace {

// Text is measured on a device of ten times the points per inch, so that the metrics are not rounded to
// whole points.
constexpr int MeasureScale = 10;
constexpr qreal InchesPerMeter = 1 / 0.0254;

const QImage& MeasuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Grayscale8);
        const int dotsPerMeter = qRound(72 * MeasureScale * InchesPerMeter);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFontMetricsF Metrics(const SheetFont& font) {
    return QFontMetricsF(font.Font(), &MeasuringDevice());
}

// Pieces after which a line may break: each ends after a blank, a "/" or a "-".
QStringList BreakablePieces(const QString& text) {
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        piece += c;
        if (c == u' ' || c == u'/' || c == u'-') {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) {
        pieces << piece;
    }
    return pieces;
}

} // namespace

QFont SheetFont::Font() const {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

qreal SheetFont::Width(const QString& text) const {
    return Metrics(*this).horizontalAdvance(text) / MeasureScale;
}

qreal SheetFont::LineHeight() const {
    return Metrics(*this).height() / MeasureScale;
}

QString SheetFont::Elide(const QString& text, qreal width) const {
    return Metrics(*this).elidedText(text, Qt::ElideMiddle, width * MeasureScale);
}

QStringList SheetFont::Wrap(const QString& text, qreal width) const {
    QStringList lines;
    QString line;
    for (const QString& piece : BreakablePieces(text)) {
        if (Width((line + piece).trimmed()) <= width) {
            line += piece;
            continue;
        }
        if (!line.trimmed().isEmpty()) {
            lines << line.trimmed();
        }
        // A piece wider than a whole line is cut where it no longer fits, at least one character a line.
        line = piece;
        while (Width(line.trimmed()) > width && line.trimmed().size() > 1) {
            while (line.startsWith(u' ')) {
                line.remove(0, 1);
            }
            qsizetype fits = 1;
            while (fits < line.size() && Width(line.left(fits + 1)) <= width) {
                ++fits;
            }
            lines << line.left(fits);
            line.remove(0, fits);
        }
    }
    if (!line.trimmed().isEmpty() || lines.isEmpty()) {
        lines << line.trimmed();
    }
    return lines;
}

} // namespace r27
