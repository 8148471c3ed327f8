#include "pages/CFormViewFn1.h"

namespace r27 {

CFormViewFn1::CFormViewFn1(QWidget* parent) : QWidget(parent) {}

void CFormViewFn1::SetDefaultKeys() {}

void CFormViewFn1::ReloadKeys() {}

} // namespace r27
