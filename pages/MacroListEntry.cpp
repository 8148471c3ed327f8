/*
 * Names a macro for the macro lists: the number alone for an unused macro, and otherwise the
 * number with its mode and the count of steps in use.
 */
#include "pages/MacroListEntry.h"

#include "model/ConfigurationText.h"
#include "model/MacroSteps.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

namespace r27 {

QString MacroListEntry(std::size_t macro, const MacroRecord& record, const QString& tag) {
    const QString number = LoadLangString(text::MacroName, tag).arg(macro);
    if (!IsMacroInUse(record)) {
        return number;
    }
    const std::uint8_t mode = record[0];
    // A mode byte past the known modes is shown by its number, through a text of its own.
    const QString modeText = mode < MacroModeCount
                                 ? QString::fromStdString(MacroModeText(mode, TextLanguageOf(tag)))
                                 : LoadLangString(text::MacroListOtherMode, tag).arg(int(mode));
    return QStringLiteral("%1 - %2, %3").arg(number, modeText).arg(MacroStepsInUse(record));
}

} // namespace r27
