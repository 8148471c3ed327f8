#pragma once

#include <QGuiApplication>

namespace r27 {

// Shows the busy cursor for as long as it lives: while a command talks to the keypad, the window may not
// look as if it were waiting for the user. The arrow stays part of it, so that a Cancel button still reads
// as clickable.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace r27
