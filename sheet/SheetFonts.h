#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace r27 {

// The sheet's one typeface, measured in points as it will be drawn on paper whatever the output's
// resolution. Needs a QGuiApplication (the font database).
struct SheetFont {
    qreal pointSize = 8;
    bool bold = false;

    QFont Font() const;
    qreal Width(const QString& text) const;
    qreal LineHeight() const;
    // Splits text into lines no wider than `width`: at blanks (which are dropped), after "/" and "-", and
    // inside a word only where the word alone is wider.
    QStringList Wrap(const QString& text, qreal width) const;
    // The text, shortened in the middle with an ellipsis where it is wider than `width`.
    QString Elide(const QString& text, qreal width) const;
};

} // namespace r27
