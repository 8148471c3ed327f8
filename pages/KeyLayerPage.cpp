/*
 * Shows one layer's 30 keys in a KeyGrid and edits them through the attached EditorDocument. Each
 * redraw reads every key's code and lock state from the document and sets its caption, accessible
 * name, enabled state and tooltip. A click reaches OnCommand, which either finishes a pending swap
 * or opens the key selection dialog; the context menu offers clear, copy, paste and swap. A
 * pending swap lives in swapSource_ together with an application-wide event filter, which
 * BeginSwap installs and CancelSwap removes.
 */
#include "pages/KeyLayerPage.h"

#include "model/DebugOutput.h"
#include "model/FnLayers.h"
#include "model/KeyPositions.h"
#include "pages/CDialogKeySelect.h"
#include "pages/KeyClipboard.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace r27 {

namespace {
constexpr int PageWidth = 274;
constexpr int PageHeight = 319;
} // namespace

// simplified() turns the caption's line breaks and runs of blanks into single blanks, for
// tooltips, accessible names and the clipboard's text.
QString OneLineCaption(KeyAssignmentCode code) {
    return QString::fromStdString(FormatKeyCaption(code)).simplified();
}

KeyLayerPage::KeyTexts KeyLayerPage::LoadKeyTexts(const QString& tag) {
    return {LoadLangString(text::KeyAccessibleName, tag), LoadLangString(text::KeyNotAssigned, tag),
            LoadLangString(text::KeyLockedBy, tag)};
}

KeyLayerPage::KeyLayerPage(LayerIndex layer, bool traceRedraw, QWidget* parent)
    : QWidget(parent), layer_(layer), traceRedraw_(traceRedraw), grid_(new KeyGrid(this)),
      texts_(LoadKeyTexts(QString())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    connect(grid_, &KeyGrid::commandIssued, this, [this](int id) { OnCommand(id); });
    connect(grid_, &KeyGrid::keyMenuRequested, this, [this](int keyIndex, const QPoint& globalPos) {
        QMenu* menu = CreateKeyMenu(keyIndex);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPos);
    });
    // Before Attach there is no document, so every key shows as unassigned and none is locked.
    Redraw();
}

void KeyLayerPage::Attach(EditorDocument& document) {
    document_ = &document;
    // Any change to this layer redraws the whole page; with tracing on, a replaced document
    // redraws too, so that the trace lists every key again.
    subscription_ = document.Subscribe([this](const DocumentChange& change) {
        // An FN page's locks follow layer Default.
        const bool shown = change.layers[std::size_t(layer_)] ||
                           (layer_ != LayerIndex::Default && change.layers[std::size_t(LayerIndex::Default)]);
        if (shown || (traceRedraw_ && change.replaced)) {
            Redraw();
        }
    });
    // The page shows the newly attached document at once, without waiting for a change.
    Redraw();
}

QSize KeyLayerPage::sizeHint() const {
    return DialogUnitsToPixels(font(), PageWidth, PageHeight);
}

KeyButton* KeyLayerPage::Button(int keyIndex) const {
    return grid_->Button(keyIndex);
}

// With no document or an index outside the keys, the key reads as NoAssignment.
KeyAssignmentCode KeyLayerPage::Code(int keyIndex) const {
    return document_ != nullptr && IsKeyIndex(keyIndex)
               ? KeyCode(document_->Configuration(), layer_, std::size_t(keyIndex))
               : NoAssignment;
}

bool KeyLayerPage::IsLocked(int keyIndex) const {
    return document_ != nullptr && IsKeyIndex(keyIndex) &&
           IsKeyLocked(document_->Configuration(), layer_, std::size_t(keyIndex));
}

void KeyLayerPage::Redraw() {
    // A swap waits on the keys as they were.
    CancelSwap();
    for (int i = 0; i < KeyCount; ++i) {
        if (traceRedraw_) {
            const KeyPosition at = KeyPositionOf(std::size_t(i));
            char line[32];
            // Column 2, row 3 holding 0x1A prints "2|3 : 001A".
            std::snprintf(line, sizeof line, "%u|%u : %04X\n", at.column, at.row, unsigned(Code(i)));
            DebugOutput(line);
        }
        ShowKey(i);
    }
}

void KeyLayerPage::ApplyLanguage() {
    texts_ = LoadKeyTexts(LanguageTagFor(this));
    for (int i = 0; i < KeyCount; ++i) {
        ShowKey(i);
    }
}

void KeyLayerPage::ShowKey(int keyIndex) {
    const KeyAssignmentCode code = Code(keyIndex);
    KeyButton* button = Button(keyIndex);
    button->SetCaption(QString::fromStdString(FormatKeyCaption(code)));
    const QString caption = OneLineCaption(code);
    // The name template takes the key's index and its one-line caption, or the not-assigned text
    // when the caption is empty.
    button->setAccessibleName(
        texts_.name.arg(QString::number(keyIndex), caption.isEmpty() ? texts_.notAssigned : caption));
    // A locked key says which key of layer Default locks it.
    const bool locked = IsLocked(keyIndex);
    // A disabled button is how the lock shows: KeyButton draws the padlock for it and the arrow
    // keys pass over it.
    button->setEnabled(!locked);
    // IsLocked is true only with a document, so document_ is set here; the tooltip names the
    // Default layer's code at the same index.
    button->setToolTip(
        locked ? texts_.lockedBy.arg(QString::number(keyIndex),
                                     OneLineCaption(KeyCode(document_->Configuration(), LayerIndex::Default,
                                                            std::size_t(keyIndex))))
               : QString());
}

bool KeyLayerPage::OnCommand(int controlId, int notificationCode) {
    // Only notification code 0 is handled; the grid's signal passes just the control id.
    if (notificationCode != 0) {
        return false;
    }
    // The id is mapped back to its button and then to its index; an id of no grid button gives -1
    // and the command is refused.
    const int keyIndex = grid_->KeyIndexOf(FindControl(this, controlId));
    if (!IsKeyIndex(keyIndex)) {
        return false;
    }
    // While a swap waits, a click on a key completes the swap instead of opening the dialog.
    if (swapSource_ >= 0) {
        SwapWith(keyIndex);
    } else {
        EditKey(keyIndex);
    }
    return true;
}

// The dialog starts from the key's current code; Cancel yields none, OK the code as the dialog
// left it.
std::optional<KeyAssignmentCode> KeyLayerPage::AskForCode(int keyIndex) {
    CDialogKeySelect dialog(this);
    dialog.code = Code(keyIndex);
    dialog.keyIndex = keyIndex;
    dialog.layer = int(layer_);
    dialog.configuration = document_ != nullptr ? &document_->Configuration() : nullptr;
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.code;
}

void KeyLayerPage::EditKey(int keyIndex) {
    if (!IsKeyIndex(keyIndex) || document_ == nullptr) {
        return;
    }
    // With "Then next key" each OK goes on to the next key of the page that is not locked, until the user
    // closes the dialog or the page has no key left; every key is an edit of its own.
    for (int key = keyIndex; IsKeyIndex(key); key = NextFreeKey(key)) {
        const std::optional<KeyAssignmentCode> code = AskForCode(key);
        if (!code) {
            return;
        }
        if (*code == NoAssignment && layer_ == LayerIndex::Default) {
            DebugOutput("Key löschen\n");
        }
        // Each OK is a separate document edit, made before the next key's dialog opens.
        document_->AssignKey(layer_, std::size_t(key), *code);
        // The grid's focus follows, so that the arrow keys go on from the key last assigned.
        Button(key)->setFocus(Qt::OtherFocusReason);
        if (!CDialogKeySelect::NextKeyMode()) {
            return;
        }
    }
}

// The search only goes forward and does not wrap: from key 27, with 28 and 29 locked, it returns
// -1, which ends EditKey's loop.
int KeyLayerPage::NextFreeKey(int keyIndex) const {
    for (int key = keyIndex + 1; IsKeyIndex(key); ++key) {
        if (!IsLocked(key)) {
            return key;
        }
    }
    return -1;
}

// A fresh menu for each request; the caller deletes it when it closes. An index outside the keys
// gives an empty menu.
QMenu* KeyLayerPage::CreateKeyMenu(int keyIndex) {
    auto* menu = new QMenu(this);
    if (!IsKeyIndex(keyIndex)) {
        return menu;
    }
    const QString tag = LanguageTagFor(this);
    const bool locked = IsLocked(keyIndex);
    // Each entry's text is loaded in the window's language, and the page is the connection's
    // context, so the command does not outlive the page.
    const auto add = [&](int textId, bool enabled, std::function<void()> command) {
        QAction* action = menu->addAction(LoadLangString(static_cast<std::uint16_t>(textId), tag));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(command));
    };
    // Copy stays enabled on a locked key; Clear needs a code to remove, and Paste is enabled from
    // what the clipboard holds when the menu is built.
    add(text::KeyMenuClear, !locked && Code(keyIndex) != NoAssignment,
        [this, keyIndex] { ClearKey(keyIndex); });
    add(text::KeyMenuCopy, true, [this, keyIndex] { CopyKey(keyIndex); });
    add(text::KeyMenuPaste, !locked && PastedKeyAssignment().has_value(),
        [this, keyIndex] { PasteKey(keyIndex); });
    menu->addSeparator();
    add(text::KeyMenuSwap, !locked, [this, keyIndex] { BeginSwap(keyIndex); });
    return menu;
}

void KeyLayerPage::ClearKey(int keyIndex) {
    if (document_ != nullptr && IsKeyIndex(keyIndex)) {
        if (layer_ == LayerIndex::Default) {
            DebugOutput("Key löschen\n");
        }
        document_->AssignKey(layer_, std::size_t(keyIndex), NoAssignment, EditName::Kind::ClearKey);
    }
}

void KeyLayerPage::CopyKey(int keyIndex) const {
    if (IsKeyIndex(keyIndex)) {
        const KeyAssignmentCode code = Code(keyIndex);
        CopyKeyAssignment(code, OneLineCaption(code));
    }
}

void KeyLayerPage::PasteKey(int keyIndex) {
    const std::optional<KeyAssignmentCode> code = PastedKeyAssignment();
    if (code && document_ != nullptr && IsKeyIndex(keyIndex)) {
        document_->AssignKey(layer_, std::size_t(keyIndex), *code, EditName::Kind::PasteKey);
    }
}

void KeyLayerPage::BeginSwap(int keyIndex) {
    // Only one key waits at a time: a new swap first ends any pending one. A locked key cannot be
    // the source.
    CancelSwap();
    if (!IsKeyIndex(keyIndex) || IsLocked(keyIndex)) {
        return;
    }
    swapSource_ = keyIndex;
    Button(keyIndex)->setDown(true);
    grid_->setCursor(Qt::CrossCursor);
    // The filter sees Escape, clicks anywhere in the application and window deactivation while the
    // swap waits.
    qApp->installEventFilter(this);
    ShowStatus(LoadLangString(text::SwapPending, LanguageTagFor(this)).arg(keyIndex));
}

void KeyLayerPage::CancelSwap() {
    // Calling it with nothing pending does nothing; otherwise it undoes each step of BeginSwap and
    // clears the status line.
    if (swapSource_ < 0) {
        return;
    }
    Button(swapSource_)->setDown(false);
    swapSource_ = -1;
    qApp->removeEventFilter(this);
    grid_->unsetCursor();
    ShowStatus(QString());
}

void KeyLayerPage::SwapWith(int keyIndex) {
    // The source is kept because CancelSwap resets swapSource_ to -1.
    const int source = swapSource_;
    CancelSwap();
    if (document_ != nullptr && IsKeyIndex(source) && IsKeyIndex(keyIndex)) {
        document_->SwapKeys(layer_, std::size_t(source), std::size_t(keyIndex));
    }
}

bool KeyLayerPage::eventFilter(QObject* watched, QEvent* event) {
    if (swapSource_ < 0) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CancelSwap();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The press reaches the window first and then the widget under the mouse; the widget decides.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) {
            break;
        }
        const int target = grid_->KeyIndexOf(widget);
        // Only a left press on another enabled key passes through, so that its click reaches
        // OnCommand and completes the swap.
        const bool partner = target >= 0 && target != swapSource_ && widget->isEnabled() &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (partner) {
            break;
        }
        // Anything else cancels and then does what it does; the waiting key itself only cancels, rather
        // than opening its dialog.
        const bool onSource = target == swapSource_;
        CancelSwap();
        // A press on the waiting key is swallowed, so it gives no click; a press anywhere else
        // goes on to its widget after the cancel.
        return onSource;
    }
    case QEvent::WindowDeactivate:
        // Only this page's own window going inactive cancels; other windows' deactivations are
        // ignored.
        if (watched == window()) {
            CancelSwap();
        }
        break;
    default:
        break;
    }
    return false;
}

void KeyLayerPage::hideEvent(QHideEvent* event) {
    // Leaving the page ends a pending swap, so its filter and pressed button do not outlast the
    // view.
    CancelSwap();
    QWidget::hideEvent(event);
}

void KeyLayerPage::ShowStatus(const QString& text) {
    // A status tip that the page does not handle travels up to its parents, to whichever ancestor
    // shows it.
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(this, &tip);
}

} // namespace r27
