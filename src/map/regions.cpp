#include "map/regions.h"

#include "map/navigation_graph.h"
#include "map/region_places.h"

#include <string>

namespace kestovar::map {

namespace {

constexpr int nameLineRow = 23;
constexpr int nameLineColumn = 2;

const RegionRow& rowOf(RegionIndex region) {
    return regionTable.at(static_cast<std::size_t>(region));
}

} // namespace

std::string_view markerShape(int markerSize) {
    for (const MarkerShapeRow& shape : markerShapes) {
        if (shape.markerSize == markerSize) {
            return shape.drawString;
        }
    }
    return markerShapes.front().drawString;
}

MarkerCross markerPixels(RegionIndex region) {
    const RegionRow& row = rowOf(region);
    const int size = row.markerSize;
    MarkerCross cross;
    for (int i = 0; i <= size; ++i) {
        cross.pixels_[cross.count_++] = MarkerPixel{row.markerX + i, row.markerY};
    }
    for (int i = 0; i <= size; ++i) {
        if (i != size / 2) {
            cross.pixels_[cross.count_++] = MarkerPixel{row.markerX + size / 2, row.markerY - size / 2 + i};
        }
    }
    return cross;
}

std::string_view regionName(RegionIndex region) {
    std::string_view name = rowOf(region).nameLine;
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    name.remove_prefix(first);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::vector<meaning::Place> placeList() {
    std::vector<meaning::Place> places;
    places.reserve(regionPlaces.size());
    for (const RegionPlace& place : regionPlaces) {
        places.push_back(meaning::Place{std::string(place.postalCode), std::string(place.name)});
    }
    return places;
}

meaning::ScreenDescription mapDescription(RegionIndex region) {
    meaning::ScreenDescription description;
    description.label = "Map: " + std::string(placeOf(region).name);
    description.place = region; // the places are offered in Region order
    description.placeCode = std::string(placeOf(region).postalCode);
    description.describedRows = meaning::rowsBit(nameLineRow, nameLineRow);
    for (const DirectionName& direction : directionNames) {
        const auto target = nextRegion(region, direction.code);
        description.ways.push_back(meaning::DescribedField{
            std::string(direction.name), {std::string(target ? placeOf(*target).name : noNeighbourWord)}});
    }
    if (rowOf(region).mapPicture == mainMap) {
        description.fields.push_back(
            meaning::DescribedField{std::string(insetBoxesLabel), {std::string(insetBoxesPlace)}});
        for (const InsetLink& link : insetLinks) {
            description.describedRows |= meaning::rowsBit(insetNameRow(link), insetNameRow(link));
        }
    }
    return description;
}

void printNameLine(machine::Services& services, RegionIndex region) {
    services.locate(nameLineRow, nameLineColumn);
    services.printLine(rowOf(region).nameLine);
}

void drawMarker(machine::Services& services, RegionIndex region, int colour) {
    const RegionRow& row = rowOf(region);
    services.plotPoint(row.markerX, row.markerY, colour);
    services.runDrawString(markerShape(row.markerSize));
}

void highlightRegion(machine::Services& services, meaning::ScreenMeaning& meaning, RegionIndex region) {
    printNameLine(services, region);
    drawMarker(services, region, highlightColour);
    meaning.describe(mapDescription(region));
}

void unhighlightRegion(machine::Services& services, RegionIndex region) {
    drawMarker(services, region, unhighlightColour);
}

std::optional<RegionIndex> nextRegion(RegionIndex region, CommandCode direction) {
    const auto column = navigationColumn(direction);
    if (!column) {
        return std::nullopt;
    }
    const std::int8_t target = navigationGraph.at(static_cast<std::size_t>(region))[*column];
    if (target == none) {
        return std::nullopt;
    }
    return RegionIndex{target};
}

std::optional<RegionIndex> regionOffTheStates(RegionIndex current, int x, int y) {
    if (rowOf(current).mapPicture == mainMap) {
        for (const InsetLink& link : insetLinks) {
            if (x >= link.x0 && x <= link.x1 && y >= link.y0 && y <= link.y1) {
                return link.region;
            }
        }
        return std::nullopt;
    }
    // Right leads from every inset Region, in at most as many steps as there are Regions.
    RegionIndex region = current;
    for (int step = 0; step < regionCount && rowOf(region).mapPicture != mainMap; ++step) {
        const auto next = nextRegion(region, CommandCode::right);
        if (!next) {
            return std::nullopt;
        }
        region = *next;
    }
    return rowOf(region).mapPicture == mainMap ? std::optional<RegionIndex>(region) : std::nullopt;
}

void moveHighlight(machine::Services& services, meaning::ScreenMeaning& meaning, RegionIndex from,
                   RegionIndex to, RegionMap& regions) {
    // A picture load replaces the whole screen, the old marker with it.
    if (rowOf(to).mapPicture != rowOf(from).mapPicture) {
        loadMapPicture(services, rowOf(to).mapPicture, regions);
    } else {
        unhighlightRegion(services, from);
    }
    highlightRegion(services, meaning, to);
}

} // namespace kestovar::map
