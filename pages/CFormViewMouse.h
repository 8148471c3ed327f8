#pragma once

#include "device/link/Protocol.h"
#include "model/MouseSettings.h"
#include "pages/PageEdit.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace r27 {

class CHexEdit;
class CHidDevice;

// The page of the pointing-device settings: the function list, eight option boxes, axis range and dead
// zones, four ballistic options and the eight-value ballistic table. The settings live in its controls
// and become a MouseSettingsRecord only when asked for one. Each change the user makes (a choice, a click, a
// finished number) is reported by Edited; what the page is told to show is not.
class CFormViewMouse : public QWidget {
    Q_OBJECT
public:
    static constexpr int FunctionListId = 1052;
    static constexpr int DefaultsButtonId = 1027;
    // Control ids by bit of the option byte (Auto Center is bit 2, Auto Range bit 3, the reverse of their
    // order on screen) and of the ballistic option byte.
    static constexpr std::array<int, 8> OptionBoxIds{1003, 1004, 1006, 1005, 1007, 1008, 1009, 1010};
    static constexpr std::array<int, 4> BallisticOptionBoxIds{1023, 1024, 1025, 1026};
    // Axis minimum, axis maximum, dead zone X/Y, dead zone Z.
    static constexpr std::array<int, 4> AxisFieldIds{1011, 1012, 1013, 1014};
    // The ballistic table, values 1 to 8; the sixth field's id is 5.
    static constexpr std::array<int, 8> BallisticFieldIds{1015, 1016, 1017, 1018, 1019, 5, 1021, 1022};

    explicit CFormViewMouse(QWidget* parent = nullptr);

    void ApplyLanguage();
    // "Off", every box cleared, and the default axis, dead-zone and ballistic values.
    void LoadDefaults();

    // Shows bytes 0 to 14 of a record; byte 15 is ignored. A shorter span (a short file line) sets only
    // the controls whose bytes it holds and leaves the others as they are.
    void ShowSettings(std::span<const std::uint8_t> record);
    // The settings as the controls hold them; a field without a number counts 0.
    MouseSettings Settings() const;
    // The record Save writes: all sixteen bytes, byte 15 always 255.
    MouseSettingsRecord BuildSettings() const;

    // The download's part of this page, while the keypad is open: asks the keypad for its pointing-device
    // settings and shows them.
    void ReadSettingsFromDevice();
    // Shows an answer that was already received; a failed exchange (ok false) leaves the page as it was.
    void ShowPointingDeviceAnswer(bool ok, const Report& answer);

    // What the page calls a control of a setting (its label, or its text), in the language it shows;
    // empty for an id that is no such control.
    QString ControlName(int controlId) const;

    // Non-owning; set by the editor view.
    CHidDevice* device = nullptr;

    std::array<CHexEdit*, 8> ballisticFields{};
    std::array<QCheckBox*, 4> ballisticOptionBoxes{};
    std::array<QCheckBox*, 8> optionBoxes{};
    std::array<CHexEdit*, 4> axisFields{};
    QComboBox* functionList = nullptr;
    QPushButton* defaultsButton = nullptr;

Q_SIGNALS:
    void Edited(const r27::PageEdit& edit);

private:
    void ReportEdit(PageEdit::Kind kind, int control);
};

} // namespace r27
