#include "pages/KeyGrid.h"

#include "uibase/Controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace r27 {

namespace {
// Dialog-unit places of the on-screen columns and rows of buttons.
constexpr std::array<int, 5> ButtonX{4, 58, 112, 166, 220};
constexpr std::array<int, 6> ButtonY{4, 57, 108, 161, 212, 265};
constexpr int ButtonSize = 50;
} // namespace

KeyButton::KeyButton(QWidget* parent) : QPushButton(parent) {}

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

void KeyButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

KeyGrid::KeyGrid(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < KeyCount; ++i) {
        auto* button = new KeyButton(this);
        const int id = FirstKeyButtonId + i;
        SetControlId(button, id);
        PlaceInDialogUnits(button, ButtonX[std::size_t(i % 5)], ButtonY[std::size_t(i / 5)], ButtonSize,
                           ButtonSize);
        connect(button, &QPushButton::clicked, this, [this, id] { Q_EMIT commandIssued(id); });
        buttons_[std::size_t(i)] = button;
    }
}

int KeyGrid::KeyIndexOf(const QWidget* widget) const {
    const auto found = std::find(buttons_.begin(), buttons_.end(), widget);
    return found == buttons_.end() ? -1 : int(found - buttons_.begin());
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
