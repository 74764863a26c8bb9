#include "machine/display.h"
#include "machine/key_script.h"
#include "machine/keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// A script either parses whole or names its bad token; every key it yields names itself the same way back,
// every pointer event lies on the widest screen, and every find's words are words the find takes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parse =
        kestovar::machine::parseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parse.error.empty() && !parse.items.empty()) {
        std::abort();
    }
    for (const auto& item : parse.items) {
        if (item.key &&
            kestovar::machine::keyFromToken(kestovar::machine::tokenForKey(*item.key)) != item.key) {
            std::abort();
        }
        // A find's words are as many as the find takes, none of them a space or its stand-in.
        const auto& find = item.find;
        if (find && (find->empty() || find->size() > kestovar::machine::longestFindWords ||
                     find->find_first_of("_\t\n\r\f\v") != std::string::npos)) {
            std::abort();
        }
        const auto& pointer = item.pointer;
        if (pointer && (pointer->x < 0 || pointer->x >= kestovar::machine::widePixelWidth || pointer->y < 0 ||
                        pointer->y >= kestovar::machine::screenPixelHeight)) {
            std::abort();
        }
    }
    return 0;
}
