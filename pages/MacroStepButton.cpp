#include "pages/MacroStepButton.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace r27 {

namespace {
// The smallest caption font, as a share of the button's font; below it a word is broken instead.
constexpr double SmallestCaptionScale = 0.55;
constexpr double NumberScale = 0.8;
constexpr int SelectionFrameWidth = 2;

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

QFont Scaled(QFont font, double scale) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    } else {
        font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    }
    return font;
}

bool FitsWhole(const QFont& font, const QRect& area, const QString& text) {
    const QRect needed = QFontMetrics(font).boundingRect(area, CaptionFlags, text);
    return needed.width() <= area.width() && needed.height() <= area.height();
}
} // namespace

MacroStepButton::MacroStepButton(int step, QWidget* parent) : KeyButton(parent), step_(step) {}

// The button stays a push button (a check box to assistive technology would promise a state that a click
// does not toggle); selection is drawn only, and follows the keyboard focus for those who do not see it.
void MacroStepButton::SetSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

QFont MacroStepButton::NumberFont() const {
    return Scaled(font(), NumberScale);
}

QRect MacroStepButton::ContentsArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // Clear of the selection frame, whichever style draws the button.
    const QRect inside = rect().adjusted(SelectionFrameWidth + 3, SelectionFrameWidth + 2,
                                         -SelectionFrameWidth - 3, -SelectionFrameWidth - 2);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).intersected(inside);
}

QRect MacroStepButton::CaptionArea() const {
    const QRect contents = ContentsArea();
    return contents.adjusted(0, QFontMetrics(NumberFont()).height(), 0, 0);
}

QFont MacroStepButton::CaptionFont() const {
    const QRect area = CaptionArea();
    for (double scale = 1.0; scale >= SmallestCaptionScale; scale -= 0.05) {
        const QFont candidate = Scaled(font(), scale);
        if (FitsWhole(candidate, area, text())) {
            return candidate;
        }
    }
    return Scaled(font(), SmallestCaptionScale);
}

void MacroStepButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    if (selected_) {
        option.state |= QStyle::State_On;
    }
    painter.drawControl(QStyle::CE_PushButton, option);

    painter.setFont(NumberFont());
    painter.drawItemText(ContentsArea(), Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                         QString::number(step_), QPalette::ButtonText);

    const QRect area = CaptionArea();
    const QFont captionFont = CaptionFont();
    painter.setFont(captionFont);
    // A word that is too wide even in the smallest font is broken rather than cut off.
    const int flags =
        FitsWhole(captionFont, area, text()) ? CaptionFlags : CaptionFlags | Qt::TextWrapAnywhere;
    painter.drawItemText(area, flags, palette(), isEnabled(), text(), QPalette::ButtonText);

    if (selected_) {
        QPen pen(palette().color(QPalette::Highlight), SelectionFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const int inset = SelectionFrameWidth / 2 + 1;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

void MacroStepButton::keyPressEvent(QKeyEvent* event) {
    if (IsGridKey(*event)) {
        event->ignore();
        return;
    }
    KeyButton::keyPressEvent(event);
}

void MacroStepButton::focusInEvent(QFocusEvent* event) {
    KeyButton::focusInEvent(event);
    // The focus that comes back when a dialog or menu closes is no choice of the user's.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason) {
        Q_EMIT FocusedByUser(step_);
    }
}

} // namespace r27
