#include "pages/CHexEdit.h"

#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QValidator>

#include <climits>

namespace r27 {
namespace {

constexpr char16_t CopyChar = 3;
constexpr char16_t BackspaceChar = 8;
constexpr char16_t PasteChar = 22;
constexpr char16_t CutChar = 24;

// The characters a key press types, in the form the filter is written for: the copy, paste and cut
// shortcuts count as the control characters 3, 22 and 24, and Backspace as 8. Keys and shortcuts that type
// nothing (Delete, arrows, Home, End, Enter, Escape, Tab, undo, redo, select all) give none and are left to
// the field: none of them can bring in a character.
QString TypedCharacters(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy)) {
        return QString(QChar(CopyChar));
    }
    if (event.matches(QKeySequence::Paste)) {
        return QString(QChar(PasteChar));
    }
    if (event.matches(QKeySequence::Cut)) {
        return QString(QChar(CutChar));
    }
    if (event.key() == Qt::Key_Backspace) {
        return QString(QChar(BackspaceChar));
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.front().isPrint()) {
        return text;
    }
    return {};
}

// The undo and redo keys belong to the field only while it holds typing of its own that is not yet a
// finished edit; otherwise they take back or redo the editor's last change.
bool IsUndoOrRedo(const QKeyEvent& event) {
    return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

bool IsBlank(QChar ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

// Every change of the text, whichever way it comes, is held to CanHold; a change that fails it is undone
// by the line edit before anyone sees it.
class HexEditValidator : public QValidator {
public:
    explicit HexEditValidator(CHexEdit* edit) : QValidator(edit), edit(edit) {}

    State validate(QString& input, int& /*position*/) const override {
        return edit->CanHold(input) ? Acceptable : Invalid;
    }

private:
    const CHexEdit* edit;
};

} // namespace

int DecimalValueAtStart(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr long long Limit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value >= Limit) {
            value = Limit;
            break;
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return value >= Limit ? INT_MAX : static_cast<int>(value);
}

CHexEdit::CHexEdit(QWidget* parent) : QLineEdit(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, backColor);
    colours.setColor(QPalette::Text, textColor);
    setPalette(colours);
    setValidator(new HexEditValidator(this));
    connect(this, &QLineEdit::editingFinished, this, &CHexEdit::FinishEditing);
    // A drop on a field that is not being typed in is a whole edit at once.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (window()->focusWidget() != this) {
            FinishEditing();
        }
    });
}

void CHexEdit::FinishEditing() {
    if (isModified()) {
        setModified(false);
        Q_EMIT EditFinished();
    }
}

bool CHexEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && !isModified() &&
        IsUndoOrRedo(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void CHexEdit::SetAllowedChars(const QString& chars) {
    allowedChars = chars;
}

int CHexEdit::GetValue() const {
    return DecimalValueAtStart(text());
}

bool CHexEdit::CanHold(QStringView candidate) const {
    if (filterEnabled != 1) {
        return true;
    }
    if (candidate.size() > maxLength) {
        return false;
    }
    for (QChar ch : candidate) {
        if (!allowedChars.contains(ch)) {
            return false;
        }
    }
    return !maxValue || DecimalValueAtStart(candidate) <= *maxValue;
}

bool CHexEdit::PassesTypingFilter(char16_t ch) const {
    const int selectionBegin = hasSelectedText() ? selectionStart() : cursorPosition();
    if (text().size() >= maxLength && ch != BackspaceChar && selectionBegin != 0) {
        return false;
    }
    if (allowedChars.isEmpty()) {
        return false;
    }
    // No other character passes unasked: "à" (224), say, would sit in a custom byte field and save as 00.
    if (ch == CopyChar || ch == BackspaceChar || ch == PasteChar || ch == CutChar) {
        return true;
    }
    return allowedChars.contains(QChar(ch));
}

void CHexEdit::keyPressEvent(QKeyEvent* event) {
    // With nothing of its own to take back, the field leaves its older typing alone.
    if (!isModified() && IsUndoOrRedo(*event)) {
        event->ignore();
        return;
    }
    if (filterEnabled == 1) {
        const QString typed = TypedCharacters(*event);
        for (QChar ch : typed) {
            if (!PassesTypingFilter(ch.unicode())) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

QMenu* CHexEdit::CreateContextMenu() {
    auto* menu = new QMenu(this);
    const QString tag = LanguageTagFor(this);
    const bool editable = !isReadOnly();
    const auto add = [&](int textId, auto command, bool enabled) {
        QAction* action = menu->addAction(LoadLangString(static_cast<std::uint16_t>(textId), tag));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    add(text::EditUndo, &QLineEdit::undo, editable && isUndoAvailable());
    menu->addSeparator();
    add(text::EditCut, &QLineEdit::cut, editable && hasSelectedText());
    add(text::EditCopy, &QLineEdit::copy, hasSelectedText());
    add(text::EditPaste, &QLineEdit::paste, editable && !QGuiApplication::clipboard()->text().isEmpty());
    add(text::EditDelete, &QLineEdit::del, editable && hasSelectedText());
    menu->addSeparator();
    add(text::EditSelectAll, &QLineEdit::selectAll, !text().isEmpty() && selectedText() != text());
    return menu;
}

void CHexEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool CHexEdit::AcceptsDrop(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (data == nullptr || !data->hasText()) {
        return false;
    }
    QString result = text();
    result.insert(cursorPositionAt(event.position().toPoint()), data->text());
    return CanHold(result);
}

// The line edit decides on entering by the place where the drag enters, and a drag refused there would
// never reach a place where it fits; so entering only asks for text, and each move decides.
void CHexEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (filterEnabled == 1 && !isReadOnly() && event->mimeData() != nullptr && event->mimeData()->hasText()) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void CHexEdit::dragMoveEvent(QDragMoveEvent* event) {
    QLineEdit::dragMoveEvent(event);
    if (filterEnabled == 1 && !AcceptsDrop(*event)) {
        event->ignore();
    }
}

void CHexEdit::dropEvent(QDropEvent* event) {
    if (filterEnabled == 1 && !AcceptsDrop(*event)) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

} // namespace r27
