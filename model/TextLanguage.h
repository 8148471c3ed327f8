#pragma once

#include <optional>
#include <string_view>

namespace r27 {

// The language of what the program writes for people to read outside its windows: the keymap sheet and the
// lines of a comparison. The editor takes it from its language tag, r27ctl from its --lang option.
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
