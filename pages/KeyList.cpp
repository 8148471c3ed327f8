/*
 * Builds a combo box whose model lists a key table's rows in groups, each group but NoKey under a
 * bold heading that cannot be chosen, and maps between list positions and table rows through a row
 * number stored on each entry. Headings carry their group instead of a row, so RowAt tells them
 * apart and SelectedRow, PositionOf and SelectRow skip them. ApplyLanguage renames the headings
 * and the None entry, and the key names stay as built.
 */
#include "pages/KeyList.h"

#include "pages/DialogParts.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QStandardItemModel>

namespace r27 {

namespace {
constexpr int RowRole = Qt::UserRole + 1;
constexpr int GroupRole = Qt::UserRole + 2;
} // namespace

QString KeyRowText(KeyTableView table, std::size_t row, TextLanguage language) {
    return row == NoneRow ? FromModelText(NoneEntryText(language)) : FromModelText(table[row].description);
}

int KeyGroupTextId(KeyGroup group) {
    // Heading text ids run in group order from Letters: a group two places after Letters takes
    // FirstKeyGroupHeading + 2.
    return text::FirstKeyGroupHeading + int(group) - int(KeyGroup::Letters);
}

KeyList::KeyList(QWidget* dialog, int id, int x, int y, int width, KeyTableView table)
    : QComboBox(dialog), table_(table), model_(new QStandardItemModel(this)) {
    SetUpDropDownList(this, id, x, y, width);
    for (const KeyListGroup& group : GroupKeyRows(table)) {
        if (group.group != KeyGroup::NoKey) {
            auto* heading = new QStandardItem();
            heading->setFlags(Qt::NoItemFlags);
            heading->setData(int(group.group), GroupRole);
            QFont bold = font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setForeground(palette().brush(QPalette::Active, QPalette::Text));
            heading->setBackground(palette().brush(QPalette::Active, QPalette::Midlight));
            model_->appendRow(heading);
        }
        for (const std::size_t row : group.rows) {
            // Built with the German texts. Only the None entry's text depends on the language, and
            // ApplyLanguage replaces it.
            auto* entry = new QStandardItem(KeyRowText(table, row, TextLanguage::German));
            entry->setData(qulonglong(row), RowRole);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            model_->appendRow(entry);
        }
    }
    setModel(model_);
    ApplyLanguage(QString());
}

std::optional<std::size_t> KeyList::RowAt(int position) const {
    if (position < 0 || position >= model_->rowCount()) {
        return std::nullopt;
    }
    const QVariant row = model_->item(position)->data(RowRole);
    if (!row.isValid()) {
        return std::nullopt;
    }
    return std::size_t(row.toULongLong());
}

std::size_t KeyList::SelectedRow() const {
    // A heading, or the index -1 of a list with no current entry, gives NoneRow.
    return RowAt(currentIndex()).value_or(NoneRow);
}

int KeyList::PositionOf(std::size_t row) const {
    for (int position = 0; position < model_->rowCount(); ++position) {
        if (RowAt(position) == row) {
            return position;
        }
    }
    return -1;
}

void KeyList::SelectRow(std::size_t row) {
    const int position = PositionOf(row);
    // A row not in the list selects the None entry. If that is missing too, the index -1 clears
    // the selection.
    setCurrentIndex(position >= 0 ? position : PositionOf(NoneRow));
}

void KeyList::ApplyLanguage(const QString& tag) {
    for (int position = 0; position < model_->rowCount(); ++position) {
        QStandardItem* item = model_->item(position);
        const QVariant group = item->data(GroupRole);
        if (group.isValid()) {
            item->setText(LoadLangString(std::uint16_t(KeyGroupTextId(KeyGroup(group.toInt()))), tag));
        } else if (const std::optional<std::size_t> row = RowAt(position); row == NoneRow) {
            item->setText(KeyRowText(table_, *row, TextLanguageOf(tag)));
        }
    }
}

} // namespace r27
