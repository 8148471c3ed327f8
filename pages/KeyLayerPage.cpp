#include "pages/KeyLayerPage.h"

#include "model/DebugOutput.h"
#include "pages/CDialogKeySelect.h"
#include "uibase/Controls.h"

#include <QVBoxLayout>

#include <cstdio>

namespace r27 {

namespace {
// Key i sits in matrix column KeyColumns[i / 5] and matrix row KeyRows[i % 5]: each on-screen row of five
// buttons is one matrix column.
constexpr std::array<std::uint8_t, 6> KeyColumns{12, 13, 14, 15, 2, 3};
constexpr std::array<std::uint8_t, 5> KeyRows{6, 8, 4, 2, 0};
constexpr int PageWidth = 274;
constexpr int PageHeight = 319;
} // namespace

KeyLayerPage::KeyLayerPage(LayerIndex layer, bool traceReload, QWidget* parent)
    : QWidget(parent), layer_(layer), traceReload_(traceReload), grid_(new KeyGrid(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    for (int i = 0; i < KeyCount; ++i) {
        keys[std::size_t(i)].button = grid_->Button(i);
    }
    connect(grid_, &KeyGrid::commandIssued, this, [this](int id) { OnCommand(id); });
    SetDefaultKeys();
}

QSize KeyLayerPage::sizeHint() const {
    return DialogUnitsToPixels(font(), PageWidth, PageHeight);
}

void KeyLayerPage::SetDefaultKeys() {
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

bool KeyLayerPage::OnCommand(int controlId, int notificationCode) {
    if (notificationCode != 0) {
        return false;
    }
    bool handled = false;
    for (const KeyButtonRecord& key : keys) {
        if (key.button != nullptr && ControlId(key.button) == controlId) {
            EditKey(key.column, key.row, key.keyIndex);
            handled = true;
        }
    }
    return handled;
}

std::optional<KeyAssignmentCode> KeyLayerPage::AskForCode(int keyIndex) {
    CDialogKeySelect dialog(this);
    dialog.code = keys[std::size_t(keyIndex)].code;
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

void KeyLayerPage::EditKey(unsigned column, unsigned row, int keyIndex) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    if (const std::optional<KeyAssignmentCode> code = AskForCode(keyIndex)) {
        StoreKey(column, row, keyIndex, *code);
    }
}

void KeyLayerPage::ShowKeyCaption(int keyIndex) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    const KeyButtonRecord& key = keys[std::size_t(keyIndex)];
    key.button->SetCaption(QString::fromStdString(FormatKeyCaption(key.code)));
}

} // namespace r27
