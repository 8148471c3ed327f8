#include "pages/FnLayerPage.h"

namespace r27 {

FnLayerPage::FnLayerPage(LayerIndex layer, bool traceReload, QWidget* parent)
    : KeyLayerPage(layer, traceReload, parent) {}

void FnLayerPage::SetFromDefaultLayer(unsigned column, unsigned row, KeyAssignmentCode code, int keyIndex) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    StoreKey(column, row, keyIndex, code);
    keys[std::size_t(keyIndex)].button->setEnabled(code == NoAssignment);
}

void FnLayerPage::UpdateFnKeyStates() {
    for (const KeyButtonRecord& key : keys) {
        KeyAssignmentCode defaultCode = NoAssignment;
        if (device != nullptr) {
            defaultCode = device->Cell(std::size_t(LayerIndex::Default), key.column, key.row);
        }
        key.button->setEnabled(defaultCode == NoAssignment || !IsOwnFnFunction(defaultCode));
    }
}

} // namespace r27
