/*
 * Splits a command's arguments into its flags, an optional "--lang" value and its operands, and
 * returns none on any argument the command does not accept.
 */
#include "tools/r27ctl/Arguments.h"

#include <algorithm>

namespace r27ctl {

std::optional<Arguments> ParseArguments(CommandArgs args, std::initializer_list<std::string_view> flags,
                                        std::size_t operands, LanguageOption language) {
    Arguments parsed;
    bool optionsDone = false;
    bool languageGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is always an operand, and once "--" has been seen every later argument is one
        // too, even "-x" or "--".
        if (optionsDone || arg == "-" || !arg.starts_with("-")) {
            parsed.operands.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--lang" && language == LanguageOption::Taken && !languageGiven &&
                   i + 1 < args.size()) {
            // The ++i takes the value along, so "--lang de" counts as a single argument. A second
            // "--lang", or one given as the last argument, falls through to the later branches,
            // which refuse it unless "--lang" is among `flags`.
            const auto named = r27::TextLanguageFromName(args[++i]);
            if (!named) {
                return std::nullopt;
            }
            parsed.language = *named;
            languageGiven = true;
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end() && !parsed.flags.contains(arg)) {
            parsed.flags.insert(arg);
        } else {
            // Reached by an unknown option, a repeated flag, or a "--lang" the command does not
            // take.
            return std::nullopt;
        }
    }
    // The count is checked only after every argument has been seen, so operands may stand before,
    // between or after the options.
    if (parsed.operands.size() != operands) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace r27ctl
