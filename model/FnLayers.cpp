/*
 * Edits keys of the 30-key keypad by key number and keeps each FN layer's return copy in step with
 * layer Default. Key numbers become matrix cells through KeyPositionOf. FnCopiesForDefaultKey
 * decides the copies, AssignKeyCode writes them on every Default edit, SwapKeyCodes reuses them
 * through two assignments, and CompleteFnCopies applies them to a whole loaded configuration.
 */
#include "model/FnLayers.h"

#include "model/KeyPositions.h"

namespace r27 {
namespace {

bool IsKey(std::size_t key) {
    return key < KeypadKeyCount;
}

void SetKeyCode(DeviceConfiguration& configuration, LayerIndex layer, std::size_t key,
                KeyAssignmentCode code) {
    const KeyPosition at = KeyPositionOf(key);
    configuration.SetCell(std::size_t(layer), at.column, at.row, code);
}

} // namespace

// Traces: 0x00FF (FN1) to 0x0004 empties FN1 only; 0x00FF to 0x00FE empties FN1 and sets FN2 to
// 0x00FE; 0x00FF to 0x00FB leaves FN2 alone and sets FN1 to 0x00FB.
FnCopies FnCopiesForDefaultKey(KeyAssignmentCode old, KeyAssignmentCode code) {
    FnCopies copies;
    if (IsFn1Function(old) && !IsFn1Function(code)) {
        copies.fn1 = NoAssignment;
    }
    if (IsFn2Function(old) && !IsFn2Function(code)) {
        copies.fn2 = NoAssignment;
    }
    if (IsFn1Function(code)) {
        copies.fn1 = code;
    } else if (IsFn2Function(code)) {
        copies.fn2 = code;
    }
    return copies;
}

KeyAssignmentCode KeyCode(const DeviceConfiguration& configuration, LayerIndex layer, std::size_t key) {
    if (!IsKey(key)) {
        return NoAssignment;
    }
    const KeyPosition at = KeyPositionOf(key);
    return configuration.Cell(std::size_t(layer), at.column, at.row);
}

bool IsKeyLocked(const DeviceConfiguration& configuration, LayerIndex layer, std::size_t key) {
    // Only the Default code decides, so a key is never locked on layer Default itself.
    const KeyAssignmentCode code = KeyCode(configuration, LayerIndex::Default, key);
    switch (layer) {
    case LayerIndex::Fn1:
        return IsFn1Function(code);
    case LayerIndex::Fn2:
        return IsFn2Function(code);
    case LayerIndex::Default:
        break;
    }
    return false;
}

bool AssignKeyCode(DeviceConfiguration& configuration, LayerIndex layer, std::size_t key,
                   KeyAssignmentCode code) {
    if (!IsKey(key) || IsKeyLocked(configuration, layer, key)) {
        return false;
    }
    if (layer == LayerIndex::Default) {
        // The old code must be read before the Default cell is overwritten below, since the copies
        // depend on what it was.
        const FnCopies copies = FnCopiesForDefaultKey(KeyCode(configuration, layer, key), code);
        if (copies.fn1) {
            SetKeyCode(configuration, LayerIndex::Fn1, key, *copies.fn1);
        }
        if (copies.fn2) {
            SetKeyCode(configuration, LayerIndex::Fn2, key, *copies.fn2);
        }
    }
    SetKeyCode(configuration, layer, key, code);
    return true;
}

bool SwapKeyCodes(DeviceConfiguration& configuration, LayerIndex layer, std::size_t first,
                  std::size_t second) {
    if (!IsKey(first) || !IsKey(second) || first == second || IsKeyLocked(configuration, layer, first) ||
        IsKeyLocked(configuration, layer, second)) {
        return false;
    }
    // The first code is kept because the first assignment overwrites it. On Default each
    // assignment also moves or empties FN copies, and the checks above ensure that both
    // assignments succeed.
    const KeyAssignmentCode firstCode = KeyCode(configuration, layer, first);
    AssignKeyCode(configuration, layer, first, KeyCode(configuration, layer, second));
    AssignKeyCode(configuration, layer, second, firstCode);
    return true;
}

std::size_t CompleteFnCopies(DeviceConfiguration& configuration) {
    std::size_t completed = 0;
    for (std::size_t key = 0; key < KeypadKeyCount; ++key) {
        const auto [column, row] = KeyPositionOf(key);
        const KeyAssignmentCode code = configuration.Cell(std::size_t(LayerIndex::Default), column, row);
        // With the code passed as both old and new, only the copy for its own layer is added, and
        // none is ever emptied.
        const FnCopies copies = FnCopiesForDefaultKey(code, code);
        bool changed = false;
        for (const auto& [layer, copy] :
             {std::pair{LayerIndex::Fn1, copies.fn1}, std::pair{LayerIndex::Fn2, copies.fn2}}) {
            if (copy && configuration.Cell(std::size_t(layer), column, row) != *copy) {
                configuration.SetCell(std::size_t(layer), column, row, *copy);
                changed = true;
            }
        }
        // Counts keys, not cells, even when both FN layers changed.
        completed += changed ? 1 : 0;
    }
    return completed;
}

} // namespace r27
