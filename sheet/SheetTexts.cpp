/*
 * Holds the sheet's fixed wording in German and in English. Each set is a function-local static
 * built on first use, and For returns it by reference. Any language other than German gets the
 * English set. The %1 and %2 placeholders in the page and macro strings are left for the caller to
 * fill.
 */
#include "sheet/SheetTexts.h"

namespace r27 {

const SheetTexts& SheetTexts::For(TextLanguage language) {
    static const SheetTexts german{
        QStringLiteral("R27 Tastenbelegung"),
        QStringLiteral("Dick umrandet: FN-Funktion. Kleine Zahl: Nummer der Taste."),
        QStringLiteral("Lock Tasten"),
        QStringLiteral("Makros in Verwendung"),
        QStringLiteral("Keine Makros in Verwendung."),
        QStringLiteral("Fortsetzung"),
        QStringLiteral("Seite %1 von %2"),
        QStringLiteral("Makro #%1"),
    };
    static const SheetTexts english{
        QStringLiteral("R27 keymap"),
        QStringLiteral("Thick frame: FN function. Small number: key number."),
        QStringLiteral("Lock keys"),
        QStringLiteral("Macros in use"),
        QStringLiteral("No macros in use."),
        QStringLiteral("continued"),
        QStringLiteral("Page %1 of %2"),
        QStringLiteral("Macro #%1"),
    };
    return language == TextLanguage::German ? german : english;
}

} // namespace r27
