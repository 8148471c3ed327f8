#pragma once

#include "model/DeviceConfiguration.h"

#include <QString>

#include <cstddef>

namespace r27 {

// How the lists that choose a macro (the macro page's and the key dialog's) name one, in the language of
// `tag`: "Makro #12", and for a macro in use its mode and how many steps hold something ("Makro #12 -
// Typing, 5"; a Cell macro's time-out counts as one), so that both lists mark the same macros.
QString MacroListEntry(std::size_t macro, const MacroRecord& record, const QString& tag);

} // namespace r27
