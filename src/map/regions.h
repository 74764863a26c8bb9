#pragma once

#include "machine/services.h"
#include "map/command_code.h"
#include "map/region_map.h"
#include "map/region_table.h"
#include "meaning/screen_meaning.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace kestovar::map {

inline constexpr int highlightColour = 2;
inline constexpr int unhighlightColour = 3;
// What the bell means when a direction has no neighbour.
inline constexpr std::string_view noNeighbourMeaning = "no state that way";
// How a listener is told a direction that leads nowhere.
inline constexpr std::string_view noNeighbourWord = "none";

// The directions as a listener is told them, clockwise from up, each with the code of its key.
struct DirectionName {
    CommandCode code;
    std::string_view name;
};
inline constexpr std::array<DirectionName, 8> directionNames = {{
    {CommandCode::up, "Up"},
    {CommandCode::upRight, "Up and right"},
    {CommandCode::right, "Right"},
    {CommandCode::downRight, "Down and right"},
    {CommandCode::down, "Down"},
    {CommandCode::downLeft, "Down and left"},
    {CommandCode::left, "Left"},
    {CommandCode::upLeft, "Up and left"},
}};

std::string_view markerShape(int markerSize);
// The Region's name as its name line shows it, without the spaces around it.
std::string_view regionName(RegionIndex region);

constexpr int largestMarkerSize() {
    int largest = 0;
    for (const MarkerShapeRow& shape : markerShapes) {
        largest = shape.markerSize > largest ? shape.markerSize : largest;
    }
    return largest;
}

constexpr bool everyMarkerFitsTheLargestCross() {
    return std::all_of(regionTable.begin(), regionTable.end(), [](const RegionRow& row) {
        return row.markerSize >= 0 && row.markerSize <= largestMarkerSize();
    });
}
static_assert(everyMarkerFitsTheLargestCross());

struct MarkerPixel {
    int x = 0;
    int y = 0;
};

// The pixels a Region's marker covers, the plus sign its MarkerShape draws from the anchor: the horizontal
// bar from the anchor, then the vertical bar but for the pixel where they cross.
class MarkerCross {
  public:
    const MarkerPixel* begin() const { return pixels_.data(); }
    const MarkerPixel* end() const { return pixels_.data() + count_; }
    std::size_t size() const { return count_; }

  private:
    friend MarkerCross markerPixels(RegionIndex region);
    std::array<MarkerPixel, 2 * largestMarkerSize() + 1> pixels_{};
    std::size_t count_ = 0;
};

MarkerCross markerPixels(RegionIndex region);

// The places of the Regions, in Region order, as the program offers them to be gone to.
std::vector<meaning::Place> placeList();
// What the map with this Region highlighted means: "Map: Texas", the name line's row, and where each
// direction leads; on the main map also where the boxes of the inset are, for the rows of their names.
meaning::ScreenDescription mapDescription(RegionIndex region);

void printNameLine(machine::Services& services, RegionIndex region);
void drawMarker(machine::Services& services, RegionIndex region, int colour);
// Prints the name line, draws the marker and describes the screen as the map at that Region (see
// mapDescription).
void highlightRegion(machine::Services& services, meaning::ScreenMeaning& meaning, RegionIndex region);
void unhighlightRegion(machine::Services& services, RegionIndex region);

// The Region a direction leads to, or nothing when the bell is to ring (no neighbour that way, or a code
// that is no direction).
std::optional<RegionIndex> nextRegion(RegionIndex region, CommandCode direction);
// Where the inset's states stand on the main map: boxes in the Pacific south-west of California that a press
// takes to the state they hold. The bundled picture frames and names them (its generator reads them here).
struct InsetLink {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    RegionIndex region = 0;
};
// clang-format off
inline constexpr std::array<InsetLink, 2> insetLinks = {{
    // x0   y0   x1   y1  Region
    {   4, 139,  59, 155, 50}, // Alaska
    {   4, 157,  59, 173, 49}, // Hawaii
}};
// clang-format on

// The main map names the boxes in the text row at each one's middle; a listener is told of them in words of
// the program's own instead, once with the map.
inline constexpr std::string_view insetBoxesLabel = "Alaska and Hawaii";
inline constexpr std::string_view insetBoxesPlace = "boxes at the lower left";
constexpr int insetNameRow(const InsetLink& link) {
    return (link.y0 + link.y1) / 2 / 8 + 1;
}

// Where a press on the map that falls on no state leads from the highlighted Region: on the main map, a
// box of insetLinks to its state on the inset; on the inset, anywhere off Alaska and Hawaii back to the
// main map, to the state that Right leads to from there (from Alaska through Hawaii). None elsewhere.
std::optional<RegionIndex> regionOffTheStates(RegionIndex current, int x, int y);

// Moves the highlight from one Region to another, loading the other map picture, and working out its
// Regions for the pointer, when the move crosses between the main map and the inset.
void moveHighlight(machine::Services& services, meaning::ScreenMeaning& meaning, RegionIndex from,
                   RegionIndex to, RegionMap& regions);

} // namespace kestovar::map
