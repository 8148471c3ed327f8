#pragma once

#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

class QKeyEvent;

namespace r27 {

inline constexpr int KeyCount = 30;
inline constexpr int FirstKeyButtonId = 1001;

// Whether a key press walks a grid of buttons or presses the button with the focus: an arrow key, Return
// or Enter, without a modifier.
bool IsGridKey(const QKeyEvent& event);

// The button that an arrow key moves the focus to in a grid of `count` buttons laid out in rows of
// `columnCount` (button i in row i / columnCount, column i % columnCount): from `index` in the direction
// `rows`, `columns` (each -1, 0 or 1), passing over the buttons that `usable` refuses. -1 when there is
// none: at the edge of the grid the focus stays.
int GridNeighbour(int index, int count, int columnCount, int rows, int columns,
                  const std::function<bool(int)>& usable);

// A key button whose caption may run to several lines: "\n" breaks a line and a line that is too wide
// for the button wraps at its blanks. The caption is drawn as it stands, so an "&" in a key's name is shown
// and makes no keyboard mnemonic. A key of the grid (one given its number) shows its number small in the top
// left corner, keeps the caption of a locked (disabled) key readable with a lock in the top right corner,
// and is framed in the highlight colour while it has the focus, whatever the style draws for focus.
class KeyButton : public QPushButton {
    Q_OBJECT

public:
    explicit KeyButton(QWidget* parent, int keyNumber = -1);

    void SetCaption(const QString& caption);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int keyNumber_;
};

// The 30 keys of the keypad as six rows of five buttons, shared by the three key layer pages. Button
// 1001 + i stands for key i; a click, or Enter or Space on the key with the focus, is reported as a
// command carrying the button's control id, and a request for a key's context menu (by mouse or keyboard,
// on a locked key too) with the key's index. The arrow keys move the focus to the next key in their
// direction that is not locked; at the edge of the grid it stays. The grid grows and shrinks with the
// page, each key keeping its share of it.
class KeyGrid : public QWidget {
    Q_OBJECT

public:
    explicit KeyGrid(QWidget* parent);

    KeyButton* Button(int keyIndex) const { return buttons_.at(std::size_t(keyIndex)); }
    // The index of a key button of this grid, or -1.
    int KeyIndexOf(const QWidget* widget) const;
    // The key that an arrow key moves the focus to from `keyIndex`: `rows` and `columns` (each -1, 0 or 1)
    // give the direction; locked keys are passed over. -1 when there is none.
    int NeighbourOf(int keyIndex, int rows, int columns) const;

    static constexpr int Columns = 5;
    static constexpr int Rows = 6;

    QSize sizeHint() const override;

Q_SIGNALS:
    void commandIssued(int controlId);
    void keyMenuRequested(int keyIndex, const QPoint& globalPos);

protected:
    // Every key button leaves its menu request to its parent, a locked (disabled) one too.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The key buttons leave the arrow keys, Enter and Return to the grid.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<KeyButton*, KeyCount> buttons_{};
};

} // namespace r27
