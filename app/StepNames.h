#pragma once

#include "document/EditName.h"

#include <QString>

namespace r27 {

class CR27View;

// The name of a step as the Edit menu shows it after "Undo: " ("key 7 on FN1", "step 3 of Macro #5"), in
// the language of `tag`. The mouse options page names its own controls, in the language it shows.
QString StepText(const EditName& name, const CR27View& view, const QString& tag);

// The tab of the page on which an edit was made; -1 for a replacement of the whole configuration.
int TabOfEdit(const EditName& edit);

} // namespace r27
