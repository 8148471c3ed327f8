#pragma once

#include "model/DeviceConfiguration.h"
#include "model/KeyAssignmentCode.h"
#include "pages/KeyGrid.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QPushButton;

namespace r27 {

// One key of a layer page: where it sits in the keypad's key matrix, its code in the page's layer, and
// its button.
struct KeyButtonRecord {
    std::uint8_t keyIndex = 0;
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    KeyAssignmentCode code = NoAssignment;
    KeyButton* button = nullptr;
};

// What the three key layer pages have in common: the 30 keys of one layer of the configuration, shown on
// the shared key grid. A click opens the key selection dialog, and its result is written at once into the
// page's own copy of the code and into the layer cell of the configuration.
class KeyLayerPage : public QWidget {
    Q_OBJECT

public:
    // Non-owning; set by the editor view. Without it, edits reach only `keys`.
    DeviceConfiguration* device = nullptr;
    std::array<KeyButtonRecord, KeyCount> keys{};

    LayerIndex Layer() const { return layer_; }

    // Fixed key positions, every code 0xFFFF, empty captions. The layer is not touched.
    void SetDefaultKeys();
    // Every key takes its code from this page's layer.
    void ReloadKeys();
    // Makes the FN pages' buttons follow layer Default: a key whose Default code is an FN function of an
    // FN page's group is locked on that page, every other key is free. Call after New, Open or a download,
    // once the configuration holds the new layers; it changes no code and no cell. On the Default page it
    // serves both FN pages, on an FN page that page alone.
    virtual void UpdateFnKeyStates() = 0;

    // A command from a control of the page; a click (notification 0) on a key button edits that key.
    // Returns whether the command was a key's.
    bool OnCommand(int controlId, int notificationCode = 0);
    virtual void EditKey(unsigned column, unsigned row, int keyIndex);
    void ShowKeyCaption(int keyIndex);

    QSize sizeHint() const override;

    static constexpr bool IsKeyIndex(int keyIndex) { return keyIndex >= 0 && keyIndex < KeyCount; }

protected:
    KeyLayerPage(LayerIndex layer, bool traceReload, QWidget* parent);

    // Runs the key selection dialog on the key's current code; the chosen code when the user pressed OK.
    std::optional<KeyAssignmentCode> AskForCode(int keyIndex);
    // Writes a code into the layer cell of `device` (when the cell lies in the matrix) and into `keys`.
    void StoreKey(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code);

private:
    LayerIndex layer_;
    bool traceReload_;
    KeyGrid* grid_;
};

} // namespace r27
