#pragma once

#include <QString>

namespace r27 {

// Qt's own texts (the standard buttons of message boxes and dialogs, the file dialog, the context menus of
// text fields) in the editor's language instead of the desktop's: Qt's German translation while the editor
// speaks German, Qt's built-in English for English. Without the translation files (Debian's
// qt6-translations-l10n) Qt stays in English.
void UseQtTranslationFor(const QString& tag);

} // namespace r27
