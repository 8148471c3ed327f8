#pragma once

#include "pages/KeyLayerPage.h"

namespace r27 {

// A page of an FN layer. A key that is an FN function of this page's group on layer Default has the same
// code here and its button is locked, with a tooltip naming the Default key, so that the layer can always
// be left again.
class FnLayerPage : public KeyLayerPage {
    Q_OBJECT

public:
    // Called by the Default page: the cell and key take `code`, and the button is locked unless the code
    // is 0xFFFF.
    void SetFromDefaultLayer(unsigned column, unsigned row, KeyAssignmentCode code, int keyIndex);
    // Whether a Default-layer code is an FN function of this page's group.
    virtual bool IsOwnFnFunction(KeyAssignmentCode code) const = 0;
    void UpdateFnKeyStates() override;
    void ApplyLanguage() override;
    bool IsLocked(int keyIndex) const override;

protected:
    FnLayerPage(LayerIndex layer, bool traceReload, QWidget* parent);

private:
    // Locks or frees a key's button; a locked one says which code of layer Default locks it.
    void ShowLock(int keyIndex, bool locked, KeyAssignmentCode defaultCode);
    KeyAssignmentCode DefaultCode(const KeyButtonRecord& key) const;
};

} // namespace r27
