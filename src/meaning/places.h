#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestovar::meaning {

// A place the program can go to at once (a state): its postal code ("TX"; empty for a place that has none
// of its own) and its name ("Texas"). The program offers them in its own order; a place is named by its
// number in that order (machine::GoToPlace asks for one by it).
struct Place {
    std::string code;
    std::string name;

    bool operator==(const Place&) const = default;
};

// The place whose postal code or whole name this is, without regard to case, '_' and '-' taken as spaces
// ("tx", "Texas", "new_york"); none when no place has it.
std::optional<int> findPlace(std::span<const Place> places, std::string_view text);

// How a trace names the place of that number: its postal code, or its name where it has none; the number
// itself for one the program does not offer.
std::string traceNameOf(std::span<const Place> places, int place);

} // namespace kestovar::meaning
