/*
 * Builds the Default layer's page: a KeyLayerPage with redraw tracing off.
 */
#include "pages/CFormViewDefault.h"

namespace r27 {

CFormViewDefault::CFormViewDefault(QWidget* parent)
    : KeyLayerPage(LayerIndex::Default, /*traceRedraw=*/false, parent) {}

} // namespace r27
