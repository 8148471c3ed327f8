#pragma once

#include "pages/KeyLayerPage.h"

namespace r27 {

// The keys of layer FN2.
class CFormViewFn2 : public KeyLayerPage {
    Q_OBJECT

public:
    explicit CFormViewFn2(QWidget* parent = nullptr);
};

} // namespace r27
