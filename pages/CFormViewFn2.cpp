#include "pages/CFormViewFn2.h"

namespace r27 {

CFormViewFn2::CFormViewFn2(QWidget* parent) : FnLayerPage(LayerIndex::Fn2, /*traceReload=*/false, parent) {}

} // namespace r27
