#pragma once

#include "facts/record_layout.h"
#include "machine/keys.h"
#include "machine/pointer.h"
#include "machine/services.h"
#include "meaning/screen_meaning.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::facts {

inline constexpr int pageCount = 9;
inline constexpr int infoAreaTop = 8;
inline constexpr int infoAreaBottom = 18;
inline constexpr int infoAreaLeft = 5;
inline constexpr int infoAreaWidth = 32;
// The text row of the sheet pictures' heading: the program's name, the same over every sheet, which a
// listener is not told at every page.
inline constexpr int sheetHeadingRow = 2;
// One line of a page: at (row, column) an optional label, then a heading or a field. A line that starts a
// list starts a value whose rows are each an item of it (an industry, a senator, a team), not the rows of
// one text.
struct SheetLine {
    int page = 0;
    int row = 0;
    int column = 0;
    std::string_view label;
    std::string_view heading;
    std::optional<Field> field; // none: the line prints its heading
    bool startsList = false;
};

// The table's mark of a line that starts a list.
inline constexpr bool itemised = true;

// clang-format off
inline constexpr SheetLine sheetLines[] = {
    // page row col label                heading   field                 starts
    {1,  8,  5, {}, "Date of", std::nullopt},
    {1,  9,  5, "Incorporation : ", {}, Field::incorporation1},
    {1, 10, 21, {}, {}, Field::incorporation2},
    {1, 12,  5, "State Area    : ", {}, Field::area},
    {1, 14,  5, "State Capitol : ", {}, Field::capitol},
    {1, 16,  5, "State Abbrev. : ", {}, Field::abbreviation},
    {1, 18,  5, "Pop.(1990 est): ", {}, Field::population},
    {2,  8,  5, "State Counties: ", {}, Field::counties},
    {2, 10,  5, "State Nickname: ", {}, Field::nickname1},
    {2, 11, 21, {}, {}, Field::nickname2},
    {2, 13,  5, "State Motto   : ", {}, Field::motto1},
    {2, 14, 21, {}, {}, Field::motto2},
    {2, 15, 21, {}, {}, Field::motto3},
    {2, 16, 21, {}, {}, Field::motto4},
    {2, 18,  5, "State Flower  : ", {}, Field::flower},
    {3,  8,  5, "State Bird    : ", {}, Field::bird1},
    {3,  9, 21, {}, {}, Field::bird2},
    {3, 11,  5, "State Tree    : ", {}, Field::tree1},
    {3, 12, 21, {}, {}, Field::tree2},
    {3, 14,  5, "State Animal  : ", {}, Field::animal1},
    {3, 15, 21, {}, {}, Field::animal2},
    {3, 17,  5, "State Song    : ", {}, Field::song1},
    {3, 18, 21, {}, {}, Field::song2},
    {4,  8,  5, {}, "Major", std::nullopt},
    {4,  9,  5, "Industries    : ", {}, Field::industry1, itemised},
    {4, 10, 21, {}, {}, Field::industry2},
    {4, 11, 21, {}, {}, Field::industry3},
    {4, 12, 21, {}, {}, Field::industry4},
    {4, 13, 21, {}, {}, Field::industry5},
    {4, 14, 21, {}, {}, Field::industry6},
    {4, 15, 21, {}, {}, Field::industry7},
    {4, 16, 21, {}, {}, Field::industry8},
    {4, 17, 21, {}, {}, Field::industry9},
    {4, 18, 21, {}, {}, Field::industry10},
    {5,  8,  5, "Governor : ", {}, Field::governor1},
    {5,  9, 16, {}, {}, Field::governor2},
    {5, 11,  5, "Senators : ", {}, Field::senator1, itemised},
    {5, 12, 16, {}, {}, Field::senator2},
    {5, 14,  5, "Attorney : ", {}, Field::attorneyGeneral1},
    {5, 15,  5, "General    ", {}, Field::attorneyGeneral2},
    {5, 17,  5, "Lieut.   : ", {}, Field::lieutenantGovernor1},
    {5, 18,  5, "Governor   ", {}, Field::lieutenantGovernor2},
    {6,  8,  5, "Football  : ", {}, Field::footballTeam1, itemised},
    {6,  9,  5, "Teams       ", {}, Field::footballTeam2},
    {6, 10, 17, {}, {}, Field::footballTeam3},
    {6, 12,  5, "Baseball  : ", {}, Field::baseballTeam1, itemised},
    {6, 13,  5, "Teams       ", {}, Field::baseballTeam2},
    {6, 14, 17, {}, {}, Field::baseballTeam3},
    {6, 16,  5, "Basketball: ", {}, Field::basketballTeam1, itemised},
    {6, 17,  5, "Teams       ", {}, Field::basketballTeam2},
    {6, 18, 17, {}, {}, Field::basketballTeam3},
    {7,  8, 13, {}, "Major Universities", std::nullopt},
    {7,  9, 13, {}, "(with enrollments)", std::nullopt},
    {7, 11,  5, {}, {}, Field::university1},
    {7, 12,  5, {}, {}, Field::university2},
    {7, 13,  5, {}, {}, Field::university3},
    {7, 14,  5, {}, {}, Field::university4},
    {7, 15,  5, {}, {}, Field::university5},
    {7, 16,  5, {}, {}, Field::university6},
    {7, 17,  5, {}, {}, Field::university7},
    {7, 18,  5, {}, {}, Field::university8},
    {8,  8,  5, {}, {}, Field::extraLine1},
    {8,  9,  5, {}, {}, Field::extraLine2},
    {8, 10,  5, {}, {}, Field::extraLine3},
    {8, 11,  5, {}, {}, Field::extraLine4},
    {8, 12,  5, {}, {}, Field::extraLine5},
    {8, 13,  5, {}, {}, Field::extraLine6},
    {8, 14,  5, {}, {}, Field::extraLine7},
    {8, 15,  5, {}, {}, Field::extraLine8},
    {8, 16,  5, {}, {}, Field::extraLine9},
    {8, 17,  5, {}, {}, Field::extraLine10},
    {8, 18,  5, {}, {}, Field::extraLine11},
    {9,  8,  9, {}, "Major Points of Interest", std::nullopt},
    {9, 10,  5, {}, {}, Field::pointOfInterest1},
    {9, 11,  5, {}, {}, Field::pointOfInterest2},
    {9, 12,  5, {}, {}, Field::pointOfInterest3},
    {9, 13,  5, {}, {}, Field::pointOfInterest4},
    {9, 14,  5, {}, {}, Field::pointOfInterest5},
    {9, 15,  5, {}, {}, Field::pointOfInterest6},
    {9, 16,  5, {}, {}, Field::pointOfInterest7},
    {9, 17,  5, {}, {}, Field::pointOfInterest8},
    {9, 18,  5, {}, {}, Field::pointOfInterest9},
};
// clang-format on

// What the pointer does on a sheet, as the key it stands for: the wheel turns the pages, a press turns to
// the next, the secondary button goes back to the map.
struct SheetPointerRow {
    machine::PointerAction action;
    machine::KeyPress key;
};

// clang-format off
inline constexpr SheetPointerRow sheetPointerTable[] = {
    // pointer                                 acts as
    {machine::PointerAction::wheelUp,        machine::plainKey(machine::scan::pgUp)},
    {machine::PointerAction::wheelDown,      machine::plainKey(machine::scan::pgDn)},
    {machine::PointerAction::primaryPress,   machine::plainKey(machine::scan::pgDn)},
    {machine::PointerAction::secondaryPress, machine::plainKey(machine::scan::esc)},
};
// clang-format on

// The place whose sheet is shown, as its pages' descriptions carry it: the name the sheet is known by
// ("Texas"), the place's number among those the program offers (-1: none) and its postal code.
struct SheetPlace {
    std::string_view name;
    int place = -1;
    std::string_view code;
};

// What a listener is told of a key that a screen has no use for.
inline constexpr std::string_view unusedKeyMeaning = "not a key here";

// Shows the record's nine pages, one at a time, from `firstPage` (1 unless asked), until Esc (or the
// pointer's secondary button) or a request to go to a place, which is returned for the map to answer. Each
// page is described by the sheet's name and its number ("Texas, page 2 of 9"), its place and page, its
// fields (see pageFields) and the words its picture shows (its block-letter title); a key it has no use
// for is explained, without a bell.
std::optional<machine::GoToPlace> runInfoSheet(machine::Services& services, meaning::ScreenMeaning& meaning,
                                               std::int16_t recordNumber, const SheetPlace& sheet = {},
                                               int firstPage = 1,
                                               const std::vector<meaning::PicturedWords>& picturedWords = {});
// A page's fields as a reader takes them, in screen order, from the text of each record field: a label over
// two rows is one label ("Attorney General", "Date of Incorporation"), a value over two rows one value
// (its parts; a list's items, where its first line starts one), a line of its own one field, and headings
// over each other one heading.
std::vector<meaning::DescribedField> pageFields(int page, const std::function<std::string_view(Field)>& text);
// The nine pages as pageFields reads them, each labelled as its screen is (see pageLabel).
std::vector<meaning::DescribedPage> sheetPages(std::string_view sheetName,
                                               const std::function<std::string_view(Field)>& text);
// The same of the record last read (see readRegionRecord), as it stands in the record buffer.
std::vector<meaning::DescribedPage> recordPages(const machine::Services& services,
                                                std::string_view sheetName);
// The description of a page of the sheet as it stands in the record buffer, the whole sheet with it.
meaning::ScreenDescription pageDescription(const machine::Services& services, const SheetPlace& sheet,
                                           int page,
                                           const std::vector<meaning::PicturedWords>& picturedWords = {});
// "Texas, page 2 of 9"; "Page 2 of 9" without a name.
std::string pageLabel(std::string_view sheetName, int page);
void clearInfoArea(machine::Services& services);
void drawInfoPage(machine::Services& services, int page);

} // namespace kestovar::facts
