#pragma once

#include "pages/KeyGrid.h"

#include <QFont>
#include <QRect>

namespace r27 {

// A step button of the macro page: the step's number in its top corner and the step's caption below it,
// whole, in a smaller font where the button's own font would cut it off. The selected step is drawn pressed
// and framed in the highlight colour. Getting the keyboard focus selects the step, as a click does.
class MacroStepButton : public KeyButton {
    Q_OBJECT

public:
    MacroStepButton(int step, QWidget* parent);

    int Step() const { return step_; }
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }

    // Where the caption is drawn, and the font that shows it whole there.
    QRect CaptionArea() const;
    QFont CaptionFont() const;

Q_SIGNALS:
    void FocusedByUser(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The arrow keys, Enter and Return go to the page, which walks the steps as a grid.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont NumberFont() const;
    QRect ContentsArea() const;

    int step_;
    bool selected_ = false;
};

} // namespace r27
