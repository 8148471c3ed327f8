#include "pages/CFormViewDefault.h"

#include "model/DebugOutput.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"

namespace r27 {

CFormViewDefault::CFormViewDefault(QWidget* parent)
    : KeyLayerPage(LayerIndex::Default, /*traceReload=*/false, parent) {}

void CFormViewDefault::AssignCode(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    const KeyAssignmentCode old = keys[std::size_t(keyIndex)].code;
    // 0xFFFF passes the FN1 test on its low byte, so an empty old code is ruled out before either test.
    const bool oldFn1 = old != NoAssignment && IsFn1Function(old);
    const bool oldFn2 = old != NoAssignment && IsFn2Function(old);
    if (code == NoAssignment) {
        DebugOutput("Key löschen\n");
    }
    const bool newFn1 = code != NoAssignment && IsFn1Function(code);
    const bool newFn2 = code != NoAssignment && IsFn2Function(code);
    // A copy that the new code does not overwrite would stay locked on its FN layer, where the user could
    // neither see its source nor edit it: it goes.
    if (oldFn1 && !newFn1 && fn1Page != nullptr) {
        fn1Page->SetFromDefaultLayer(column, row, NoAssignment, keyIndex);
    }
    if (oldFn2 && !newFn2 && fn2Page != nullptr) {
        fn2Page->SetFromDefaultLayer(column, row, NoAssignment, keyIndex);
    }
    if (newFn1 && fn1Page != nullptr) {
        fn1Page->SetFromDefaultLayer(column, row, code, keyIndex);
    } else if (newFn2 && fn2Page != nullptr) {
        fn2Page->SetFromDefaultLayer(column, row, code, keyIndex);
    }
    StoreKey(column, row, keyIndex, code);
}

void CFormViewDefault::UpdateFnKeyStates() {
    if (fn1Page != nullptr) {
        fn1Page->UpdateFnKeyStates();
    }
    if (fn2Page != nullptr) {
        fn2Page->UpdateFnKeyStates();
    }
}

} // namespace r27
