#pragma once

#include "pages/KeyLayerPage.h"

namespace r27 {

// The keys of layer FN1. Its redraw after a replacement also writes each key's cell to the debug output.
class CFormViewFn1 : public KeyLayerPage {
    Q_OBJECT

public:
    explicit CFormViewFn1(QWidget* parent = nullptr);
};

} // namespace r27
