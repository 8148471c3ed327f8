#include "model/FnLayers.h"

#include "model/KeyPositions.h"

namespace r27 {
namespace {

// 0xFFFF passes the FN1 test on its low byte, so an empty code is ruled out before either test.
bool IsFn1(KeyAssignmentCode code) {
    return code != NoAssignment && IsFn1Function(code);
}

bool IsFn2(KeyAssignmentCode code) {
    return code != NoAssignment && IsFn2Function(code);
}

} // namespace

FnCopies FnCopiesForDefaultKey(KeyAssignmentCode old, KeyAssignmentCode code) {
    FnCopies copies;
    if (IsFn1(old) && !IsFn1(code)) {
        copies.fn1 = NoAssignment;
    }
    if (IsFn2(old) && !IsFn2(code)) {
        copies.fn2 = NoAssignment;
    }
    if (IsFn1(code)) {
        copies.fn1 = code;
    } else if (IsFn2(code)) {
        copies.fn2 = code;
    }
    return copies;
}

std::size_t CompleteFnCopies(DeviceConfiguration& configuration) {
    std::size_t completed = 0;
    for (std::size_t key = 0; key < KeypadKeyCount; ++key) {
        const auto [column, row] = KeyPositionOf(key);
        const KeyAssignmentCode code = configuration.Cell(std::size_t(LayerIndex::Default), column, row);
        const FnCopies copies = FnCopiesForDefaultKey(code, code);
        bool changed = false;
        for (const auto& [layer, copy] :
             {std::pair{LayerIndex::Fn1, copies.fn1}, std::pair{LayerIndex::Fn2, copies.fn2}}) {
            if (copy && configuration.Cell(std::size_t(layer), column, row) != *copy) {
                configuration.SetCell(std::size_t(layer), column, row, *copy);
                changed = true;
            }
        }
        completed += changed ? 1 : 0;
    }
    return completed;
}

} // namespace r27
