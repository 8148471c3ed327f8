// Feeds arbitrary bytes to the keytable reader, and whatever it accepts through the open-then-save path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "model/ConfigurationDiff.h"
#include "model/EditorFileState.h"
#include "model/FnLayers.h"
#include "model/KeytableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = r27::ParseKeytable(std::span(data, size));
    if (!result) {
        return 0;
    }
    if (result.content->customBytes.size() > r27::CustomByteCount ||
        result.content->mouseBytes.size() > r27::MouseSettingsSize) {
        std::abort();
    }
    // What Save writes after opening must read back to the very same file, with nothing left to complete
    // and nothing that a comparison could tell apart.
    r27::EditorFileState state = r27::EditorFileState::FromKeytable(*result.content);
    r27::CompleteFnCopies(state.configuration);
    const auto saved = r27::SerializeKeytable(state.BuildKeytable());
    const auto again = r27::ParseKeytable(saved);
    if (!again) {
        std::abort();
    }
    r27::EditorFileState reopened = r27::EditorFileState::FromKeytable(*again.content);
    if (r27::CompleteFnCopies(reopened.configuration) != 0 ||
        r27::SerializeKeytable(reopened.BuildKeytable()) != saved || !(reopened == state) ||
        !r27::CompareConfigurations(state, reopened, r27::TextLanguage::English).empty()) {
        std::abort();
    }
    return 0;
}
