#pragma once

#include "pages/KeyLayerPage.h"

namespace r27 {

// The keys of layer Default. A key made an FN function here gets the same code on its FN layer, where it is
// locked, so that every FN layer that can be entered can also be left.
class CFormViewDefault : public KeyLayerPage {
    Q_OBJECT

public:
    explicit CFormViewDefault(QWidget* parent = nullptr);
};

} // namespace r27
