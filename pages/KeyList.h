#pragma once

#include "model/KeySearch.h"
#include "model/KeyUsageTable.h"

#include <QComboBox>

#include <cstddef>
#include <optional>

#include "model/TextLanguage.h"

class QStandardItemModel;

namespace r27 {

// How the key lists and the search's matches show a row of a key table: its key name, which is the same in
// every language, or for the row that chooses no key, that choice in `language`.
QString KeyRowText(KeyTableView table, std::size_t row, TextLanguage language);

// The key list of the key dialogs: the rows of a key table, "None" first and then grouped under headings
// that cannot be chosen (GroupKeyRows); each row shows as KeyRowText. An entry's position in the list is
// therefore not its row in the table; the dialogs choose and read rows, which is what their codes are made
// of.
class KeyList : public QComboBox {
    Q_OBJECT

public:
    // A drop-down list at a place in dialog units of `dialog`, registered under `id`.
    KeyList(QWidget* dialog, int id, int x, int y, int width, KeyTableView table);

    // The table row of the current entry; "None" when the entry is no row.
    std::size_t SelectedRow() const;
    void SelectRow(std::size_t row);
    // The list position of a table row, or -1.
    int PositionOf(std::size_t row) const;
    // The table row at a list position; nothing for a heading or a position outside the list.
    std::optional<std::size_t> RowAt(int position) const;

    KeyTableView Table() const { return table_; }

    // Names the headings in the language `tag`.
    void ApplyLanguage(const QString& tag);

private:
    KeyTableView table_;
    QStandardItemModel* model_;
};

// The text id of a group's heading.
int KeyGroupTextId(KeyGroup group);

} // namespace r27
