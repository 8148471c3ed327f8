#pragma once

#include "pages/FnLayerPage.h"

namespace r27 {

// The keys of layer FN2.
class CFormViewFn2 : public FnLayerPage {
    Q_OBJECT

public:
    explicit CFormViewFn2(QWidget* parent = nullptr);

    bool IsOwnFnFunction(KeyAssignmentCode code) const override { return IsFn2Function(code); }
};

} // namespace r27
