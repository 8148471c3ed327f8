/*
 * Installs Qt's German translation of its own texts while the editor's tag is GermanTag and
 * removes it for any other tag, keeping the one installed translator in a static guarded pointer
 * between calls.
 */
#include "uibase/QtTranslation.h"

#include "uibase/LanguageText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace r27 {

void UseQtTranslationFor(const QString& tag) {
    // One translator for the application, owned by it; the language switch installs or removes it.
    static QPointer<QTranslator> german;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    if (tag != GermanTag) {
        if (german) {
            QCoreApplication::removeTranslator(german);
            // Deleting through the QPointer nulls it, so a later switch back to German loads anew.
            delete german.data();
        }
        return;
    }
    if (german) {
        return;
    }
    auto* translator = new QTranslator(application);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        german = translator;
    } else {
        // A translator that failed to load or install is dropped, leaving the pointer null so the
        // next German call retries.
        delete translator;
    }
}

} // namespace r27
