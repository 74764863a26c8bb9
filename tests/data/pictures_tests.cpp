#include "host/png.h"
#include "machine/display.h"
#include "machine/picture_file.h"
#include "map/region_table.h"
#include "picture_png.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestovar::picture_tool {
namespace {

using map::regionTable;

struct Pixels {
    std::vector<std::uint8_t> values; // 320x200 colour numbers
    std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y * pictureWidth + x)]; }
    std::uint8_t& at(int x, int y) { return values[static_cast<std::size_t>(y * pictureWidth + x)]; }
};

std::string bundled(const std::string& name) {
    return std::string(KESTOVAR_SOURCE_DIR "/data/pictures/") + name;
}

Pixels loadBundled(const std::string& name) {
    host::PngImage image;
    const std::string error = host::readPng(bundled(name), image);
    if (!error.empty()) {
        ADD_FAILURE() << error;
        return {std::vector<std::uint8_t>(static_cast<std::size_t>(pictureWidth) * pictureHeight, 0)};
    }
    const MemoryResult result = memoryOfImage(image);
    EXPECT_TRUE(result.ok()) << name << ": " << result.error;
    return {pixelsOfMemory(result.memory)};
}

std::vector<std::pair<int, int>> crossOf(int region) {
    const auto& row = regionTable[static_cast<std::size_t>(region)];
    const int s = row.markerSize;
    std::vector<std::pair<int, int>> cross;
    for (int i = 0; i <= s; ++i) {
        cross.emplace_back(row.markerX + i, row.markerY);
    }
    for (int j = -s / 2; j <= s / 2; ++j) {
        if (j != 0) {
            cross.emplace_back(row.markerX + s / 2, row.markerY + j);
        }
    }
    return cross;
}

// 4-connected areas of colour 3, numbered from 0; -1 elsewhere.
std::vector<int> greyAreas(const Pixels& pixels) {
    std::vector<int> area(pixels.values.size(), -1);
    int next = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (pixels.at(x, y) != 3 || area[static_cast<std::size_t>(y * pictureWidth + x)] >= 0) {
                continue;
            }
            area[static_cast<std::size_t>(y * pictureWidth + x)] = next;
            stack.emplace_back(x, y);
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (const auto& [dx, dy] :
                     {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int qx = px + dx;
                    const int qy = py + dy;
                    if (qx < 0 || qy < 0 || qx >= pictureWidth || qy >= pictureHeight ||
                        pixels.at(qx, qy) != 3) {
                        continue;
                    }
                    int& a = area[static_cast<std::size_t>(qy * pictureWidth + qx)];
                    if (a < 0) {
                        a = next;
                        stack.emplace_back(qx, qy);
                    }
                }
            }
            ++next;
        }
    }
    return area;
}

// For each region of the picture: every pixel of its marker cross in one grey area, and no other region's
// marker in that area. Returns what is wrong, one line per region.
std::vector<std::string> markerProblems(const Pixels& pixels, const std::vector<int>& regions) {
    const auto area = greyAreas(pixels);
    std::vector<std::string> problems;
    std::map<int, int> areaOfRegion;
    for (int region : regions) {
        std::set<int> areas;
        for (const auto& [x, y] : crossOf(region)) {
            areas.insert(area[static_cast<std::size_t>(y * pictureWidth + x)]);
        }
        if (areas.size() != 1 || *areas.begin() < 0) {
            problems.push_back("region " + std::to_string(region) + ": cross not inside one grey area");
        } else {
            areaOfRegion[region] = *areas.begin();
        }
    }
    for (const auto& [region, a] : areaOfRegion) {
        for (int other : regions) {
            if (other == region) {
                continue;
            }
            for (const auto& [x, y] : crossOf(other)) {
                if (area[static_cast<std::size_t>(y * pictureWidth + x)] == a) {
                    problems.push_back("region " + std::to_string(region) +
                                       ": area holds the marker of region " + std::to_string(other));
                    break;
                }
            }
        }
    }
    return problems;
}

std::vector<int> regionsOn(std::string_view picture) {
    std::vector<int> regions;
    for (int r = 0; r < map::regionCount; ++r) {
        if (regionTable[static_cast<std::size_t>(r)].mapPicture == picture) {
            regions.push_back(r);
        }
    }
    return regions;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct MapCase {
    const char* file;
    std::string_view picture;
};

void PrintTo(const MapCase& c, std::ostream* out) {
    *out << c.file;
}

class BundledMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(BundledMap, EveryMarkerLiesInItsOwnGreyArea) {
    const auto regions = regionsOn(GetParam().picture);
    ASSERT_FALSE(regions.empty());
    const auto problems = markerProblems(loadBundled(GetParam().file), regions);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_P(BundledMap, UsesNoMagentaAndLeavesTheNameLineBlack) {
    const Pixels pixels = loadBundled(GetParam().file);
    EXPECT_EQ(std::count(pixels.values.begin(), pixels.values.end(), 2), 0) << "colour 2 marks the highlight";
    for (int y = 176; y <= 183; ++y) {
        for (int x = 0; x <= 127; ++x) {
            ASSERT_EQ(pixels.at(x, y), 0) << "pixel (" << x << ", " << y << ") under the name line";
        }
    }
}

TEST_P(BundledMap, ShowsTheKeysOnTheLastRow) {
    const Pixels pixels = loadBundled(GetParam().file);
    machine::Display display;
    display.setScreenMode(1);
    display.memory() = memoryOfPixels(pixels.values);
    const std::string row = testing::graphicsTextRow(display, 25, 1, 40);
    for (const char* key : {"Arrows", "Enter", "Esc"}) {
        EXPECT_NE(row.find(key), std::string::npos) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BundledMap,
                         ::testing::Values(MapCase{"kestovar-000.png", map::mainMap},
                                           MapCase{"kestovar-004.png", map::insetMap}),
                         [](const auto& testCase) {
                             return std::string(testCase.param.picture == map::mainMap ? "main" : "inset");
                         });

TEST(BundledMainMap, MichigansPeninsulasAreSeparateAreas) {
    const auto area = greyAreas(loadBundled("kestovar-000.png"));
    const auto areaAt = [&](int region) {
        const auto& row = regionTable[static_cast<std::size_t>(region)];
        return area[static_cast<std::size_t>(row.markerY * pictureWidth + row.markerX + row.markerSize / 2)];
    };
    EXPECT_GE(areaAt(23), 0);
    EXPECT_GE(areaAt(48), 0);
    EXPECT_NE(areaAt(23), areaAt(48));
}

// The check itself must catch states that run into each other, or it proves nothing about the maps.
struct TouchCase {
    const char* name;
    std::vector<int> regions;
    bool joinThem; // paint the gap between the first two markers grey
    bool expectProblem;
};

void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << c.name;
}

class TouchingStates : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchingStates, AreCaughtOnASyntheticPicture) {
    // Each region gets a grey box just around its cross on black; joining two boxes merges their areas.
    Pixels pixels{std::vector<std::uint8_t>(static_cast<std::size_t>(pictureWidth) * pictureHeight, 0)};
    std::vector<std::pair<int, int>> centres;
    for (int region : GetParam().regions) {
        const auto& row = regionTable[static_cast<std::size_t>(region)];
        const int cx = row.markerX + row.markerSize / 2;
        const int half = row.markerSize / 2;
        for (int y = row.markerY - half; y <= row.markerY + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                pixels.at(x, y) = 3;
            }
        }
        centres.emplace_back(cx, row.markerY);
    }
    if (GetParam().joinThem) {
        auto [x0, y0] = centres[0];
        const auto [x1, y1] = centres[1];
        // An L-shaped strip of grey from one centre to the other.
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            pixels.at(x, y0) = 3;
        }
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            pixels.at(x1, y) = 3;
        }
    }
    EXPECT_EQ(!markerProblems(pixels, GetParam().regions).empty(), GetParam().expectProblem);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchingStates,
                         ::testing::Values(TouchCase{"apart", {44, 45, 43}, false, false},
                                           TouchCase{
                                               "connecticutTouchesRhodeIsland", {44, 45, 43}, true, true},
                                           TouchCase{"utahTouchesColorado", {7, 8}, true, true},
                                           TouchCase{"michigansJoined", {23, 48}, true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TouchingStates, AreCaughtWhenABorderOfTheRealMapIsRemoved) {
    // The bundled map with the black pixels between the Connecticut and Rhode Island markers turned grey.
    Pixels pixels = loadBundled("kestovar-000.png");
    const auto& ct = regionTable[44];
    const auto& ri = regionTable[45];
    for (int x = ct.markerX; x <= ri.markerX + ri.markerSize; ++x) {
        pixels.at(x, ct.markerY) = 3;
        pixels.at(x, ri.markerY) = 3;
    }
    const auto problems = markerProblems(pixels, regionsOn(map::mainMap));
    EXPECT_FALSE(problems.empty());
    EXPECT_NE(joined(problems).find("region 44: area holds the marker of region 45"), std::string::npos)
        << joined(problems);
}

TEST(TouchingStates, AMarkerOnABorderIsCaught) {
    // A black line through Kansas's cross splits it between two areas.
    Pixels pixels = loadBundled("kestovar-000.png");
    const auto& ks = regionTable[15];
    for (int y = ks.markerY - 6; y <= ks.markerY + 6; ++y) {
        pixels.at(ks.markerX + 2, y) = 0;
    }
    const auto problems = markerProblems(pixels, regionsOn(map::mainMap));
    EXPECT_NE(joined(problems).find("region 15: cross not inside one grey area"), std::string::npos)
        << joined(problems);
}

struct InfoCase {
    const char* file;
};

void PrintTo(const InfoCase& c, std::ostream* out) {
    *out << c.file;
}

class BundledInfoBackground : public ::testing::TestWithParam<InfoCase> {};

TEST_P(BundledInfoBackground, KeepsTheTitleBandAndTheTextAreaBlack) {
    const Pixels pixels = loadBundled(GetParam().file);
    for (int y = 30; y <= 41; ++y) {
        for (int x = 60; x <= 250; ++x) {
            ASSERT_EQ(pixels.at(x, y), 0) << "title band pixel (" << x << ", " << y << ")";
        }
    }
    // Text rows 8 to 18, columns 5 to 36.
    for (int y = 56; y <= 151; ++y) {
        for (int x = 32; x <= 295; ++x) {
            ASSERT_EQ(pixels.at(x, y), 0) << "text area pixel (" << x << ", " << y << ")";
        }
    }
}

TEST_P(BundledInfoBackground, ExplainsThePageKeysOutsideTheTextArea) {
    machine::Display display;
    display.setScreenMode(1);
    display.memory() = memoryOfPixels(loadBundled(GetParam().file).values);
    std::string rows;
    for (int row : {19, 20, 21, 22, 23, 24, 25}) {
        rows += testing::graphicsTextRow(display, row, 1, 40) + "\n";
    }
    for (const char* key : {"PgDn", "PgUp", "Esc"}) {
        EXPECT_NE(rows.find(key), std::string::npos) << rows;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BundledInfoBackground,
                         ::testing::Values(InfoCase{"kestovar-001.png"}, InfoCase{"kestovar-002.png"}),
                         [](const auto& testCase) { return std::string(testCase.param.file).substr(9, 3); });

TEST(BundledTitle, AsksForAKeyAndNamesTheVersion) {
    machine::Display display;
    display.setScreenMode(1);
    display.memory() = memoryOfPixels(loadBundled("kestovar-003.png").values);
    std::string rows;
    for (int row = 15; row <= 25; ++row) {
        rows += testing::graphicsTextRow(display, row, 1, 40) + "\n";
    }
    EXPECT_NE(rows.find("version 1.0"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Press any key"), std::string::npos) << rows;
}

TEST(BundledPictures, AllFiveConvertToWholeScreenPictures) {
    testing::TempDir dir;
    for (int n = 0; n <= 4; ++n) {
        const std::string name = "kestovar-00" + std::to_string(n) + ".png";
        ASSERT_EQ(convertPngToPicture(bundled(name), dir / "picture"), "") << name;
        const auto bytes = testing::readBytes(dir / "picture");
        const MemoryResult result = memoryOfPictureFile(bytes);
        EXPECT_TRUE(result.ok()) << name << ": " << result.error;
        EXPECT_EQ(bytes.size(), machine::pictureHeaderSize + machine::videoMemorySize) << name;
    }
}

} // namespace
} // namespace kestovar::picture_tool
