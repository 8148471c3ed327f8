/*
 * Marks keys of the Fn layer as locked by disabling their buttons, with a tooltip that names the
 * key index and the one-line caption of the code behind the lock. IsLocked reads that disabled
 * state back. ApplyLanguage rewrites the tooltips of locked keys after the base page relabels.
 */
#include "pages/FnLayerPage.h"

namespace r27 {

FnLayerPage::FnLayerPage(LayerIndex layer, bool traceReload, QWidget* parent)
    : KeyLayerPage(layer, traceReload, parent) {}

// The key is locked for any assignment at all, not only for an own Fn function as in
// UpdateFnKeyStates.
void FnLayerPage::SetFromDefaultLayer(unsigned column, unsigned row, KeyAssignmentCode code, int keyIndex) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    StoreKey(column, row, keyIndex, code);
    ShowLock(keyIndex, code != NoAssignment, code);
}

KeyAssignmentCode FnLayerPage::DefaultCode(const KeyButtonRecord& key) const {
    // Without a device, the record's own code is used.
    return device != nullptr ? device->Cell(std::size_t(LayerIndex::Default), key.column, key.row) : key.code;
}

void FnLayerPage::UpdateFnKeyStates() {
    for (const KeyButtonRecord& key : keys) {
        // Without a device, every key is unlocked.
        const KeyAssignmentCode defaultCode = device != nullptr ? DefaultCode(key) : NoAssignment;
        ShowLock(key.keyIndex, defaultCode != NoAssignment && IsOwnFnFunction(defaultCode), defaultCode);
    }
}

void FnLayerPage::ApplyLanguage() {
    KeyLayerPage::ApplyLanguage();
    for (const KeyButtonRecord& key : keys) {
        if (IsLocked(key.keyIndex)) {
            ShowLock(key.keyIndex, true, DefaultCode(key));
        }
    }
}

bool FnLayerPage::IsLocked(int keyIndex) const {
    return IsKeyIndex(keyIndex) && !keys[std::size_t(keyIndex)].button->isEnabled();
}

void FnLayerPage::ShowLock(int keyIndex, bool locked, KeyAssignmentCode defaultCode) {
    KeyButton* button = keys[std::size_t(keyIndex)].button;
    button->setEnabled(!locked);
    button->setToolTip(locked ? Texts().lockedBy.arg(QString::number(keyIndex), OneLineCaption(defaultCode))
                              : QString());
}

} // namespace r27
