#pragma once

#include <QObject>

class QKeyEvent;

namespace r27 {

// Shift+F10 opens the context menu of the control with the focus, as the Menu key does: keyboards without
// a Menu key have no other way to it. The platform turns the Menu key into a context menu request itself;
// Shift+F10 it leaves alone, so this filter asks the focused control, or the first of its parents that has
// a menu, exactly as a keyboard request does. It works in every window of the application while it lives.
class ContextMenuKey : public QObject {
public:
    explicit ContextMenuKey(QObject* parent);
    ~ContextMenuKey() override;

    static bool IsContextMenuKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace r27
