#pragma once

#include "pages/FnLayerPage.h"

namespace r27 {

// The keys of layer FN1. Its reload also writes each key's cell to the debug output.
class CFormViewFn1 : public FnLayerPage {
    Q_OBJECT

public:
    explicit CFormViewFn1(QWidget* parent = nullptr);

    bool IsOwnFnFunction(KeyAssignmentCode code) const override { return IsFn1Function(code); }
};

} // namespace r27
