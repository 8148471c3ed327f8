#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "model/LanguageModuleText.h"

namespace {

// A module that holds exactly the given strings: escapes where the text needs them, and CR LF line ends,
// so that a text that itself ends in a carriage return keeps it.
std::string Written(const std::map<std::uint16_t, std::string>& strings) {
    std::string text;
    for (const auto& [id, value] : strings) {
        text += std::to_string(id) + '\t';
        for (const char c : value) {
            if (c == '\\') {
                text += "\\\\";
            } else if (c == '\n') {
                text += "\\n";
            } else if (c == '\t') {
                text += "\\t";
            } else {
                text += c;
            }
        }
        text += "\r\n";
    }
    return text;
}

} // namespace

// Any bytes give a set of strings (never a crash, never a read beyond the input), and writing that set as a
// module and reading it again gives the same set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto strings = r27::ParseLanguageModuleText(text);
    if (r27::ParseLanguageModuleText(Written(strings)) != strings) {
        std::abort();
    }
    return 0;
}
