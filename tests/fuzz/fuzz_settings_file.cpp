#include "launcher/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Any bytes give either settings, each on a line of its own in the order of the lines, or an error and no
// settings, a value without its quotes only with an error about its line; and nothing the sanitizers
// object to on the way through toml++.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = kestovar::frontends::settingsFromText(text, "kestovar.toml");
    if (!file.error.empty() && !file.settings.empty()) {
        std::abort();
    }
    if (file.bareValue &&
        (file.error.find(":" + std::to_string(file.bareValue->line) + ": ") == std::string::npos ||
         file.bareValue->name.empty() || file.bareValue->value.empty())) {
        std::abort();
    }
    std::size_t previous = 0;
    for (const auto& setting : file.settings) {
        if (setting.line <= previous) {
            std::abort();
        }
        previous = setting.line;
    }
    return 0;
}
