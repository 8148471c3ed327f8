#pragma once

#include "document/EditorDocument.h"
#include "model/DeviceConfiguration.h"
#include "model/KeyAssignmentCode.h"
#include "pages/KeyGrid.h"

#include <QWidget>

#include <optional>

class QMenu;

namespace r27 {

// What the three key layer pages have in common: the 30 keys of one layer of the document, shown on the
// shared key grid. The page holds no codes of its own: it draws each key from the document and redraws a
// layer whenever the document says it changed. A click opens the key selection dialog, and its result
// becomes the document's edit (the FN copies of layer Default with it); in the dialog's next-key mode the
// dialog then opens for the next key. A key's context menu clears, copies, pastes or swaps it with a second
// key that the user clicks next, each one edit of the document.
class KeyLayerPage : public QWidget {
    Q_OBJECT

public:
    // The document the page shows and edits, set once by the editor view; the page draws it at once.
    void Attach(EditorDocument& document);

    LayerIndex Layer() const { return layer_; }
    KeyButton* Button(int keyIndex) const;
    // The key's code in this page's layer, as the document holds it.
    KeyAssignmentCode Code(int keyIndex) const;

    // Renames the keys for assistive technology (and explains locked keys) in the frame's language.
    void ApplyLanguage();

    // A command from a control of the page; a click (notification 0) on a key button edits that key, or
    // ends a swap that waits for its second key. Returns whether the command was a key's.
    bool OnCommand(int controlId, int notificationCode = 0);
    void EditKey(int keyIndex);

    // Whether the key's button is locked, so that only layer Default changes it.
    bool IsLocked(int keyIndex) const;
    // The first key after `keyIndex` that is not locked, or -1.
    int NextFreeKey(int keyIndex) const;
    // The key's context menu, its commands enabled where they apply; owned by the page.
    QMenu* CreateKeyMenu(int keyIndex);
    void ClearKey(int keyIndex);
    void CopyKey(int keyIndex) const;
    void PasteKey(int keyIndex);
    // Waits for the user to click the key to swap `keyIndex` with. A click on anything else, Escape, or a
    // change of the layer cancels the wait.
    void BeginSwap(int keyIndex);
    void CancelSwap();
    // The key waiting for its partner, or -1.
    int SwapSource() const { return swapSource_; }

    QSize sizeHint() const override;

    static constexpr bool IsKeyIndex(int keyIndex) { return keyIndex >= 0 && keyIndex < KeyCount; }

protected:
    // `traceRedraw`: every redraw writes each key's cell and code to the debug output.
    KeyLayerPage(LayerIndex layer, bool traceRedraw, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Runs the key selection dialog on the key's current code; the chosen code when the user pressed OK.
    std::optional<KeyAssignmentCode> AskForCode(int keyIndex);
    void Redraw();
    void ShowKey(int keyIndex);
    void SwapWith(int keyIndex);
    void ShowStatus(const QString& text);

    // The texts that name and explain keys, looked up once per language rather than for every caption,
    // so that a redraw's debug output stays its trace of the keys.
    struct KeyTexts {
        QString name;        // %1 the key's number, %2 its caption
        QString notAssigned; // the caption of an empty key, in a name
        QString lockedBy;    // %1 the key's number, %2 its code on layer Default
    };
    static KeyTexts LoadKeyTexts(const QString& tag);

    LayerIndex layer_;
    bool traceRedraw_;
    KeyGrid* grid_;
    EditorDocument* document_ = nullptr;
    EditorDocument::Subscription subscription_;
    int swapSource_ = -1;
    KeyTexts texts_;
};

// A caption on one line, as a name or a tooltip quotes it.
QString OneLineCaption(KeyAssignmentCode code);

} // namespace r27
