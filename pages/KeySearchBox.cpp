/*
 * Puts a search field and a list of matches into a key dialog. Typing refills the list through
 * ShowMatches, with key table rows first and, once SearchMacrosToo was called, macros after them.
 * Each match item keeps its row or macro number in a role of its own, and TakeMatch reads it to
 * emit rowChosen or macroChosen after ending the search. The event filter on the field turns
 * Return, Escape and the arrow and page keys into taking a match, ending the search and moving the
 * highlight, and a loss of focus empties the field.
 */
#include "pages/KeySearchBox.h"

#include "model/KeySearch.h"
#include "pages/DialogParts.h"
#include "pages/KeyList.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <vector>

namespace r27 {

namespace {
constexpr int RowRole = Qt::UserRole + 1;
constexpr int MacroRole = Qt::UserRole + 2;
constexpr int FieldHeight = 13;
constexpr int MatchesGap = 1;
} // namespace

KeySearchBox::KeySearchBox(QWidget* dialog, KeyTableView table, QWidget* home, int x, int y, int labelWidth,
                           int fieldWidth, int matchesBottom)
    : QObject(dialog), field(new QLineEdit(dialog)), matches(new QListWidget(dialog)), table_(table),
      home_(home), label_(MakeLabel(dialog, LabelId, QStringLiteral("Search"), x, y + 2, labelWidth)) {
    const int fieldX = x + labelWidth + 2;
    SetControlId(field, FieldId);
    PlaceInDialogUnits(field, fieldX, y, fieldWidth, FieldHeight);
    SetGrowth(field, StretchX);
    field->setClearButtonEnabled(false);
    field->installEventFilter(this);
    label_->setBuddy(field);

    // The matches never take the focus, so that typing goes on in the field while they show.
    SetControlId(matches, MatchListId);
    const int matchesY = y + FieldHeight + MatchesGap;
    PlaceInDialogUnits(matches, fieldX, matchesY, fieldWidth, matchesBottom - matchesY);
    SetGrowth(matches, Growth{.growX = 1, .growY = 1});
    matches->setFocusPolicy(Qt::NoFocus);
    matches->setSelectionMode(QAbstractItemView::SingleSelection);
    matches->hide();

    connect(field, &QLineEdit::textChanged, this, &KeySearchBox::ShowMatches);
    // A click takes the clicked match at once, just as Return takes the highlighted one.
    connect(matches, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        matches->setCurrentItem(item);
        TakeMatch();
    });
}

void KeySearchBox::SearchMacrosToo(const std::array<MacroRecord, MacroCount>* macros,
                                   std::function<QString(std::size_t)> entryText) {
    // The box keeps only the pointer, so the array must outlive it. Without entryText, a match
    // shows the macro's number.
    macros_ = macros;
    macroText_ = std::move(entryText);
}

void KeySearchBox::ApplyLanguage(const QString& tag) {
    SetLangItemText(label_->window(), LabelId, tag);
    field->setAccessibleName(WithoutMnemonic(label_->text()));
    field->setPlaceholderText(LoadLangString(text::KeySearchHint, tag));
    noMatchText_ = LoadLangString(text::KeySearchNoMatch, tag);
    // Used for the None row's text in later matches; a list already shown keeps its texts.
    language_ = TextLanguageOf(tag);
}

bool KeySearchBox::HasMatch() const {
    const QListWidgetItem* item = matches->currentItem();
    return matches->isVisible() && item != nullptr &&
           (item->data(RowRole).isValid() || item->data(MacroRole).isValid());
}

void KeySearchBox::ShowMatches(const QString& query) {
    matches->clear();
    // A query of only spaces counts as empty and hides the list.
    if (query.trimmed().isEmpty()) {
        matches->hide();
        return;
    }
    const std::vector<std::size_t> rows = SearchKeys(table_, query.toStdString());
    for (const std::size_t row : rows) {
        auto* item = new QListWidgetItem(KeyRowText(table_, row, language_));
        item->setData(RowRole, qulonglong(row));
        matches->addItem(item);
    }
    if (macros_ != nullptr) {
        for (const std::size_t macro : SearchMacros(*macros_, query.toStdString())) {
            auto* item = new QListWidgetItem(macroText_ ? macroText_(macro) : QString::number(macro));
            item->setData(MacroRole, qulonglong(macro));
            matches->addItem(item);
        }
    }
    if (matches->count() == 0) {
        auto* none = new QListWidgetItem(noMatchText_);
        // The notice can't be selected and is never made current, so HasMatch stays false and
        // Return takes nothing.
        none->setFlags(Qt::NoItemFlags);
        matches->addItem(none);
    } else {
        matches->setCurrentRow(0);
    }
    // Raised so the list draws over the controls placed below the field.
    matches->raise();
    matches->show();
}

void KeySearchBox::MoveHighlight(int by) {
    if (!HasMatch()) {
        return;
    }
    // HasMatch makes the count at least 1, so the clamp has a valid range. With 5 matches, a
    // current row of 3 and a step of 4, the highlight stops at row 4.
    const int row = std::clamp(matches->currentRow() + by, 0, matches->count() - 1);
    matches->setCurrentRow(row);
    matches->scrollToItem(matches->currentItem());
}

bool KeySearchBox::TakeMatch() {
    if (!HasMatch()) {
        return false;
    }
    // Both values are read before EndSearch, because its clearing of the field refills the list
    // through ShowMatches and so deletes the current item.
    const QVariant row = matches->currentItem()->data(RowRole);
    const QVariant macro = matches->currentItem()->data(MacroRole);
    EndSearch();
    if (row.isValid()) {
        Q_EMIT rowChosen(std::size_t(row.toULongLong()));
    } else {
        Q_EMIT macroChosen(std::size_t(macro.toULongLong()));
    }
    return true;
}

void KeySearchBox::EndSearch() {
    // The window's focus widget rather than hasFocus(): the field may have the focus of a window that is
    // not active at the moment.
    const bool hadFocus = field->window()->focusWidget() == field;
    // Clearing fires textChanged, so ShowMatches empties the list as well.
    field->clear();
    matches->hide();
    // The focus moves only when the field held it, so a search ended while the user works
    // elsewhere takes no focus away.
    if (hadFocus && home_ != nullptr) {
        home_->setFocus(Qt::OtherFocusReason);
    }
}

void KeySearchBox::Focus() {
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

bool KeySearchBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The number of rows that fit in the list, less one, and never less than 1. For example, a
        // 120 pixel list with 16 pixel rows pages by 6.
        const int page = std::max(1, matches->height() / std::max(1, matches->sizeHintForRow(0)) - 1);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            TakeMatch();
            // Handled keys return true, so neither the field nor the dialog sees them.
            return true;
        case Qt::Key_Escape:
            EndSearch();
            return true;
        case Qt::Key_Down:
            MoveHighlight(1);
            return true;
        case Qt::Key_Up:
            MoveHighlight(-1);
            return true;
        case Qt::Key_PageDown:
            MoveHighlight(page);
            return true;
        case Qt::Key_PageUp:
            MoveHighlight(-page);
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<const QFocusEvent*>(event)->reason();
        // Leaving for another window or a popup keeps the search. Any other loss of focus empties
        // the field and hides the list without moving the focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            field->clear();
            matches->hide();
        }
    }
    return false;
}

} // namespace r27
