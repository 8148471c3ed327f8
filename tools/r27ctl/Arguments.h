#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "model/TextLanguage.h"
#include "tools/r27ctl/Command.h"

namespace r27ctl {

// Whether a command takes "--lang de|en".
enum class LanguageOption { NotTaken, Taken };

// A command's arguments: its flags (such as "--json"), the language of "--lang de|en" (English when not
// given), and its operands.
struct Arguments {
    std::set<std::string_view> flags;
    r27::TextLanguage language = r27::TextLanguage::English;
    std::vector<std::string_view> operands;

    bool Has(std::string_view flag) const { return flags.contains(flag); }
};

// Splits the arguments: the flags named, "--lang" with its value where the command takes it, and exactly
// `operands` operands, in any order; "--" ends the options, so that an operand may begin with "-". None on
// anything else (an unknown option, one given twice, "--lang" without de or en, too many or too few
// operands).
std::optional<Arguments> ParseArguments(CommandArgs args, std::initializer_list<std::string_view> flags,
                                        std::size_t operands,
                                        LanguageOption language = LanguageOption::NotTaken);

} // namespace r27ctl
