#pragma once

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"
#include "model/TextLanguage.h"

#include <QObject>

#include <cstddef>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace r27 {

// The search of a key dialog: a field, and under it, while the field holds text, the keys that match
// (SearchKeys), best first, over the controls below. Enter takes the highlighted match (the first unless the
// arrow keys moved on), as does a click on a match; Escape empties the field. Either way the field is
// left and the focus goes back to `home`, where the dialog captures keys again; leaving the field in any
// other way (Tab, a click elsewhere) ends the search too. A dialog that offers macros has them searched
// as well: they follow the keys among the matches.
class KeySearchBox : public QObject {
    Q_OBJECT

public:
    enum ControlIds {
        LabelId = 3751,
        FieldId = 3752,
        MatchListId = 3757,
    };

    // Builds the label, the field and the list of matches at places in dialog units of `dialog`: the label
    // at (x, y), the field right of it, the matches under the field down to `matchesBottom`.
    KeySearchBox(QWidget* dialog, KeyTableView table, QWidget* home, int x, int y, int labelWidth,
                 int fieldWidth, int matchesBottom);

    QLineEdit* field;
    QListWidget* matches;

    // Whether the field holds text that matches a key.
    bool HasMatch() const;
    // Takes the highlighted match: reports it with rowChosen and ends the search. Returns whether there was
    // one.
    bool TakeMatch();
    // Empties the field and hides the matches; the focus goes to `home` if the field had it.
    void EndSearch();
    // Gives the field the focus, its text selected.
    void Focus();

    void ApplyLanguage(const QString& tag);

    // Searches the macros of `macros` too (SearchMacros), each match shown as `entryText` names the macro.
    void SearchMacrosToo(const std::array<MacroRecord, MacroCount>* macros,
                         std::function<QString(std::size_t)> entryText);

Q_SIGNALS:
    // The user took the key of this table row.
    void rowChosen(std::size_t row);
    // The user took this macro.
    void macroChosen(std::size_t macro);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMatches(const QString& query);
    void MoveHighlight(int by);

    KeyTableView table_;
    const std::array<MacroRecord, MacroCount>* macros_ = nullptr;
    std::function<QString(std::size_t)> macroText_;
    QWidget* home_;
    QLabel* label_;
    QString noMatchText_;
    TextLanguage language_ = TextLanguage::German;
};

} // namespace r27
