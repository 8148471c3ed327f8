#pragma once

#include "model/DeviceConfiguration.h"
#include "model/KeyAssignmentCode.h"
#include "pages/KeyGrid.h"
#include "pages/PageEdit.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QMenu;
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
// page's own copy of the code and into the layer cell of the configuration; in the dialog's next-key mode
// the dialog then opens for the next key. A key's context menu clears,
// copies, pastes or swaps it with a second key that the user clicks next; each of these is written as the
// dialog's OK would write it, and every edit is reported by Edited once it is in the configuration.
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
    // Renames the keys for assistive technology (and explains locked keys) in the frame's language.
    virtual void ApplyLanguage();

    // A command from a control of the page; a click (notification 0) on a key button edits that key, or
    // ends a swap that waits for its second key. Returns whether the command was a key's.
    bool OnCommand(int controlId, int notificationCode = 0);
    virtual void EditKey(unsigned column, unsigned row, int keyIndex);
    void ShowKeyCaption(int keyIndex);

    // Whether the key's button is locked, so that only layer Default changes it.
    virtual bool IsLocked(int keyIndex) const;
    // The first key after `keyIndex` that is not locked, or -1.
    int NextFreeKey(int keyIndex) const;
    // The key's context menu, its commands enabled where they apply; owned by the page.
    QMenu* CreateKeyMenu(int keyIndex);
    void ClearKey(int keyIndex);
    void CopyKey(int keyIndex) const;
    void PasteKey(int keyIndex);
    // Waits for the user to click the key to swap `keyIndex` with. A click on anything else, Escape, or a
    // redraw of the page from the configuration cancels the wait.
    void BeginSwap(int keyIndex);
    void CancelSwap();
    // The key waiting for its partner, or -1.
    int SwapSource() const { return swapSource_; }

    QSize sizeHint() const override;

    static constexpr bool IsKeyIndex(int keyIndex) { return keyIndex >= 0 && keyIndex < KeyCount; }

Q_SIGNALS:
    void Edited(const r27::PageEdit& edit);

protected:
    KeyLayerPage(LayerIndex layer, bool traceReload, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Runs the key selection dialog on the key's current code; the chosen code when the user pressed OK.
    std::optional<KeyAssignmentCode> AskForCode(int keyIndex);
    // Writes a code into the layer cell of `device` (when the cell lies in the matrix) and into `keys`.
    void StoreKey(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code);
    // Gives a key a new code as the dialog's OK does, with whatever else that changes on this page's
    // layer (the Default page mirrors FN functions).
    virtual void AssignCode(unsigned column, unsigned row, int keyIndex, KeyAssignmentCode code);

    // The texts that name and explain keys, looked up once per language rather than for every caption,
    // so that a reload's debug output stays its trace of the keys.
    struct KeyTexts {
        QString name;        // %1 the key's number, %2 its caption
        QString notAssigned; // the caption of an empty key, in a name
        QString lockedBy;    // %1 the key's number, %2 its code on layer Default
    };
    const KeyTexts& Texts() const { return texts_; }
    static KeyTexts LoadKeyTexts(const QString& tag);

private:
    void AssignAndReport(int keyIndex, KeyAssignmentCode code, PageEdit::Kind kind);
    void SwapWith(int keyIndex);
    void ShowStatus(const QString& text);

    LayerIndex layer_;
    bool traceReload_;
    KeyGrid* grid_;
    int swapSource_ = -1;
    KeyTexts texts_;
};

// A caption on one line, as a name or a tooltip quotes it.
QString OneLineCaption(KeyAssignmentCode code);

} // namespace r27
