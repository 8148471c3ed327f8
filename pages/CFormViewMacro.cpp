#include "pages/CFormViewMacro.h"

#include "uibase/LanguageText.h"

namespace r27 {

CFormViewMacro::CFormViewMacro(QWidget* parent) : QWidget(parent) {}

void CFormViewMacro::ApplyLanguage() {
    ApplyLanguageToWindow(this, {1071, 1047});
}

} // namespace r27
