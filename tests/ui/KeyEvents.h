#pragma once

#include "pages/KeyList.h"
#include "pages/NativeScanCode.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <cstdint>

namespace r27::testing {

// The native scan code that this platform reports for a Linux key code.
inline std::uint32_t NativeScanCodeFor(std::uint32_t evdev) {
#if defined(Q_OS_WIN)
    return WindowsScanCodeFromEvdev(evdev);
#else
    return evdev + XkbKeycodeOffset;
#endif
}

// Sends what the platform sends when a key goes down, to `target`.
inline void Press(QWidget* target, Qt::Key key, std::uint32_t evdev) {
    const std::uint32_t native = NativeScanCodeFor(evdev);
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::NoModifier, native, 0, 0);
    QApplication::sendEvent(target, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, native, 0, 0);
    QApplication::sendEvent(target, &press);
}

// Sends what the platform sends when a key comes up, to the focused control of `window`.
inline void Release(QWidget* window, Qt::Key key, std::uint32_t evdev, bool autoRepeat = false) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, NativeScanCodeFor(evdev), 0, 0, QString(),
                      autoRepeat);
    QApplication::sendEvent(window->focusWidget() != nullptr ? window->focusWidget() : window, &release);
}

// Sends what the platform sends for one key press and release to the focused control of `window`.
inline void PressAndRelease(QWidget* window, Qt::Key key, std::uint32_t evdev,
                            bool autoRepeatRelease = false) {
    Press(window->focusWidget() != nullptr ? window->focusWidget() : window, key, evdev);
    Release(window, key, evdev, autoRepeatRelease);
}

// What a combo box does when the user picks an entry from its list.
inline void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// What a user's choice of the entry of a table row from a key dialog's key list does.
inline void ChooseRow(KeyList* list, std::size_t row) {
    Choose(list, list->PositionOf(row));
}

// Replaces a field's text as the user would: focus, select all, then type. The edit is not finished
// until Enter or the focus leaves.
inline void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, field, static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch),
                            Qt::NoModifier);
    }
}

// Retypes a field and finishes the edit with Return, as a user who goes on to another page does.
inline void RetypeAndFinish(QLineEdit* field, const QString& text) {
    Retype(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The Linux key code of the left Ctrl key.
inline constexpr std::uint32_t EvdevLeftCtrl = 29;

// Sends what the platform sends when the user holds the left Ctrl key, presses and releases `key`, and lets
// go of Ctrl, each to the control of `window` that has the focus at that moment.
inline void PressAndReleaseWithCtrl(QWidget* window, Qt::Key key, std::uint32_t evdev) {
    const auto send = [window](QEvent::Type type, Qt::Key sent, std::uint32_t code,
                               Qt::KeyboardModifiers held) {
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        if (type == QEvent::KeyPress) {
            QKeyEvent shortcut(QEvent::ShortcutOverride, sent, held, NativeScanCodeFor(code), 0, 0);
            QApplication::sendEvent(target, &shortcut);
        }
        QKeyEvent event(type, sent, held, NativeScanCodeFor(code), 0, 0);
        QApplication::sendEvent(target, &event);
    };
    const Qt::KeyboardModifiers withCtrl = key == Qt::Key_Enter ? Qt::ControlModifier | Qt::KeypadModifier
                                                                : Qt::KeyboardModifiers(Qt::ControlModifier);
    send(QEvent::KeyPress, Qt::Key_Control, EvdevLeftCtrl, Qt::ControlModifier);
    send(QEvent::KeyPress, key, evdev, withCtrl);
    send(QEvent::KeyRelease, key, evdev, withCtrl);
    send(QEvent::KeyRelease, Qt::Key_Control, EvdevLeftCtrl, Qt::NoModifier);
}

} // namespace r27::testing
