#include "app/driver.h"

#include "app/closing_screen.h"
#include "app/command_keys.h"
#include "facts/fact_file.h"
#include "facts/info_sheet.h"
#include "map/region_map.h"
#include "map/region_places.h"
#include "map/regions.h"
#include "titles/region_titles.h"

#include <optional>
#include <string_view>
#include <variant>

namespace kestovar::app {

namespace {

constexpr int graphicsMode = 1;
constexpr int blackBackground = 0;
constexpr int cyanMagentaGreyPalette = 7;
// The title picture is all drawing; this is what it says.
constexpr std::string_view titleLabel = "KESTOVAR, version 1.0. Press any key.";
// A goto's page is checked where it is asked, against the sheet's pages.
static_assert(machine::largestPageAsked == facts::pageCount);

const map::RegionRow& rowOf(map::RegionIndex region) {
    return map::regionTable.at(static_cast<std::size_t>(region));
}

std::optional<CommandCode> commandCodeOf(std::string_view key) {
    for (const CommandKeyRow& row : commandKeyTable) {
        if (machine::KeyString(row.key) == key) {
            return row.code;
        }
    }
    return std::nullopt;
}

// The bell, and why it rang, for a listener.
void ringBell(machine::Services& services, meaning::ScreenMeaning& meaning, std::string_view why) {
    meaning.noteBell(why);
    services.beep();
}

} // namespace

// The command-key reader lives here, beside the loop it serves, so that a key goes from the services to
// the map in one step; its table is command_keys.h.
CommandCode readCommandKey(machine::Services& services, meaning::ScreenMeaning& meaning) {
    for (;;) {
        if (const auto code = commandCodeOf(services.waitForKey())) {
            return *code;
        }
        ringBell(services, meaning, facts::unusedKeyMeaning);
    }
}

MapCommand readMapCommand(machine::Services& services, meaning::ScreenMeaning& meaning,
                          map::RegionMap& regions, map::RegionIndex currentRegion) {
    for (;;) {
        const machine::Input input = services.waitForInput();
        if (const auto* place = std::get_if<machine::GoToPlace>(&input)) {
            return MapCommand{CommandCode::none, currentRegion, *place};
        }
        if (const auto* key = std::get_if<machine::KeyInput>(&input)) {
            if (const auto code = commandCodeOf(key->key)) {
                return MapCommand{*code, 0, std::nullopt};
            }
            ringBell(services, meaning, facts::unusedKeyMeaning);
            continue;
        }
        const auto* pointer = std::get_if<machine::PointerEvent>(&input);
        if (!pointer || pointer->action != machine::PointerAction::primaryPress) {
            continue;
        }
        auto region = regions.regionAt(pointer->x, pointer->y);
        if (!region) {
            region = map::regionOffTheStates(currentRegion, pointer->x, pointer->y);
        }
        if (!region) {
            continue;
        }
        if (*region == currentRegion) {
            return MapCommand{CommandCode::select, 0, std::nullopt};
        }
        return MapCommand{CommandCode::none, *region, std::nullopt};
    }
}

std::optional<machine::GoToPlace> waitForAnyKey(machine::Services& services) {
    for (;;) {
        const machine::Input input = services.waitForInput();
        if (const auto* place = std::get_if<machine::GoToPlace>(&input)) {
            return *place;
        }
        const auto* pointer = std::get_if<machine::PointerEvent>(&input);
        if (!pointer || machine::isPress(pointer->action)) { // a key or a press, not a turn of the wheel
            return std::nullopt;
        }
    }
}

void programMain(machine::Services& services, meaning::ScreenMeaning& meaning) {
    services.setScreenMode(graphicsMode);
    services.hideKeyLine();
    services.clearScreen();
    services.setColors(blackBackground, cyanMagentaGreyPalette);
    meaning.offerPlaces(map::placeList());
    services.loadPicture(map::titlePicture);
    meaning.describe(titleLabel);
    const auto first = waitForAnyKey(services);
    facts::openRegionFactFile(services);
    map::RegionMap regions;
    map::loadMapPicture(services, map::mainMap, regions);
    map::highlightRegion(services, meaning, 0);
    runMapLoop(services, meaning, regions, first);
}

std::optional<machine::GoToPlace> selectRegion(machine::Services& services, meaning::ScreenMeaning& meaning,
                                               map::RegionIndex region, map::RegionMap& regions,
                                               int firstPage) {
    const map::RegionRow& row = rowOf(region);
    services.loadPicture(row.infoPicture);
    titles::drawRegionTitle(services, region);
    const std::int16_t recordNumber = row.factRecord;
    const map::RegionPlace& place = map::placeOf(region);
    // The places are offered in Region order (map::placeList).
    const facts::SheetPlace sheet{place.sheetName, region, place.postalCode};
    auto next = facts::runInfoSheet(services, meaning, recordNumber, sheet, firstPage,
                                    {titles::titleWords(region, place.sheetName)});
    map::loadMapPicture(services, row.mapPicture, regions);
    map::highlightRegion(services, meaning, region);
    return next;
}

namespace {

// Moves the highlight to the place asked for, as a key's move would (the other map picture loaded when it
// is there), and opens its sheet when a page is asked for; a request made on that sheet is answered in
// turn. Going to the highlighted Region says again where one is.
map::RegionIndex goToPlace(machine::Services& services, meaning::ScreenMeaning& meaning,
                           map::RegionMap& regions, map::RegionIndex current,
                           std::optional<machine::GoToPlace> request) {
    while (request) {
        if (request->place < 0 || request->place >= map::regionCount) {
            return current;
        }
        const map::RegionIndex target = request->place;
        if (target != current) {
            map::moveHighlight(services, meaning, current, target, regions);
            current = target;
        } else {
            map::highlightRegion(services, meaning, current);
        }
        if (request->page < 1 || request->page > facts::pageCount) {
            return current;
        }
        request = selectRegion(services, meaning, current, regions, request->page);
    }
    return current;
}

} // namespace

void runMapLoop(machine::Services& services, meaning::ScreenMeaning& meaning, map::RegionMap& regions,
                std::optional<machine::GoToPlace> first) {
    map::RegionIndex currentRegion = goToPlace(services, meaning, regions, 0, first);
    for (;;) {
        const MapCommand command = readMapCommand(services, meaning, regions, currentRegion);
        if (command.place) {
            currentRegion = goToPlace(services, meaning, regions, currentRegion, command.place);
            continue;
        }
        const CommandCode code = command.code;
        if (code == CommandCode::quit) {
            showClosingScreen(services, meaning);
        }
        if (code == CommandCode::select) {
            currentRegion = goToPlace(services, meaning, regions, currentRegion,
                                      selectRegion(services, meaning, currentRegion, regions));
            continue;
        }
        // A press lands only on a Region of the picture shown, so its move never loads the other one.
        const auto target = code == CommandCode::none ? std::optional<map::RegionIndex>(command.pointedAt)
                                                      : map::nextRegion(currentRegion, code);
        if (!target) {
            ringBell(services, meaning, map::noNeighbourMeaning);
            continue;
        }
        map::moveHighlight(services, meaning, currentRegion, *target, regions);
        currentRegion = *target;
    }
}

} // namespace kestovar::app
