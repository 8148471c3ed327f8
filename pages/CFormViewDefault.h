#pragma once

#include "pages/KeyLayerPage.h"

namespace r27 {

class CFormViewFn1;
class CFormViewFn2;

// The keys of layer Default. A key made an FN function here gets the same code on its FN layer, where it
// is locked, so that every FN layer that can be entered can also be left.
class CFormViewDefault : public KeyLayerPage {
    Q_OBJECT

public:
    explicit CFormViewDefault(QWidget* parent = nullptr);

    // Non-owning; set by the editor view.
    CFormViewFn1* fn1Page = nullptr;
    CFormViewFn2* fn2Page = nullptr;

    // Brings both FN pages' locks in line with layer Default.
    void UpdateFnKeyStates() override;

protected:
    // Mirrors the code to its FN layer, and takes back the copy of an FN function that the key loses.
    void AssignCode(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code) override;
};

} // namespace r27
