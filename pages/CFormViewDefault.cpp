#include "pages/CFormViewDefault.h"

#include "model/DebugOutput.h"
#include "model/FnLayers.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"

namespace r27 {

CFormViewDefault::CFormViewDefault(QWidget* parent)
    : KeyLayerPage(LayerIndex::Default, /*traceReload=*/false, parent) {}

void CFormViewDefault::AssignCode(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code) {
    if (!IsKeyIndex(keyIndex)) {
        return;
    }
    if (code == NoAssignment) {
        DebugOutput("Key löschen\n");
    }
    const FnCopies copies = FnCopiesForDefaultKey(keys[std::size_t(keyIndex)].code, code);
    if (copies.fn1 && fn1Page != nullptr) {
        fn1Page->SetFromDefaultLayer(column, row, *copies.fn1, keyIndex);
    }
    if (copies.fn2 && fn2Page != nullptr) {
        fn2Page->SetFromDefaultLayer(column, row, *copies.fn2, keyIndex);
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
