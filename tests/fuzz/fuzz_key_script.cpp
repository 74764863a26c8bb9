#include "machine/display.h"
#include "machine/go_to_place.h"
#include "machine/keys.h"
#include "script/key_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

using namespace kestovar;

// Every step the parse yields stands for itself: a key names itself the same way back, a pointer event
// lies on the widest screen, a goto and a screenshot name a text of the script's, a page within a sheet's.
bool stepHolds(const script::KeyScript& parsed, const script::ScriptStep& step) {
    if (const auto* key = std::get_if<machine::KeyPress>(&step)) {
        return machine::keyFromToken(machine::tokenForKey(*key)) == *key;
    }
    if (const auto* pointer = std::get_if<machine::PointerEvent>(&step)) {
        return pointer->x >= 0 && pointer->x < machine::widePixelWidth && pointer->y >= 0 &&
               pointer->y < machine::screenPixelHeight;
    }
    if (const auto* goTo = std::get_if<script::GoToStep>(&step)) {
        if (goTo->token >= parsed.goTos.size()) {
            return false;
        }
        const script::GoToToken& token = parsed.goToOf(*goTo);
        return !token.place.empty() && token.page >= 0 && token.page <= machine::largestPageAsked;
    }
    const auto shot = std::get<script::ShotStep>(step);
    return shot.path < parsed.shotPaths.size() && !parsed.shotPathOf(shot).empty();
}

} // namespace

// A script either parses whole or names its bad token and keeps nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parse = script::parseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
    const script::KeyScript& parsed = parse.script;
    if (!parse.error.empty() &&
        (!parsed.steps.empty() || !parsed.goTos.empty() || !parsed.shotPaths.empty())) {
        std::abort();
    }
    for (const auto& step : parsed.steps) {
        if (!stepHolds(parsed, step)) {
            std::abort();
        }
    }
    return 0;
}
