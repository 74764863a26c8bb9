#pragma once

#include <string>
#include <string_view>

namespace kestovar::frontends {

// An abbreviation the screen shows, and the words a listener is to hear for it: a voice reads
// "Pop.(1990 est)" as letters and numbers, "sq.mi." as "S Q dot my". The screen, the page's text view and
// what is copied from it keep the letters (the page marks them, with the words as their title).
struct Abbreviation {
    std::string_view letters;
    std::string_view words;
};

// Every abbreviation of the screens and the bundled sheets that a voice misreads. Case counts ("ft" is
// feet, "Ft." would be a fort); where one is the start of another, either order is right (the longest
// is taken).
// clang-format off
inline constexpr Abbreviation screenAbbreviations[] = {
    // letters          words
    {"Pop.(1990 est)",  "Population, 1990 estimate"},
    {"sq.mi.",          "square miles"},
    {"Abbrev.",         "Abbreviation"},
    {"Lieut.",          "Lieutenant"},
    {"PgDn/PgUp",       "Page Down, Page Up"},
    {"PgDn",            "Page Down"},
    {"PgUp",            "Page Up"},
    {"Esc",             "Escape"},
    {"Univ.",           "University"},
    {"Natl.",           "National"},
    {"Mtn.",            "Mountain"},
    {"ft",              "feet"},
    {"(D)",             "(Democrat)"},
    {"(R)",             "(Republican)"},
};
// clang-format on

// The abbreviation (its place in screenAbbreviations) that text shows at `at`, as a whole (no letter or
// digit just before or after it), the longest where several do; -1 for none. UTF-8 or code page 437.
int abbreviationAt(std::string_view text, std::size_t at);

// The text as a listener is to hear it: each abbreviation a whole of it shows read as its words ("268,601
// square miles").
std::string spokenWords(std::string_view text);

} // namespace kestovar::frontends
