#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace r27 {

// Controls of the pages and dialogs, built at their places in dialog units and registered under their
// control ids.

// A drop-down list without sorting, entries in the order they are added.
QComboBox* MakeDropDownList(QWidget* dialog, int id, int x, int y, int width);
// Makes `list`, a child of its dialog, such a drop-down list.
void SetUpDropDownList(QComboBox* list, int id, int x, int y, int width);
QLabel* MakeLabel(QWidget* dialog, int id, const QString& text, int x, int y, int width);
// A text of several lines that wraps within `width` and `height` instead of widening.
QLabel* MakeNote(QWidget* dialog, int id, const QString& text, int x, int y, int width, int height);
// A push button, 14 high and 50 wide unless told otherwise, that never acts as the dialog's default button.
QPushButton* MakeButton(QWidget* dialog, int id, const QString& text, int x, int y, int width = 50);

// A group box drawn behind the controls it frames; they stay children of `page`.
QGroupBox* MakeGroupBox(QWidget* page, int id, const QString& title, int x, int y, int width, int height);
// A check box, 10 high, that toggles itself when clicked.
QCheckBox* MakeCheckBox(QWidget* page, int id, const QString& text, int x, int y, int width);

// Names every control that a label of `window` stands for (its buddy) by that label's text, so that
// assistive technology reads the label with the control. Run after every relabel.
void NameAfterLabels(QWidget* window);

// Templates size labels and check boxes for the texts and the font they were drawn with; a longer text (in
// another language, or in a wider font) widens its control instead of being cut off. A control never
// becomes narrower than its template; a note wraps instead. Run after every relabel.
void WidenToFitText(QWidget* window);

} // namespace r27
