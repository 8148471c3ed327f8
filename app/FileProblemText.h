#pragma once

#include "model/FileProblem.h"

#include <QString>

namespace r27 {

// Why a file could not be opened or saved, as one sentence in the language of `tag`. Refusals the system
// gives for reasons of its own show the system's text.
QString FileProblemText(const FileProblem& problem, const QString& tag);

} // namespace r27
