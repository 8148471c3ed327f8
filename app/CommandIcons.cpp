/*
 * Draws the toolbar images with QPainter instead of loading them. Draw fills a transparent square
 * pixmap, scales the painter by size / 24 so that every shape is given on the 24-unit grid, and
 * layers the shape helpers chosen by the command id: a keypad under an arrow or a cross for the
 * transfer commands. DrawnIcon renders each id at 16, 24, 32 and 48 pixels into one QIcon, from
 * which Qt takes the size it needs. The program's icon instead gathers the PNG files of a resource
 * directory.
 */
#include "app/CommandIcons.h"

#include "uibase/ResourceIds.h"

#include <QDirIterator>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace r27 {
namespace {

// Every image is drawn on a 24 x 24 grid and scaled for larger sizes.
constexpr int GridSize = 24;

void DrawPage(QPainter& p) {
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 90, 120), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(210, 220, 235));
    p.drawPolygon(QPolygonF{QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)});
}

// Ten points alternate radius 5 and 2.2 in steps of pi/5. Starting at -pi/2 puts point 0 straight
// above the centre, since y grows downward: for centre (17, 17) it is (17, 12).
void DrawStar(QPainter& p, QPointF centre) {
    p.setPen(QPen(QColor(200, 140, 0), 1.0));
    p.setBrush(QColor(255, 205, 40));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? 5.0 : 2.2;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    p.drawPolygon(star);
}

void DrawFolder(QPainter& p) {
    p.setPen(QPen(QColor(150, 105, 20), 1.2));
    p.setBrush(QColor(230, 180, 60));
    p.drawRoundedRect(QRectF(2.5, 5.5, 8, 4), 1, 1);
    p.drawRoundedRect(QRectF(2.5, 7.5, 19, 13), 1.5, 1.5);
    p.setBrush(QColor(250, 210, 100));
    QPolygonF front{QPointF(5.5, 11.5), QPointF(22.5, 11.5), QPointF(20, 20.5), QPointF(2.5, 20.5)};
    p.drawPolygon(front);
}

void DrawDisk(QPainter& p) {
    p.setPen(QPen(QColor(25, 55, 110), 1.2));
    p.setBrush(QColor(60, 110, 190));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
    p.setBrush(QColor(235, 240, 248));
    p.drawRect(QRectF(7, 3.5, 10, 6.5));
    p.setBrush(QColor(60, 110, 190));
    p.drawRect(QRectF(13.5, 4.5, 2, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 13, 11, 7.5));
}

// The keypad: a dark case with a grid of keys, under the arrow or cross of a transfer command.
void DrawKeypad(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 45), 1.0));
    p.setBrush(QColor(70, 72, 80));
    // The case spans y 9.5 to 22.5, leaving the rows above it for the arrow or cross.
    p.drawRoundedRect(QRectF(4.5, 9.5, 15, 13), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 228, 235));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Keys start at x 6.5, 10.5 and 14.5 and at y 11.5, 15.1 and 18.7, so the last key
            // ends at 17.5 across and 21.3 down, inside the case.
            p.drawRect(QRectF(6.5 + column * 4, 11.5 + row * 3.6, 3, 2.6));
        }
    }
}

void DrawArrow(QPainter& p, bool up, const QColor& colour) {
    p.setPen(QPen(colour.darker(150), 1.0));
    p.setBrush(colour);
    // The up arrow's tip is at y 0.5 and the down arrow's at 9.5, just at the case's top edge.
    QPolygonF arrow =
        up ? QPolygonF{QPointF(12, 0.5), QPointF(18.5, 6.5), QPointF(14.5, 6.5), QPointF(14.5, 9),
                       QPointF(9.5, 9),  QPointF(9.5, 6.5),  QPointF(5.5, 6.5)}
           : QPolygonF{QPointF(12, 9.5),  QPointF(18.5, 3.5), QPointF(14.5, 3.5), QPointF(14.5, 0.5),
                       QPointF(9.5, 0.5), QPointF(9.5, 3.5),  QPointF(5.5, 3.5)};
    p.drawPolygon(arrow);
}

void DrawCross(QPainter& p) {
    p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 1.5), QPointF(16, 8.5));
    p.drawLine(QPointF(16, 1.5), QPointF(8, 8.5));
}

void DrawInformation(QPainter& p) {
    p.setPen(QPen(QColor(20, 70, 150), 1.2));
    p.setBrush(QColor(50, 120, 210));
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(10.5, 5.5, 3, 3));
    p.drawRoundedRect(QRectF(10.5, 10, 3, 8.5), 1, 1);
}

QPixmap Draw(int commandId, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 48 the factor is 2, so grid point 12 lands on pixel 24; an id with no case gives a
    // fully transparent pixmap.
    p.scale(static_cast<double>(size) / GridSize, static_cast<double>(size) / GridSize);
    switch (commandId) {
    case command::New:
        DrawPage(p);
        DrawStar(p, QPointF(17, 17));
        break;
    case command::Open:
        DrawFolder(p);
        break;
    case command::Save:
        DrawDisk(p);
        break;
    case command::Upload:
        DrawKeypad(p);
        DrawArrow(p, true, QColor(40, 170, 70));
        break;
    case command::Download:
        DrawKeypad(p);
        DrawArrow(p, false, QColor(40, 120, 220));
        break;
    case command::Erase:
        DrawKeypad(p);
        DrawCross(p);
        break;
    case command::DeviceInfo:
        DrawInformation(p);
        break;
    default:
        break;
    }
    return pixmap;
}

QIcon DrawnIcon(int id) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        icon.addPixmap(Draw(id, size));
    }
    return icon;
}

} // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    // Every PNG in the resource directory goes in, each at its own size; with none, the icon stays
    // null.
    QDirIterator images(QStringLiteral(":/application-icon"), {QStringLiteral("*.png")});
    while (images.hasNext()) {
        icon.addFile(images.next());
    }
    return icon;
}

QIcon CommandIcon(int commandId) {
    // Ids from New to DeviceInfo are drawn; an id in that range without a case in Draw gets
    // transparent pixmaps rather than a null icon.
    if (commandId < command::New || commandId > command::DeviceInfo) {
        return QIcon();
    }
    return DrawnIcon(commandId);
}

} // namespace r27
