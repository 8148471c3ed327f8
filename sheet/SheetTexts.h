#pragma once

#include <QString>

#include "model/TextLanguage.h"

namespace r27 {

// The keymap sheet's own words in one language. Everything else on the sheet (key captions, step labels,
// macro modes, lock-key entries, layer names) is the same in every language, as on the pages.
struct SheetTexts {
    QString title;
    QString legend;
    QString lockKeys;
    QString macrosInUse;
    QString noMacros;
    QString continued;
    QString pageOf; // "%1" the page, "%2" the number of pages

    static const SheetTexts& For(TextLanguage language);
};

} // namespace r27
