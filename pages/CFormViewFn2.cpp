#include "pages/CFormViewFn2.h"

namespace r27 {

CFormViewFn2::CFormViewFn2(QWidget* parent) : QWidget(parent) {}

void CFormViewFn2::SetDefaultKeys() {}

void CFormViewFn2::ReloadKeys() {}

} // namespace r27
