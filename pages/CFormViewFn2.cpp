/*
 * Builds the FN2 layer's page: a KeyLayerPage with redraw tracing off.
 */
#include "pages/CFormViewFn2.h"

namespace r27 {

CFormViewFn2::CFormViewFn2(QWidget* parent) : KeyLayerPage(LayerIndex::Fn2, /*traceRedraw=*/false, parent) {}

} // namespace r27
