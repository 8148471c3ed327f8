#pragma once

#include <string>
#include <string_view>

namespace r27 {

// A word of a command that the check suggests, quoted so that a shell reads it back byte for byte when the
// line is pasted: a name holding $(...), backticks, quotes, spaces or a line break stays one word and runs
// nothing. A word of plain characters only (letters, digits and _@%+=:,./-) stays as it is; one with a
// character that printed names escape (a line break, another control, a bidirectional control) is written
// as bash's $'...' with that character's bytes escaped, so that the line stays one line and shows what it
// runs; any other word goes into single quotes.
std::string QuoteForShell(std::string_view word);

} // namespace r27
