/*
 * Finds a place by its code or name, and gives the text that names a place by number. Both work on
 * indexes into the caller's list, so a number holds only for that same order.
 */
#include "meaning/places.h"

#include "machine/decimal.h"
#include "machine/keys.h"

namespace kestovar::meaning {

namespace {

// A place as a script or a link writes it: '_' and '-' for the spaces a token cannot hold.
std::string spacedName(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        c = c == '_' || c == '-' ? ' ' : c;
    }
    return name;
}

} // namespace

std::optional<int> findPlace(std::span<const Place> places, std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // All codes are tried before any name, so a text that is one place's code and another's name
    // means the former.
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i].code.empty() && machine::sameIgnoringCase(places[i].code, text)) {
            return static_cast<int>(i);
        }
    }
    const std::string name = spacedName(text);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The offered name is respaced too, so a hyphen in it matches a space.
        if (machine::sameIgnoringCase(spacedName(places[i].name), name)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::string traceNameOf(std::span<const Place> places, int place) {
    if (place < 0 || static_cast<std::size_t>(place) >= places.size()) {
        return machine::decimal(place);
    }
    const Place& offered = places[static_cast<std::size_t>(place)];
    return offered.code.empty() ? offered.name : offered.code;
}

} // namespace kestovar::meaning
