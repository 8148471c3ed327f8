#include "pages/CFormViewDefault.h"

namespace r27 {

CFormViewDefault::CFormViewDefault(QWidget* parent) : QWidget(parent) {}

void CFormViewDefault::SetDefaultKeys() {}

void CFormViewDefault::ReloadKeys() {}

} // namespace r27
