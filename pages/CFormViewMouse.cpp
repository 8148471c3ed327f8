#include "pages/CFormViewMouse.h"

#include "uibase/LanguageText.h"

namespace r27 {

CFormViewMouse::CFormViewMouse(QWidget* parent) : QWidget(parent) {}

void CFormViewMouse::ApplyLanguage() {
    ApplyLanguageToWindow(this, {1056, 1057, 1003, 1004, 1006, 1005, 1007, 1008, 1009, 1010, 1058, 1059, 1060,
                                 1061, 1062, 1064, 1027});
}

void CFormViewMouse::LoadDefaults() {}

} // namespace r27
