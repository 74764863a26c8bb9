// The room the bundled pictures leave round what the program draws on them. The program's own tables and
// drawing code put the titles and markers on the pictures, so a change on either side shows up here.
#include "host/png.h"
#include "map/region_table.h"
#include "map/regions.h"
#include "picture_png.h"
#include "support/test_support.h"
#include "titles/region_titles.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kestovar::picture_tool {
namespace {

using map::regionTable;

// How far the inner rules above and below a title must run past its first and last column.
constexpr int titleSpare = 4;

struct Point {
    int x = 0;
    int y = 0;
};

struct Picture {
    std::vector<std::uint8_t> values; // 320x200 colour numbers
    std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y * pictureWidth + x)]; }
    std::uint8_t& at(int x, int y) { return values[static_cast<std::size_t>(y * pictureWidth + x)]; }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < pictureWidth && y < pictureHeight; }
};

// The PNG source in data/pictures of the picture the program loads as "kestovar.00N".
std::string sourceOf(std::string_view picture) {
    std::string name(picture);
    name[name.find('.')] = '-';
    return std::string(KESTOVAR_SOURCE_DIR "/data/pictures/") + name + ".png";
}

Picture loadSource(std::string_view picture) {
    host::PngImage image;
    const std::string error = host::readPng(sourceOf(picture), image);
    if (!error.empty()) {
        ADD_FAILURE() << error;
        return {std::vector<std::uint8_t>(static_cast<std::size_t>(pictureWidth) * pictureHeight, 0)};
    }
    const MemoryResult result = memoryOfImage(image);
    EXPECT_TRUE(result.ok()) << picture << ": " << result.error;
    return {pixelsOfMemory(result.memory)};
}

// The pixels the program's drawing changes on a picture: `draw` runs on a screen showing it.
template <typename Draw> std::vector<Point> drawnOn(const Picture& picture, Draw draw) {
    testing::Machine machine;
    machine.services->setScreenMode(1);
    machine.display().memory() = memoryOfPixels(picture.values);
    draw(*machine.services);
    const auto after = testing::pixelsOf(machine.display());
    std::vector<Point> drawn;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (after[static_cast<std::size_t>(y * pictureWidth + x)] != picture.at(x, y)) {
                drawn.push_back({x, y});
            }
        }
    }
    return drawn;
}

// A title on its background: the nearest rule above it and the nearest below, found in the title's middle
// column, must each run at least titleSpare pixels past the title on both sides.
std::vector<std::string> titleRoomProblems(const Picture& background, const std::vector<Point>& title) {
    if (title.empty()) {
        return {"the title draws nothing"};
    }
    int left = pictureWidth;
    int right = -1;
    int top = pictureHeight;
    int bottom = -1;
    for (const auto& p : title) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int middle = (left + right) / 2;
    std::vector<std::string> problems;
    for (const auto& [side, start, step] :
         {std::tuple{"above", top - 1, -1}, std::tuple{"below", bottom + 1, 1}}) {
        int y = start;
        while (Picture::inside(middle, y) && background.at(middle, y) == 0) {
            y += step;
        }
        if (!Picture::inside(middle, y)) {
            problems.push_back(std::string("no rule ") + side + " the title");
            continue;
        }
        int x0 = middle;
        int x1 = middle;
        while (x0 > 0 && background.at(x0 - 1, y) != 0) {
            --x0;
        }
        while (x1 + 1 < pictureWidth && background.at(x1 + 1, y) != 0) {
            ++x1;
        }
        if (x0 > left - titleSpare || x1 < right + titleSpare) {
            problems.push_back(std::string("the rule ") + side + " (row " + std::to_string(y) + ", " +
                               std::to_string(x0) + " to " + std::to_string(x1) + ") does not reach " +
                               std::to_string(titleSpare) + " pixels past the title (" +
                               std::to_string(left) + " to " + std::to_string(right) + ")");
        }
    }
    return problems;
}

std::vector<Point> titleOn(const Picture& background, map::RegionIndex region) {
    return drawnOn(background,
                   [&](machine::Services& services) { titles::drawRegionTitle(services, region); });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(PictureMargins, EveryTitleStandsBetweenTheInnerRulesWithRoomToSpare) {
    for (int region = 0; region < map::regionCount; ++region) {
        const auto& row = regionTable[static_cast<std::size_t>(region)];
        const Picture background = loadSource(row.infoPicture);
        const auto problems = titleRoomProblems(background, titleOn(background, region));
        EXPECT_TRUE(problems.empty()) << "region " << region << " on " << row.infoPicture << ":\n"
                                      << joined(problems);
    }
}

// The check must see a rule that stops short, or it proves nothing about the backgrounds.
struct ShortRuleCase {
    const char* name;
    int side; // the rule to shorten: the nearest above (-1) or below (+1) the title
    int keep; // how many of its pixels left of the title's first column stay
    bool expectProblem;
};

void PrintTo(const ShortRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortRule : public ::testing::TestWithParam<ShortRuleCase> {};

TEST_P(ShortRule, IsCaughtUnderTheWidestTitle) {
    // North Carolina's title starts furthest left of all.
    constexpr int region = 32;
    Picture background = loadSource(regionTable[region].infoPicture);
    const auto title = titleOn(background, region);
    ASSERT_FALSE(title.empty());
    int left = pictureWidth;
    int top = pictureHeight;
    int bottom = -1;
    for (const auto& p : title) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    int y = GetParam().side < 0 ? top - 1 : bottom + 1;
    while (Picture::inside(left, y) && background.at(left, y) == 0) {
        y += GetParam().side;
    }
    ASSERT_TRUE(Picture::inside(left, y)) << "no rule to shorten";
    for (int x = left - GetParam().keep - 1; x >= 0 && background.at(x, y) != 0; --x) {
        background.at(x, y) = 0;
    }
    EXPECT_EQ(!titleRoomProblems(background, title).empty(), GetParam().expectProblem);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortRule,
                         ::testing::Values(ShortRuleCase{"aboveCutUnderTheTitle", -1, -1, true},
                                           ShortRuleCase{"aboveOnePixelShort", -1, titleSpare - 1, true},
                                           ShortRuleCase{"belowOnePixelShort", 1, titleSpare - 1, true},
                                           ShortRuleCase{"belowJustLongEnough", 1, titleSpare, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

using Pixel = std::pair<int, int>;

// Round every arm of a marker, the pixels its state must own on the map: within markerMargin of the cross
// (its 4- and 8-neighbours) everywhere, and within alaskaInland of it on Alaska's mainland.
constexpr int markerMargin = 1;
constexpr int alaskaInland = 6;
constexpr map::RegionIndex alaska = 50;

std::vector<map::RegionIndex> regionsOn(std::string_view picture) {
    std::vector<map::RegionIndex> regions;
    for (int r = 0; r < map::regionCount; ++r) {
        if (regionTable[static_cast<std::size_t>(r)].mapPicture == picture) {
            regions.push_back(r);
        }
    }
    return regions;
}

// A marker's cross as the program draws it on its map.
std::set<Pixel> crossOf(const Picture& map, map::RegionIndex region) {
    std::set<Pixel> cross;
    for (const auto& p : drawnOn(map, [&](machine::Services& services) {
             map::drawMarker(services, region, map::highlightColour);
         })) {
        cross.emplace(p.x, p.y);
    }
    return cross;
}

// The pixels within `distance` (Chebyshev) of a cross, the cross left out.
std::set<Pixel> surroundOf(const std::set<Pixel>& cross, int distance) {
    std::set<Pixel> around;
    for (const auto& [x, y] : cross) {
        for (int dy = -distance; dy <= distance; ++dy) {
            for (int dx = -distance; dx <= distance; ++dx) {
                if (!cross.contains({x + dx, y + dy})) {
                    around.emplace(x + dx, y + dy);
                }
            }
        }
    }
    return around;
}

bool onOrBeside(const std::set<Pixel>& pixels, Pixel p) {
    const auto [x, y] = p;
    return pixels.contains(p) || pixels.contains({x + 1, y}) || pixels.contains({x - 1, y}) ||
           pixels.contains({x, y + 1}) || pixels.contains({x, y - 1});
}

// The surround a marker's state must own. Two pairs of markers in the table (New Hampshire and
// Massachusetts, Massachusetts and Rhode Island) stand so close that a corner pixel of one's surround
// touches the other's surround, and no border pixel could go between them; a pixel that shares no side
// with its own cross and lies on or beside another marker's surround is let off. Every other pixel is
// required, the sides of every arm always.
std::vector<Pixel> requiredSurround(const std::map<map::RegionIndex, std::set<Pixel>>& crosses,
                                    map::RegionIndex region, int distance) {
    std::vector<std::set<Pixel>> others;
    for (const auto& [other, cross] : crosses) {
        if (other != region) {
            auto reach = surroundOf(cross, distance);
            reach.insert(cross.begin(), cross.end());
            others.push_back(std::move(reach));
        }
    }
    const auto& own = crosses.at(region);
    std::vector<Pixel> required;
    for (const Pixel& p : surroundOf(own, distance)) {
        const bool besideCross = onOrBeside(own, p);
        const bool crowded = std::any_of(others.begin(), others.end(),
                                         [&](const auto& reach) { return onOrBeside(reach, p); });
        if (besideCross || !crowded) {
            required.push_back(p);
        }
    }
    return required;
}

// 4-connected areas of colour 3, numbered from 0, with their sizes; -1 elsewhere.
struct GreyAreas {
    std::vector<int> id;
    std::vector<int> size;
    int at(Pixel p) const {
        return Picture::inside(p.first, p.second)
                   ? id[static_cast<std::size_t>(p.second * pictureWidth + p.first)]
                   : -1;
    }
};

GreyAreas greyAreasOf(const Picture& picture) {
    GreyAreas areas{std::vector<int>(picture.values.size(), -1), {}};
    std::vector<Pixel> stack;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (picture.at(x, y) != 3 || areas.at({x, y}) >= 0) {
                continue;
            }
            const int next = static_cast<int>(areas.size.size());
            areas.size.push_back(0);
            areas.id[static_cast<std::size_t>(y * pictureWidth + x)] = next;
            stack.emplace_back(x, y);
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++areas.size.back();
                for (const auto& [qx, qy] :
                     {Pixel{px + 1, py}, Pixel{px - 1, py}, Pixel{px, py + 1}, Pixel{px, py - 1}}) {
                    if (Picture::inside(qx, qy) && picture.at(qx, qy) == 3 && areas.at({qx, qy}) < 0) {
                        areas.id[static_cast<std::size_t>(qy * pictureWidth + qx)] = next;
                        stack.emplace_back(qx, qy);
                    }
                }
            }
        }
    }
    return areas;
}

struct MarginRule {
    int distance = markerMargin;
    bool mainland = false; // the marker's area must be the largest grey area of the picture
};

// What is wrong round one marker on its map, one line each.
std::vector<std::string> marginProblems(const Picture& map,
                                        const std::map<map::RegionIndex, std::set<Pixel>>& crosses,
                                        map::RegionIndex region, MarginRule rule) {
    const GreyAreas areas = greyAreasOf(map);
    std::set<int> underCross;
    for (const Pixel& p : crosses.at(region)) {
        underCross.insert(areas.at(p));
    }
    if (underCross.size() != 1 || *underCross.begin() < 0) {
        return {"the cross is not inside one grey area"};
    }
    const int area = *underCross.begin();
    std::vector<std::string> problems;
    for (const auto& [x, y] : requiredSurround(crosses, region, rule.distance)) {
        if (areas.at({x, y}) != area) {
            problems.push_back("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") within " +
                               std::to_string(rule.distance) + " of the cross is not its state's");
        }
    }
    if (rule.mainland && areas.size[static_cast<std::size_t>(area)] !=
                             *std::max_element(areas.size.begin(), areas.size.end())) {
        problems.emplace_back("the cross is not on the largest grey area");
    }
    return problems;
}

std::map<map::RegionIndex, std::set<Pixel>> crossesOn(const Picture& map, std::string_view picture) {
    std::map<map::RegionIndex, std::set<Pixel>> crosses;
    for (map::RegionIndex r : regionsOn(picture)) {
        crosses[r] = crossOf(map, r);
    }
    return crosses;
}

struct MarginCase {
    const char* name;
    std::string_view picture;
    std::vector<map::RegionIndex> regions; // empty: every Region of the picture
    MarginRule rule;
};

void PrintTo(const MarginCase& c, std::ostream* os) {
    *os << c.name;
}

class BundledMapMargins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(BundledMapMargins, LeaveEveryMarkerItsOwnStateAllRound) {
    const Picture map = loadSource(GetParam().picture);
    const auto crosses = crossesOn(map, GetParam().picture);
    ASSERT_FALSE(crosses.empty());
    const auto regions = GetParam().regions.empty() ? regionsOn(GetParam().picture) : GetParam().regions;
    for (map::RegionIndex region : regions) {
        const auto problems = marginProblems(map, crosses, region, GetParam().rule);
        EXPECT_TRUE(problems.empty())
            << "region " << region << " (" << regionTable[static_cast<std::size_t>(region)].nameLine << "):\n"
            << joined(problems);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BundledMapMargins,
    ::testing::Values(MarginCase{"main", map::mainMap, {}, {markerMargin, false}},
                      MarginCase{"inset", map::insetMap, {}, {markerMargin, false}},
                      MarginCase{"alaskaInland", map::insetMap, {alaska}, {alaskaInland, true}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The check must see a single pixel taken from a marker's room, and only where the room is required.
struct DamageCase {
    const char* name;
    map::RegionIndex region;
    int dx; // the pixel blackened, from the marker's anchor
    int dy;
    MarginRule rule;
    bool expectProblem;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class MarginDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(MarginDamage, IsCaughtOnTheBundledMap) {
    const auto& row = regionTable[static_cast<std::size_t>(GetParam().region)];
    Picture map = loadSource(row.mapPicture);
    const auto crosses = crossesOn(map, row.mapPicture);
    auto& pixel = map.at(row.markerX + GetParam().dx, row.markerY + GetParam().dy);
    ASSERT_EQ(pixel, 3) << "the damage is to take a pixel of the state's";
    pixel = 0;
    EXPECT_EQ(!marginProblems(map, crosses, GetParam().region, GetParam().rule).empty(),
              GetParam().expectProblem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarginDamage,
    ::testing::Values(DamageCase{"newHampshireBeforeItsBar", 42, -1, 0, {markerMargin, false}, true},
                      DamageCase{"newHampshireCornerOfItsBar", 42, -1, -1, {markerMargin, false}, true},
                      DamageCase{"kansasTwoBeforeItsBar", 15, -2, 0, {markerMargin, false}, false},
                      DamageCase{"rhodeIslandUnderItsBar", 45, 1, 1, {markerMargin, false}, true},
                      DamageCase{"alaskaSixOut", alaska, -6, -6, {alaskaInland, true}, true},
                      DamageCase{"alaskaSevenOut", alaska, 15, 0, {alaskaInland, true}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestovar::picture_tool
