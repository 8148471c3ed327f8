#pragma once

#include <optional>
#include <string_view>

namespace r27 {

// The language of the texts that the model words for people to read: list entries that have no string id,
// the keypad's information and refusals, the keymap sheet, the lines of a comparison and r27ctl's
// listings. The editor takes it from its language tag, r27ctl from its --lang option.
enum class TextLanguage { German, English };

// "de" or "de-DE" gives German, "en" or "en-EN" English; anything else none.
std::optional<TextLanguage> TextLanguageFromName(std::string_view name);

// Picks the German or the English one of two texts.
constexpr std::string_view InLanguage(TextLanguage language, std::string_view german,
                                      std::string_view english) {
    return language == TextLanguage::German ? german : english;
}

// The first entry of the key, modifier, macro and lock-key lists, which chooses nothing.
constexpr std::string_view NoneEntryText(TextLanguage language) {
    return InLanguage(language, "Keine", "None");
}

} // namespace r27
