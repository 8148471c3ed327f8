#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace r27 {

// Controls of the pages and dialogs, built at their places in dialog units and registered under their
// control ids.

// A drop-down list without sorting, entries in the order they are added.
QComboBox* MakeDropDownList(QWidget* dialog, int id, int x, int y, int width);
QLabel* MakeLabel(QWidget* dialog, int id, const QString& text, int x, int y, int width);
// A 50 x 14 push button that never acts as the dialog's default button.
QPushButton* MakeButton(QWidget* dialog, int id, const QString& text, int x, int y);

} // namespace r27
