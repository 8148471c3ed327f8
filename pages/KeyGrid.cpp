#include "pages/KeyGrid.h"

#include "uibase/Controls.h"
#include "uibase/Readable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace r27 {

namespace {
// Dialog-unit places of the on-screen columns and rows of buttons, on a page of the template's size.
constexpr std::array<int, 5> ButtonX{4, 58, 112, 166, 220};
constexpr std::array<int, 6> ButtonY{4, 57, 108, 161, 212, 265};
constexpr int ButtonSize = 50;
constexpr int TemplateWidth = 274;
constexpr int TemplateHeight = 319;
// How far the keys shrink on a short window before the page scrolls: a caption of two lines still fits.
constexpr double SmallestHeightShare = 0.7;
} // namespace

bool IsGridKey(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

int GridNeighbour(int index, int count, int columnCount, int rows, int columns,
                  const std::function<bool(int)>& usable) {
    if (index < 0 || index >= count || columnCount <= 0 || (rows == 0 && columns == 0)) {
        return -1;
    }
    const int rowCount = (count + columnCount - 1) / columnCount;
    int row = index / columnCount;
    int column = index % columnCount;
    for (;;) {
        row += rows;
        column += columns;
        if (row < 0 || row >= rowCount || column < 0 || column >= columnCount) {
            return -1;
        }
        const int next = row * columnCount + column;
        if (next < count && usable(next)) {
            return next;
        }
        if (next >= count && columns != 0) {
            // Beside the last button of a short last row lies nothing to pass over to.
            return -1;
        }
    }
}

namespace {

// A padlock, drawn rather than taken from a font, which may not have the symbol.
void DrawLock(QPainter& painter, const QRectF& box, const QColor& color) {
    const qreal bodyHeight = box.height() * 0.55;
    const QRectF body(box.left(), box.bottom() - bodyHeight, box.width(), bodyHeight);
    const qreal shackleWidth = box.width() * 0.6;
    const QRectF shackle(box.center().x() - shackleWidth / 2, box.top(), shackleWidth,
                         (box.height() - bodyHeight) * 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, std::max(1.0, box.width() / 6)));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(shackle, 0, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(body, 1, 1);
    painter.restore();
}
} // namespace

KeyButton::KeyButton(QWidget* parent, int keyNumber) : QPushButton(parent), keyNumber_(keyNumber) {}

bool KeyButton::event(QEvent* event) {
    // A disabled button swallows its context menu request; a locked key's menu still has Copy.
    if (event->type() == QEvent::ContextMenu && !isEnabled()) {
        event->ignore();
        return false;
    }
    return QPushButton::event(event);
}

void KeyButton::SetCaption(const QString& caption) {
    setText(caption);
    setShortcut(QKeySequence());
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
    if (keyNumber_ >= 0 && IsGridKey(*event)) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void KeyButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (keyNumber_ < 0) {
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                             QPalette::ButtonText);
        return;
    }

    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.8);
    const int corner = QFontMetrics(small).height();
    painter.save();
    painter.setFont(small);
    // Quieter than the caption, but readable: the number is how a key is named in messages and the sheet.
    painter.setPen(ReadableOn(palette().color(QPalette::Active, QPalette::PlaceholderText),
                              palette().color(QPalette::Active, QPalette::Button),
                              palette().color(QPalette::Active, QPalette::ButtonText)));
    painter.drawText(area.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(keyNumber_));
    painter.restore();

    // A locked key is read like any other, so its caption keeps the colour of an enabled one; the lock
    // says why it cannot be clicked.
    if (!isEnabled()) {
        const qreal lockWidth = corner * 0.8;
        DrawLock(painter, QRectF(area.right() - lockWidth, area.top(), lockWidth, corner),
                 palette().color(QPalette::Active, QPalette::ButtonText));
    }
    QPalette readable = palette();
    readable.setCurrentColorGroup(QPalette::Active);
    painter.drawItemText(area.adjusted(0, corner / 2, 0, 0), Qt::AlignCenter | Qt::TextWordWrap, readable,
                         /*enabled=*/true, text(), QPalette::ButtonText);

    if (hasFocus()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 3, 3);
        painter.restore();
    }
}

KeyGrid::KeyGrid(QWidget* parent) : QWidget(parent) {
    const QSize full = DialogUnitsToPixels(font(), TemplateWidth, TemplateHeight);
    setMinimumSize(full.width(), int(full.height() * SmallestHeightShare));
    const QRect page(0, 0, TemplateWidth, TemplateHeight);
    for (int i = 0; i < KeyCount; ++i) {
        auto* button = new KeyButton(this, i);
        const int id = FirstKeyButtonId + i;
        SetControlId(button, id);
        const QRect place(ButtonX[std::size_t(i % 5)], ButtonY[std::size_t(i / 5)], ButtonSize, ButtonSize);
        PlaceInDialogUnits(button, place.x(), place.y(), place.width(), place.height());
        SetGrowth(button, ScaleWithin(place, page));
        connect(button, &QPushButton::clicked, this, [this, id] { Q_EMIT commandIssued(id); });
        buttons_[std::size_t(i)] = button;
    }
}

int KeyGrid::KeyIndexOf(const QWidget* widget) const {
    const auto found = std::find(buttons_.begin(), buttons_.end(), widget);
    return found == buttons_.end() ? -1 : int(found - buttons_.begin());
}

int KeyGrid::NeighbourOf(int keyIndex, int rows, int columns) const {
    return GridNeighbour(keyIndex, KeyCount, Columns, rows, columns,
                         [this](int key) { return Button(key)->isEnabled(); });
}

QSize KeyGrid::sizeHint() const {
    return DialogUnitsToPixels(font(), TemplateWidth, TemplateHeight);
}

void KeyGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    GrowChildren(this, DialogUnitsToPixels(font(), TemplateWidth, TemplateHeight), event->size());
}

void KeyGrid::keyPressEvent(QKeyEvent* event) {
    // The key the grid's focus is on, which the key event came from, whether or not the window is active.
    const int from = KeyIndexOf(focusWidget());
    if (from < 0 || !IsGridKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        to = NeighbourOf(from, 0, -1);
        break;
    case Qt::Key_Right:
        to = NeighbourOf(from, 0, 1);
        break;
    case Qt::Key_Up:
        to = NeighbourOf(from, -1, 0);
        break;
    case Qt::Key_Down:
        to = NeighbourOf(from, 1, 0);
        break;
    default:
        // Return and Enter: what a click does.
        if (!event->isAutoRepeat()) {
            Button(from)->click();
        }
        return;
    }
    if (to >= 0) {
        Button(to)->setFocus(Qt::TabFocusReason);
    }
}

void KeyGrid::contextMenuEvent(QContextMenuEvent* event) {
    int keyIndex = -1;
    QPoint globalPos = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        keyIndex = KeyIndexOf(QApplication::focusWidget());
        if (keyIndex >= 0) {
            const KeyButton* button = Button(keyIndex);
            globalPos = button->mapToGlobal(button->rect().center());
        }
    } else {
        keyIndex = KeyIndexOf(childAt(event->pos()));
    }
    if (keyIndex < 0) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT keyMenuRequested(keyIndex, globalPos);
}

} // namespace r27
