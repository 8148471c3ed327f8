#pragma once

#include "document/EditorDocument.h"
#include "model/MouseSettings.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace r27 {

class CHexEdit;

// The page of the pointing-device settings: the function list, eight option boxes, axis range and dead
// zones, four ballistic options and the eight-value ballistic table. The controls show the document's
// settings and are redrawn whenever they change there; each change the user makes (a choice, a click, a
// finished number) is one edit of the document.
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

    // The document the page shows and edits, set once by the editor view; the page draws it at once.
    void Attach(EditorDocument& document);

    void ApplyLanguage();

    // The settings as the controls show them (a field without a number counts 0), to check that the page
    // shows the document's.
    MouseSettings ShownSettings() const;

    // What the page calls a control of a setting (its label, or its text), in the language it shows;
    // empty for an id that is no such control.
    QString ControlName(int controlId) const;
    // The same for a setting by its place in MouseSettingFields.
    QString SettingName(std::size_t field) const;

    std::array<CHexEdit*, 8> ballisticFields{};
    std::array<QCheckBox*, 4> ballisticOptionBoxes{};
    std::array<QCheckBox*, 8> optionBoxes{};
    std::array<CHexEdit*, 4> axisFields{};
    QComboBox* functionList = nullptr;
    QPushButton* defaultsButton = nullptr;

private:
    void Show(const MouseSettings& settings);
    // The user changed `field` to what the controls now show.
    void TakeSetting(std::size_t field);
    // The settings with the control of `field` read into them; a field without a number counts 0.
    MouseSettings WithControl(MouseSettings settings, std::size_t field) const;
    // The control that shows a setting.
    QWidget* ControlOf(std::size_t field) const;

    EditorDocument* document_ = nullptr;
    EditorDocument::Subscription subscription_;
};

} // namespace r27
