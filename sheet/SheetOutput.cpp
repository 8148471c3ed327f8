/*
 * Turns a KeymapSheet into PDF or PNG bytes and writes them to a file. Both formats draw through
 * PaintPage, which takes page coordinates in points and multiplies them by a per-device scale. The
 * PDF path paints each page onto its own zero-margin A4 landscape page of a QPdfWriter at 1200
 * dots per inch. The PNG path stacks the pages top to bottom in one image and converts it to
 * grayscale. WriteKeymapSheet picks the format from the extension, reports empty output as ENOMEM,
 * and hands the bytes to WriteFileAtomically.
 */
#include "sheet/SheetOutput.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "files/AtomicFile.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

// Resolution of the PDF writer. RenderPdf reads the resolution back and divides it by 72, so one
// point becomes 1200 / 72 ≈ 16.67 dots.
constexpr int PdfDotsPerInch = 1200;
constexpr qreal PointsPerInch = 72;
// Fill used for frames marked as shaded; every other frame is drawn without a fill.
const QColor FnKeyGround(0xE0, 0xE0, 0xE0);

// Position and size are scaled alike, so a box at (10, 20) of size 30 × 40 with scale 2 becomes
// (20, 40) of size 60 × 80.
QRectF Scaled(const QRectF& box, qreal scale) {
    return QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale);
}

// Fonts keep their size in points on any device; only the places are scaled to its dots.
void PaintPage(QPainter& painter, const SheetPage& page, qreal scale) {
    // All frames are drawn before any text, so a shaded ground never covers the words placed on
    // it.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const SheetFrame& frame : page.frames) {
        // The line width is scaled like the boxes, so a frame keeps the same thickness in points
        // on PDF and PNG. Miter joins give square corners.
        QPen pen(Qt::black, frame.lineWidth * scale);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(frame.shaded ? QBrush(FnKeyGround) : QBrush(Qt::NoBrush));
        painter.drawRect(Scaled(frame.box, scale));
    }
    // Replaces the frame pen, so text is black at its default width whatever the last frame set.
    painter.setPen(Qt::black);
    for (const SheetText& text : page.texts) {
        painter.setFont(text.font.Font());
        // A text's lines are joined by newlines into one call, so drawText lays them out inside
        // the scaled box with the stored alignment flags.
        painter.drawText(Scaled(text.box, scale), static_cast<int>(text.alignment), text.lines.join(u'\n'));
    }
}

// Rounds up, so a partial dot counts as a whole one. For example, 595 points at 200 dpi gives 595
// × 200 / 72 = 1652.8, which becomes 1653 dots.
int Dots(qreal points, int dotsPerInch) {
    return static_cast<int>(std::ceil(points * dotsPerInch / PointsPerInch));
}

// Renders into an in-memory buffer, so a file is only touched once the whole PDF exists.
QByteArray RenderPdf(const KeymapSheet& sheet) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(PdfDotsPerInch);
    writer.setCreator(QStringLiteral("R27 Editor"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const qreal scale = writer.resolution() / PointsPerInch;
    for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
        // The writer already holds a first page, so a new page is started only before the second
        // and later ones.
        if (page > 0) {
            writer.newPage();
        }
        PaintPage(painter, sheet.pages[page], scale);
    }
    // Ending the painter finishes the PDF; the buffer is read only after this.
    painter.end();
    return buffer.data();
}

QByteArray RenderPng(const KeymapSheet& sheet) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // If saving fails, nothing is written and the returned bytes stay empty; WriteKeymapSheet
    // reports that case.
    RenderSheetImage(sheet).save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

std::optional<SheetFormat> SheetFormatForPath(const std::filesystem::path& path) {
    // The extension is lowercased first, so "Sheet.PDF" and "sheet.pdf" both give Pdf.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".pdf") {
        return SheetFormat::Pdf;
    }
    if (extension == ".png") {
        return SheetFormat::Png;
    }
    return std::nullopt;
}

QImage RenderSheetImage(const KeymapSheet& sheet) {
    const int width = Dots(sheet.pageSize.width(), SheetPngDotsPerInch);
    const int pageHeight = Dots(sheet.pageSize.height(), SheetPngDotsPerInch);
    const int pages = static_cast<int>(sheet.pages.size());
    // Pages are stacked top to bottom in one image whose height is the page height times the
    // number of pages.
    QImage image(width, pageHeight * pages, QImage::Format_RGB32);
    // The resolution is stored in dots per meter: 200 / 0.0254 = 7874.02, rounded to 7874.
    const int dotsPerMeter = qRound(SheetPngDotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // The RGB32 image starts uninitialised, so it is filled white before any page is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int page = 0; page < pages; ++page) {
        // The translation is undone after each page, so each page's offset is page × pageHeight
        // from the top, not added onto the last one.
        painter.save();
        painter.translate(0, page * pageHeight);
        PaintPage(painter, sheet.pages[static_cast<std::size_t>(page)], SheetPngDotsPerInch / PointsPerInch);
        painter.restore();
    }
    painter.end();
    // Grayscale is enough because the pages use only black, white and light grey.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

QByteArray RenderSheet(const KeymapSheet& sheet, SheetFormat format) {
    // Any format other than Pdf renders as PNG.
    return format == SheetFormat::Pdf ? RenderPdf(sheet) : RenderPng(sheet);
}

std::string WriteKeymapSheet(const std::filesystem::path& path, const KeymapSheet& sheet,
                             FileProblem* problem) {
    const auto format = SheetFormatForPath(path);
    if (!format) {
        // An unknown extension returns an error before rendering and leaves `problem` untouched.
        return DisplayPath(path) + ": a keymap sheet is written as .pdf or .png";
    }
    const QByteArray bytes = RenderSheet(sheet, *format);
    // Only an image too large for the memory left draws nothing, and an empty file is no sheet.
    if (bytes.isEmpty()) {
        // `problem` is reported as a system error with ENOMEM, matching the message returned
        // below.
        if (problem != nullptr) {
            *problem = FileProblem{FileProblem::Kind::System, ENOMEM, 0};
        }
        return DisplayPath(path) + ": the sheet could not be drawn: " + std::strerror(ENOMEM);
    }
    // The bytes are passed as a byte span over the QByteArray's data, and WriteFileAtomically's
    // result is returned unchanged.
    return WriteFileAtomically(path,
                               std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size())),
                               problem);
}

} // namespace r27
