#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QFont;

namespace r27 {

// Pages and dialogs are laid out in dialog units, as their templates give them. One dialog unit is a
// quarter of the dialog font's average character width across, and an eighth of its line height down.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);
QSize DialogUnitsToPixels(const QFont& font, int width, int height);
// Places `control` at a rectangle given in dialog units of its parent's font.
void PlaceInDialogUnits(QWidget* control, int x, int y, int width, int height);

// Every control of a page or dialog is registered under its numeric control id, so that one lookup serves
// the relabelling by string id and the tests.
inline constexpr const char* ControlIdProperty = "r27ControlId";
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control); // -1 when the widget has no id
// The first descendant of `window` registered under `id`, or null.
QWidget* FindControl(const QWidget* window, int id);
template <typename T>
T* FindControlAs(const QWidget* window, int id) {
    return qobject_cast<T*>(FindControl(window, id));
}

// Sets the visible text of a button, label, group box, line edit or window title.
void SetControlText(QWidget* control, const QString& text);
QString ControlText(const QWidget* control);

} // namespace r27
