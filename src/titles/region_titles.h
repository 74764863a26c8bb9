#pragma once

#include "machine/services.h"
#include "map/region_table.h"
#include "meaning/screen_description.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kestovar::titles {

inline constexpr int titleRow = 30;
inline constexpr int titleColour = 1;
inline constexpr std::size_t maxTitleLetters = 13;

// A Region's name in block letters: the letters in drawing order with the column of each start point.
struct RegionTitle {
    std::string_view letters;
    std::array<std::int16_t, maxTitleLetters> x{};
};

// clang-format off
inline constexpr std::array<RegionTitle, map::regionCount> regionTitleTable = {{
    // letters        x of each letter
    {"CALIFORNIA", {100, 112, 123, 135, 142, 154, 165, 178, 191, 198}}, // 0 California
    {"OREGON", {120, 131, 144, 158, 170, 181}}, // 1 Oregon
    {"WASHINGTON", {100, 119, 132, 143, 156, 161, 176, 186, 201, 212}}, // 2 Washington
    {"NEVADA", {115, 128, 140, 155, 166, 181}}, // 3 Nevada
    {"ARIZONA", {111, 122, 135, 140, 154, 165, 180}}, // 4 Arizona
    {"NEWMEXICO", {98, 111, 123, 150, 167, 179, 195, 202, 214}}, // 5 New Mexico
    {"TEXAS", {121, 134, 146, 164, 177}}, // 6 Texas
    {"UTAH", {132, 145, 160, 171}}, // 7 Utah
    {"COLORADO", {105, 117, 128, 142, 153, 168, 179, 194}}, // 8 Colorado
    {"IDAHO", {124, 129, 144, 155, 170}}, // 9 Idaho
    {"MONTANA", {105, 124, 135, 148, 163, 174, 189}}, // 10 Montana
    {"WYOMING", {106, 123, 138, 149, 166, 171, 186}}, // 11 Wyoming
    {"NORTHDAKOTA", {77, 92, 103, 116, 129, 156, 171, 182, 198, 209, 224}}, // 12 North Dakota
    {"SOUTHDAKOTA", {79, 92, 103, 116, 129, 156, 171, 182, 198, 209, 224}}, // 13 South Dakota
    {"NEBRASKA", {110, 123, 135, 148, 163, 176, 187, 204}}, // 14 Nebraska
    {"KANSAS", {116, 133, 144, 159, 172, 185}}, // 15 Kansas
    {"OKLAHOMA", {106, 117, 132, 146, 157, 172, 183, 202}}, // 16 Oklahoma
    {"MINNESOTA", {106, 123, 128, 141, 154, 168, 181, 192, 207}}, // 17 Minnesota
    {"IOWA", {132, 139, 150, 169}}, // 18 Iowa
    {"MISSOURI", {106, 123, 130, 143, 156, 167, 180, 193}}, // 19 Missouri
    {"ARKANSAS", {106, 117, 130, 147, 158, 173, 185, 198}}, // 20 Arkansas
    {"LOUISIANA", {106, 120, 131, 144, 151, 162, 169, 180, 195}}, // 21 Louisiana
    {"WISCONSIN", {106, 123, 130, 143, 155, 166, 181, 192, 197}}, // 22 Wisconsin
    {"MICHIGAN", {116, 133, 140, 150, 163, 170, 182, 193}}, // 23 Michigan (upper peninsula)
    {"ILLINOIS", {111, 116, 128, 140, 146, 161, 172, 179}}, // 24 Illinois
    {"INDIANA", {116, 121, 134, 147, 154, 165, 180}}, // 25 Indiana
    {"KENTUCKY", {106, 121, 133, 146, 159, 174, 184, 199}}, // 26 Kentucky
    {"MISSISSIPPI", {99, 116, 123, 136, 147, 154, 167, 178, 184, 197, 210}}, // 27 Mississippi
    {"ALABAMA", {110, 121, 135, 146, 161, 172, 191}}, // 28 Alabama
    {"GEORGIA", {115, 125, 139, 150, 165, 175, 182}}, // 29 Georgia
    {"FLORIDA", {123, 133, 147, 158, 171, 176, 191}}, // 30 Florida
    {"SOUTHCAROLINA", {69, 82, 93, 106, 119, 146, 158, 169, 184, 195, 207, 212, 227}}, // 31 South Carolina
    {"NORTHCAROLINA", {67, 82, 93, 106, 119, 146, 158, 169, 184, 195, 207, 212, 227}}, // 32 North Carolina
    {"TENNESSEE", {105, 118, 130, 143, 156, 170, 183, 194, 206}}, // 33 Tennessee
    {"OHIO", {139, 150, 163, 170}}, // 34 Ohio
    {"WESTVIRGINIA", {90, 107, 121, 131, 152, 165, 170, 185, 195, 200, 213, 220}}, // 35 West Virginia
    {"VIRGINIA", {120, 133, 138, 153, 163, 168, 181, 188}}, // 36 Virginia
    {"PENNSYLVANIA", {93, 106, 118, 131, 146, 157, 170, 182, 197, 208, 221, 228}}, // 37 Pennsylvania
    {"MARYLAND", {100, 119, 130, 143, 156, 170, 181, 194}}, // 38 Maryland
    {"NEWYORK", {100, 113, 125, 151, 166, 177, 190}}, // 39 New York
    {"NEWJERSEY", {98, 111, 123, 159, 162, 174, 189, 200, 212}}, // 40 New Jersey
    {"VERMONT", {110, 123, 135, 148, 167, 178, 191}}, // 41 Vermont
    {"NEWHAMPSHIRE", {80, 93, 105, 139, 154, 165, 182, 197, 208, 221, 226, 239}}, // 42 New Hampshire
    {"MASSACHUSETTS", {80, 99, 112, 125, 138, 151, 161, 174, 189, 200, 212, 225, 240}}, // 43 Massachusetts
    {"CONNECTICUT", {95, 107, 118, 131, 144, 158, 168, 181, 188, 198, 211}}, // 44 Connecticut
    {"RHODEISLAND", {88, 101, 116, 127, 140, 164, 171, 182, 196, 207, 220}}, // 45 Rhode Island
    {"MAINE", {125, 144, 155, 160, 173}}, // 46 Maine
    {"DELAWARE", {110, 123, 135, 149, 160, 179, 190, 203}}, // 47 Delaware
    {"MICHIGAN", {116, 133, 140, 150, 163, 170, 182, 193}}, // 48 Michigan (lower peninsula)
    {"HAWAII", {120, 135, 146, 165, 176, 181}}, // 49 Hawaii
    {"ALASKA", {114, 125, 139, 153, 165, 182}}, // 50 Alaska
}};
// clang-format on

void drawTitleGlyph(machine::Services& services, char letter);
void drawRegionTitle(machine::Services& services, map::RegionIndex region);
// How far a block letter reaches left and right of its start point, at most ('J' and 'M').
inline constexpr int letterReachLeft = 7;
inline constexpr int letterReachRight = 14;
// Where the Region's title stands and the words it shows (`name`, as its sheet is known, in capitals): the
// band of its rows from as far left of its first letter as a letter reaches to as far right of its last.
meaning::PicturedWords titleWords(map::RegionIndex region, std::string_view name);

} // namespace kestovar::titles
