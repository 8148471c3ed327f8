#include "pages/KeyLayerPage.h"

#include "model/DebugOutput.h"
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
// Key i sits in matrix column KeyColumns[i / 5] and matrix row KeyRows[i % 5]: each on-screen row of five
// buttons is one matrix column.
constexpr std::array<std::uint8_t, 6> KeyColumns{12, 13, 14, 15, 2, 3};
constexpr std::array<std::uint8_t, 5> KeyRows{6, 8, 4, 2, 0};
constexpr int PageWidth = 274;
constexpr int PageHeight = 319;
} // namespace

QString OneLineCaption(KeyAssignmentCode code) {
    return QString::fromStdString(FormatKeyCaption(code)).simplified();
}

KeyLayerPage::KeyTexts KeyLayerPage::LoadKeyTexts(const QString& tag) {
    return {LoadLangString(text::KeyAccessibleName, tag), LoadLangString(text::KeyNotAssigned, tag),
            LoadLangString(text::KeyLockedBy, tag)};
}

KeyLayerPage::KeyLayerPage(LayerIndex layer, bool traceReload, QWidget* parent)
    : QWidget(parent), layer_(layer), traceReload_(traceReload), grid_(new KeyGrid(this)),
      texts_(LoadKeyTexts(QString())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    for (int i = 0; i < KeyCount; ++i) {
        keys[std::size_t(i)].button = grid_->Button(i);
    }
    connect(grid_, &KeyGrid::commandIssued, this, [this](int id) { OnCommand(id); });
    connect(grid_, &KeyGrid::keyMenuRequested, this, [this](int keyIndex, const QPoint& globalPos) {
        QMenu* menu = CreateKeyMenu(keyIndex);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPos);
    });
    SetDefaultKeys();
}

QSize KeyLayerPage::sizeHint() const {
    return DialogUnitsToPixels(font(), PageWidth, PageHeight);
}

void KeyLayerPage::SetDefaultKeys() {
    CancelSwap();
    for (int i = 0; i < KeyCount; ++i) {
        KeyButtonRecord& key = keys[std::size_t(i)];
        key.keyIndex = std::uint8_t(i);
        key.column = KeyColumns[std::size_t(i / 5)];
        key.row = KeyRows[std::size_t(i % 5)];
        key.code = NoAssignment;
        ShowKeyCaption(i);
    }
}

void KeyLayerPage::ReloadKeys() {
    CancelSwap();
    for (int i = 0; i < KeyCount; ++i) {
        KeyButtonRecord& key = keys[std::size_t(i)];
        KeyAssignmentCode code = NoAssignment;
        if (device != nullptr && IsCellInMatrix(key.column, key.row)) {
            code = device->Cell(std::size_t(layer_), key.column, key.row);
        }
        if (traceReload_) {
            char line[32];
            std::snprintf(line, sizeof line, "%d|%d : %04X\n", key.column, key.row, unsigned(code));
            DebugOutput(line);
        }
        key.code = code;
        ShowKeyCaption(i);
    }
}

void KeyLayerPage::ApplyLanguage() {
    texts_ = LoadKeyTexts(LanguageTagFor(this));
    for (int i = 0; i < KeyCount; ++i) {
        ShowKeyCaption(i);
    }
}

bool KeyLayerPage::OnCommand(int controlId, int notificationCode) {
    if (notificationCode != 0) {
        return false;
    }
    bool handled = false;
    for (const KeyButtonRecord& key : keys) {
        if (key.button != nullptr && ControlId(key.button) == controlId) {
            if (swapSource_ >= 0) {
                SwapWith(key.keyIndex);
            } else {
                EditKey(key.column, key.row, key.keyIndex);
            }
            handled = true;
        }
    }
    return handled;
}

std::optional<KeyAssignmentCode> KeyLayerPage::AskForCode(int keyIndex) {
    CDialogKeySelect dialog(this);
    dialog.code = keys[std::size_t(keyIndex)].code;
    dialog.keyIndex = keyIndex;
    dialog.layer = int(layer_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.code;
}

void KeyLayerPage::StoreKey(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code) {
    if (device != nullptr && IsCellInMatrix(column, row)) {
        device->SetCell(std::size_t(layer_), column, row, code);
    }
    keys[std::size_t(keyIndex)].code = code;
    ShowKeyCaption(keyIndex);
}

void KeyLayerPage::AssignCode(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code) {
    StoreKey(column, row, keyIndex, code);
}

void KeyLayerPage::EditKey(unsigned column, unsigned row, int keyIndex) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    // With "Then next key" each OK goes on to the next key of the page that is not locked, until the user
    // closes the dialog or the page has no key left; every key is an edit of its own.
    for (int key = keyIndex; IsKeyIndex(key); key = NextFreeKey(key)) {
        const std::optional<KeyAssignmentCode> code = AskForCode(key);
        if (!code) {
            return;
        }
        if (key == keyIndex) {
            AssignCode(column, row, key, *code);
        } else {
            AssignCode(keys[std::size_t(key)].column, keys[std::size_t(key)].row, key, *code);
        }
        Q_EMIT Edited(PageEdit{.kind = PageEdit::Kind::AssignKey, .layer = int(layer_), .key = key});
        // The grid's focus follows, so that the arrow keys go on from the key last assigned.
        keys[std::size_t(key)].button->setFocus(Qt::OtherFocusReason);
        if (!CDialogKeySelect::NextKeyMode()) {
            return;
        }
    }
}

int KeyLayerPage::NextFreeKey(int keyIndex) const {
    for (int key = keyIndex + 1; IsKeyIndex(key); ++key) {
        if (!IsLocked(key)) {
            return key;
        }
    }
    return -1;
}

void KeyLayerPage::ShowKeyCaption(int keyIndex) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    const KeyButtonRecord& key = keys[std::size_t(keyIndex)];
    key.button->SetCaption(QString::fromStdString(FormatKeyCaption(key.code)));
    const QString caption = OneLineCaption(key.code);
    key.button->setAccessibleName(
        texts_.name.arg(QString::number(keyIndex), caption.isEmpty() ? texts_.notAssigned : caption));
}

bool KeyLayerPage::IsLocked(int /*keyIndex*/) const {
    return false;
}

QMenu* KeyLayerPage::CreateKeyMenu(int keyIndex) {
    auto* menu = new QMenu(this);
    if (!IsKeyIndex(keyIndex)) {
        return menu;
    }
    const QString tag = LanguageTagFor(this);
    const bool locked = IsLocked(keyIndex);
    const auto add = [&](int textId, bool enabled, std::function<void()> command) {
        QAction* action = menu->addAction(LoadLangString(static_cast<std::uint16_t>(textId), tag));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(command));
    };
    add(text::KeyMenuClear, !locked && keys[std::size_t(keyIndex)].code != NoAssignment,
        [this, keyIndex] { ClearKey(keyIndex); });
    add(text::KeyMenuCopy, true, [this, keyIndex] { CopyKey(keyIndex); });
    add(text::KeyMenuPaste, !locked && PastedKeyAssignment().has_value(),
        [this, keyIndex] { PasteKey(keyIndex); });
    menu->addSeparator();
    add(text::KeyMenuSwap, !locked, [this, keyIndex] { BeginSwap(keyIndex); });
    return menu;
}

void KeyLayerPage::AssignAndReport(int keyIndex, KeyAssignmentCode code, PageEdit::Kind kind) {
    const KeyButtonRecord& key = keys[std::size_t(keyIndex)];
    AssignCode(key.column, key.row, keyIndex, code);
    Q_EMIT Edited(PageEdit{.kind = kind, .layer = int(layer_), .key = keyIndex});
}

void KeyLayerPage::ClearKey(int keyIndex) {
    if (IsKeyIndex(keyIndex) && !IsLocked(keyIndex)) {
        AssignAndReport(keyIndex, NoAssignment, PageEdit::Kind::ClearKey);
    }
}

void KeyLayerPage::CopyKey(int keyIndex) const {
    if (IsKeyIndex(keyIndex)) {
        const KeyAssignmentCode code = keys[std::size_t(keyIndex)].code;
        CopyKeyAssignment(code, OneLineCaption(code));
    }
}

void KeyLayerPage::PasteKey(int keyIndex) {
    const std::optional<KeyAssignmentCode> code = PastedKeyAssignment();
    if (code && IsKeyIndex(keyIndex) && !IsLocked(keyIndex)) {
        AssignAndReport(keyIndex, *code, PageEdit::Kind::PasteKey);
    }
}

void KeyLayerPage::BeginSwap(int keyIndex) {
    CancelSwap();
    if (!IsKeyIndex(keyIndex) || IsLocked(keyIndex)) {
        return;
    }
    swapSource_ = keyIndex;
    keys[std::size_t(keyIndex)].button->setDown(true);
    grid_->setCursor(Qt::CrossCursor);
    qApp->installEventFilter(this);
    ShowStatus(LoadLangString(text::SwapPending, LanguageTagFor(this)).arg(keyIndex));
}

void KeyLayerPage::CancelSwap() {
    if (swapSource_ < 0) {
        return;
    }
    keys[std::size_t(swapSource_)].button->setDown(false);
    swapSource_ = -1;
    qApp->removeEventFilter(this);
    grid_->unsetCursor();
    ShowStatus(QString());
}

void KeyLayerPage::SwapWith(int keyIndex) {
    const int source = swapSource_;
    CancelSwap();
    if (!IsKeyIndex(source) || !IsKeyIndex(keyIndex) || keyIndex == source || IsLocked(keyIndex)) {
        return;
    }
    const KeyButtonRecord& from = keys[std::size_t(source)];
    const KeyButtonRecord& to = keys[std::size_t(keyIndex)];
    const KeyAssignmentCode sourceCode = from.code;
    AssignCode(from.column, from.row, source, to.code);
    AssignCode(to.column, to.row, keyIndex, sourceCode);
    Q_EMIT Edited(PageEdit{
        .kind = PageEdit::Kind::SwapKeys, .layer = int(layer_), .key = source, .otherKey = keyIndex});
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
        const bool partner = target >= 0 && target != swapSource_ && widget->isEnabled() &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (partner) {
            break;
        }
        // Anything else cancels and then does what it does; the waiting key itself only cancels, rather
        // than opening its dialog.
        const bool onSource = target == swapSource_;
        CancelSwap();
        return onSource;
    }
    case QEvent::WindowDeactivate:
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
    CancelSwap();
    QWidget::hideEvent(event);
}

void KeyLayerPage::ShowStatus(const QString& text) {
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(this, &tip);
}

} // namespace r27
