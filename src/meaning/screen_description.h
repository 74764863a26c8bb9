#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestovar::meaning {

// What the program says a screen means, for a person who cannot see it. Texts are code page 437 bytes, as
// the screen shows them.

// One thing a screen shows: a label and its value, whose parts are the rows the value stands on ("I Love
// You," and "California"), each without the spaces around it. A line of its own (a university, a point
// of interest) has no label; a heading has no parts. A listed value's parts are the items of a list, a row
// each ("Oil and gas", "Mining"), not the rows of one text.
struct DescribedField {
    std::string label;
    std::vector<std::string> parts;
    bool listed = false;

    bool operator==(const DescribedField&) const = default;
};

// A page of a longer whole (one of a sheet's nine): its label and its fields.
struct DescribedPage {
    std::string label;
    std::vector<DescribedField> fields;

    bool operator==(const DescribedPage&) const = default;
};

// A part of the picture that shows words (a sheet's state name in block letters): where it stands, in the
// screen's pixels, and the words it shows, for a front end that draws the picture too small to read.
struct PicturedWords {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;

    bool operator==(const PicturedWords&) const = default;
};

struct ScreenDescription {
    // What the screen is: "Map: Texas", "Texas, page 2 of 9". Empty: the program says nothing of it.
    std::string label;
    // Where the screen stands, as data beside the label, so that no reader parses the label back: the
    // place it shows (its number among the places offered, -1 for none) with that place's postal code
    // (empty where it has none), and on a sheet the page (from 1; 0 elsewhere).
    int place = -1;
    std::string placeCode;
    int page = 0;
    // What it shows, in screen order.
    std::vector<DescribedField> fields;
    // Where one can go from it, for a person asking where they are: on the map each direction and the
    // state it leads to ("Up" and "Oklahoma"; "Down" and "none"), on a sheet the keys that turn its pages.
    std::vector<DescribedField> ways;
    // The whole the screen is a part of, for reading it through: a sheet's nine pages. Empty otherwise.
    std::vector<DescribedPage> document;
    // The text rows (bit r - 1 for row r) that the fields and the label stand for: a reader takes them from
    // here, not from the screen. The other rows (a picture's own words) are read from display memory.
    std::uint32_t describedRows = 0;
    // Rows of the picture's own words that a listener is not told with the screen, for they say the same
    // on every screen of its kind (the program's name over every sheet). They are still the screen's text.
    std::uint32_t quietRows = 0;
    // The parts of the picture that are words.
    std::vector<PicturedWords> picturedWords;
    // The screen goes on from the one before rather than replacing it (a failure's report printed over
    // it, scrolling it up): a reader takes a row it has seen before, wherever it now stands, as not new.
    bool continuesScreen = false;

    bool operator==(const ScreenDescription&) const = default;
};

constexpr std::uint32_t rowsBit(int first, int last) {
    std::uint32_t bits = 0;
    for (int row = first; row <= last; ++row) {
        bits |= std::uint32_t{1} << (row - 1);
    }
    return bits;
}

constexpr bool hasRow(std::uint32_t rows, int row) {
    return row >= 1 && row <= 32 && ((rows >> (row - 1)) & 1U) != 0;
}

constexpr bool isDescribedRow(const ScreenDescription& description, int row) {
    return hasRow(description.describedRows, row);
}

constexpr bool isQuietRow(const ScreenDescription& description, int row) {
    return hasRow(description.quietRows, row);
}

// A field's value as one text: its parts joined with single spaces, a listed value's items with ", "
// ("Oil and gas, Mining, Uranium"). Empty parts are left out.
std::string fieldValue(const DescribedField& field);

} // namespace kestovar::meaning
