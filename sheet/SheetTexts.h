#pragma once

#include <QString>

#include "model/TextLanguage.h"

namespace r27 {

// The keymap sheet's own words in one language. Key captions, step labels, macro modes and layer names are
// the same in every language, as on the pages.
struct SheetTexts {
    QString title;
    QString legend;
    QString lockKeys;
    QString macrosInUse;
    QString noMacros;
    QString continued;
    QString pageOf;    // "%1" the page, "%2" the number of pages
    QString macroName; // "%1" the macro's number

    static const SheetTexts& For(TextLanguage language);
};

} // namespace r27
