#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace r27 {

// How long a message that reports what just happened stays in the status bar before what it covers
// ("unsaved changes") shows again.
inline constexpr int PassingMessageMilliseconds = 5000;

// Shows a message in the status bar of `from`'s window for PassingMessageMilliseconds; nothing without one.
void ShowPassingMessage(const QWidget* from, const QString& text);

// The contrast of two colours as the accessibility guidelines measure it, from 1 (alike) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The least text contrast anything in the window may have: small text must stay readable for users with
// low vision.
inline constexpr double ReadableContrast = 4.5;

// `wanted` (a quieter colour, as for key numbers), moved towards `strong` (the text colour) just as far as
// it takes to reach ReadableContrast on `background`. `wanted`'s own alpha is laid over the background.
QColor ReadableOn(const QColor& wanted, const QColor& background, const QColor& strong);

} // namespace r27
