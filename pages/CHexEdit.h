#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

class QMenu;

namespace r27 {

// The number field of the mouse options and custom pages: a one-line edit whose typing filter lets only
// the allowed characters in, drawn black on white. Whatever way text arrives (typing, the paste shortcut,
// the context menu, drag and drop, an input method), the field never holds more than maxLength
// characters, a character outside allowedChars, or a number above maxValue, so what it shows is what is
// saved. A finished edit (Enter, leaving the field, or a change made while the field is not being typed in,
// such as a drop) is reported once by EditFinished, so that a page can treat it as one change.
class CHexEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHexEdit(QWidget* parent = nullptr);

    // From now on only these characters (and the copy, cut, paste and Backspace keys) pass the filter.
    void SetAllowedChars(const QString& chars);
    // The decimal number at the start of the text (after blanks and a sign); an empty or non-numeric text
    // gives 0. A number beyond the range of int gives the nearest end of that range.
    int GetValue() const;
    // Whether the filter lets the field hold `text`; anything goes while filtering is off.
    bool CanHold(QStringView text) const;
    // The context menu in the editor's current language (the line edit's own menu speaks only English):
    // undo, cut, copy, paste, delete and select all, each enabled when it applies. Owned by the field.
    QMenu* CreateContextMenu();
    // Ends the edit in progress, if the user changed the text since the last finished edit.
    void FinishEditing();

    // The pages set these directly after SetAllowedChars.
    QString allowedChars;
    std::uint8_t filterEnabled = 0; // 1 = typed characters are filtered
    std::int16_t maxLength = 2;     // text length from which typing is refused
    std::optional<int> maxValue;    // the largest number the field may hold, for decimal fields
    const QColor backColor{0xFF, 0xFF, 0xFF};
    const QColor textColor{0, 0, 0};

Q_SIGNALS:
    void EditFinished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The keystroke rules for one typed character: what passes takes the field's usual path, where CanHold
    // still guards the result.
    bool PassesTypingFilter(char16_t ch) const;
    // Whether dropping the event's text where it would land leaves a text the field may hold.
    bool AcceptsDrop(const QDropEvent& event);
};

// The decimal number at the start of a text, as CHexEdit::GetValue reads it.
int DecimalValueAtStart(QStringView text);

} // namespace r27
