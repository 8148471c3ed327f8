#pragma once

#include <QPushButton>
#include <QWidget>

#include <array>

namespace r27 {

inline constexpr int KeyCount = 30;
inline constexpr int FirstKeyButtonId = 1001;

// A key button whose caption may run to several lines: "\n" breaks a line and a line that is too wide
// for the button wraps at its blanks. The caption is drawn as it stands, so an "&" in a key's name is shown
// and makes no keyboard mnemonic.
class KeyButton : public QPushButton {
    Q_OBJECT

public:
    explicit KeyButton(QWidget* parent);

    void SetCaption(const QString& caption);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The 30 keys of the keypad as six rows of five buttons, shared by the three key layer pages. Button
// 1001 + i stands for key i; a click is reported as a command carrying the button's control id, and a
// request for a key's context menu (by mouse or keyboard, on a locked key too) with the key's index.
class KeyGrid : public QWidget {
    Q_OBJECT

public:
    explicit KeyGrid(QWidget* parent);

    KeyButton* Button(int keyIndex) const { return buttons_.at(std::size_t(keyIndex)); }
    // The index of a key button of this grid, or -1.
    int KeyIndexOf(const QWidget* widget) const;

Q_SIGNALS:
    void commandIssued(int controlId);
    void keyMenuRequested(int keyIndex, const QPoint& globalPos);

protected:
    // Every key button leaves its menu request to its parent, a locked (disabled) one too.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::array<KeyButton*, KeyCount> buttons_{};
};

} // namespace r27
