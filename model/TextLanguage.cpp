/*
 * Maps a tag to a TextLanguage; only the exact spellings below match, so "EN" or "en-US" give
 * none.
 */
#include "model/TextLanguage.h"

namespace r27 {

std::optional<TextLanguage> TextLanguageFromName(std::string_view name) {
    if (name == "de" || name == "de-DE") {
        return TextLanguage::German;
    }
    if (name == "en" || name == "en-EN") {
        return TextLanguage::English;
    }
    return std::nullopt;
}

} // namespace r27
