#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QFont;

namespace r27 {

// Pages and dialogs are laid out in dialog units, as their templates give them. One dialog unit is a
// quarter of the dialog font's average character width across, and an eighth of its line height down.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);
QSize DialogUnitsToPixels(const QFont& font, int width, int height);
// Places `control` at a rectangle given in dialog units of its parent's font.
void PlaceInDialogUnits(QWidget* control, int x, int y, int width, int height);

// How a control of a page or dialog laid out in dialog units follows its window when the window is larger
// (or smaller) than its template: the shares of the extra width that move it right and that widen it, and
// of the extra height that move it down and that make it taller. No growth keeps it where the template put
// it; at the template's size every control is where the template put it.
struct Growth {
    double moveX = 0;
    double growX = 0;
    double moveY = 0;
    double growY = 0;
};
inline constexpr Growth StretchX{.growX = 1};
inline constexpr Growth MoveRight{.moveX = 1};
inline constexpr Growth MoveDown{.moveY = 1};
inline constexpr Growth StretchXMoveDown{.growX = 1, .moveY = 1};
inline constexpr Growth MoveRightAndDown{.moveX = 1, .moveY = 1};
void SetGrowth(QWidget* control, Growth growth);
// The growth that scales `place` with the region that holds it: a control of a grid that fills the
// region keeps its share of the region's width and height, so that the grid grows (or shrinks) as a
// whole. Both are rectangles of the template, in any one unit.
Growth ScaleWithin(const QRect& place, const QRect& region);
// Follows a resize of `window` (call it from its resizeEvent): each direct child with a growth moves and
// grows from where it stood at the size the window was last laid out for (the template's, at first) to
// where `size` puts it. The shares of a size are rounded from the template's, so that no rounding adds
// up over many resizes.
void GrowChildren(QWidget* window, QSize templateSize, QSize size);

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

// A text with its mnemonic marker taken out ("&Datei" is "Datei", "A && B" is "A & B"), for a place
// that shows it as it stands: a tooltip, a message's caption, an accessible name.
QString WithoutMnemonic(const QString& text);

// The letter a text marks as its mnemonic ("&Datei" marks d), in lower case; none when it marks none.
QChar MnemonicOf(const QString& text);
// Gives the buttons that mark no mnemonic one: a letter of their text that no other of them marks, the
// first letter of a word where one is free. Buttons that mark one keep it.
void GiveMnemonics(const QList<QAbstractButton*>& buttons);

// Sets the visible text of a button, label, group box, line edit or window title.
void SetControlText(QWidget* control, const QString& text);
QString ControlText(const QWidget* control);

} // namespace r27
