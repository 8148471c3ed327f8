#include "pages/CFormViewCustom.h"

#include "uibase/LanguageText.h"

namespace r27 {

CFormViewCustom::CFormViewCustom(QWidget* parent) : QWidget(parent) {}

void CFormViewCustom::ApplyLanguage() {
    ApplyLanguageToWindow(this, {1065, 1066, 1029});
}

void CFormViewCustom::LoadDefaults() {}

} // namespace r27
