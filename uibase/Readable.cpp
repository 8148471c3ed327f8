/*
 * Measures colour contrast by relative luminance and picks readable text colours: ReadableOn lays
 * the wanted colour over the background by its alpha, then walks it towards the strong colour in
 * twentieths until ReadableContrast is reached.
 */
#include "uibase/Readable.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace r27 {
namespace {

double Linear(double channel) {
    // Turns a gamma-encoded channel into linear light: 1.0 stays 1.0, 0.5 becomes about 0.214.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

QColor Mix(const QColor& a, const QColor& b, double share) {
    const auto channel = [share](float x, float y) { return x * (1.0 - share) + y * share; };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

} // namespace

void ShowPassingMessage(const QWidget* from, const QString& text) {
    // Only a QMainWindow has a status bar, so any other window gets no message.
    auto* frame = from != nullptr ? qobject_cast<QMainWindow*>(from->window()) : nullptr;
    if (frame != nullptr) {
        frame->statusBar()->showMessage(text, PassingMessageMilliseconds);
    }
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, const QColor& strong) {
    // Black at alpha 0.5 over white gives mid-grey; alpha 1 gives the wanted colour itself,
    // opaque.
    const QColor laid = Mix(background, wanted, wanted.alphaF());
    if (ContrastRatio(laid, background) >= ReadableContrast) {
        return laid;
    }
    // The least step towards the strong colour that is readable; the strong colour itself if none is.
    constexpr int Steps = 20;
    for (int step = 1; step <= Steps; ++step) {
        const QColor moved = Mix(laid, strong, double(step) / Steps);
        if (ContrastRatio(moved, background) >= ReadableContrast) {
            return moved;
        }
    }
    // Step 20 already equals the strong colour, so this is reached only when the strong colour
    // itself falls short.
    return strong;
}

} // namespace r27
