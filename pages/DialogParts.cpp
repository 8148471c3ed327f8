#include "pages/DialogParts.h"

#include "uibase/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace r27 {

namespace {
constexpr int ListHeight = 13;
constexpr int LabelHeight = 8;
constexpr int ButtonWidth = 50;
constexpr int ButtonHeight = 14;
constexpr int VisibleListEntries = 20;
} // namespace

QComboBox* MakeDropDownList(QWidget* dialog, int id, int x, int y, int width) {
    auto* list = new QComboBox(dialog);
    list->setEditable(false);
    list->setMaxVisibleItems(VisibleListEntries);
    // Some styles open the popup over the whole screen height and ignore the number of visible entries;
    // a list of 288 keys is easier to scroll in a popup of its own size.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    SetControlId(list, id);
    PlaceInDialogUnits(list, x, y, width, ListHeight);
    return list;
}

QLabel* MakeLabel(QWidget* dialog, int id, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, dialog);
    SetControlId(label, id);
    PlaceInDialogUnits(label, x, y, width, LabelHeight);
    return label;
}

QPushButton* MakeButton(QWidget* dialog, int id, const QString& text, int x, int y) {
    auto* button = new QPushButton(text, dialog);
    button->setAutoDefault(false);
    button->setDefault(false);
    SetControlId(button, id);
    PlaceInDialogUnits(button, x, y, ButtonWidth, ButtonHeight);
    return button;
}

} // namespace r27
