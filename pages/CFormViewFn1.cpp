/*
 * Builds the FN1 layer's page: a KeyLayerPage with redraw tracing on.
 */
#include "pages/CFormViewFn1.h"

namespace r27 {

CFormViewFn1::CFormViewFn1(QWidget* parent) : KeyLayerPage(LayerIndex::Fn1, /*traceRedraw=*/true, parent) {}

} // namespace r27
