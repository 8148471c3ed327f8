#include "pages/CFormViewFn1.h"

namespace r27 {

CFormViewFn1::CFormViewFn1(QWidget* parent) : FnLayerPage(LayerIndex::Fn1, /*traceReload=*/true, parent) {}

} // namespace r27
