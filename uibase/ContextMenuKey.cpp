/*
 * Installs itself as an event filter on the whole application for its lifetime. Shift+F10 key
 * presses become keyboard context-menu events sent to the focused widget, or to the receiving
 * widget when nothing has focus. The key press is then consumed.
 */
#include "uibase/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace r27 {

ContextMenuKey::ContextMenuKey(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

ContextMenuKey::~ContextMenuKey() {
    qApp->removeEventFilter(this);
}

bool ContextMenuKey::IsContextMenuKey(const QKeyEvent& event) {
    // The keypad flag is masked out, so only Shift plus F10 matches; Ctrl+Shift+F10 does not.
    return event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

bool ContextMenuKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !IsContextMenuKey(*static_cast<const QKeyEvent*>(event))) {
        return false;
    }
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (receiver == nullptr) {
        return false;
    }
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : receiver;
    // Where a keyboard request points: the text cursor of a field, else the control's middle.
    const QRect cursor = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Fields without a text cursor return an invalid rectangle, and a cursor outside the widget's
    // rectangle is not used either.
    const QPoint at = cursor.isValid() && target->rect().contains(cursor.center()) ? cursor.center()
                                                                                   : target->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at),
                              static_cast<const QKeyEvent*>(event)->modifiers());
    QApplication::sendEvent(target, &request);
    // Returning true consumes the key press, so no widget receives Shift+F10 itself.
    return true;
}

} // namespace r27
