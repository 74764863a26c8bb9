#pragma once

#include "machine/services.h"
#include "map/command_code.h"
#include "map/region_map.h"
#include "map/region_table.h"
#include "meaning/screen_meaning.h"

#include <optional>

namespace kestovar::app {

// The program entry: start-up, the title picture, then the map until Esc ends the run. Only runProgram
// (run_program.h) calls it.
[[noreturn]] void programMain(machine::Services& services, meaning::ScreenMeaning& meaning);
// The map loop from the main map with California highlighted; `regions` tells the pointer's Regions on the
// map picture on the screen.
// A request to go to a place that came before the map (on the title) is answered first.
[[noreturn]] void runMapLoop(machine::Services& services, meaning::ScreenMeaning& meaning,
                             map::RegionMap& regions, std::optional<machine::GoToPlace> first = std::nullopt);
// The sheet of the Region from `firstPage`, then the map again at the Region; a request to go to a place
// made on the sheet is returned for the map to answer.
std::optional<machine::GoToPlace> selectRegion(machine::Services& services, meaning::ScreenMeaning& meaning,
                                               map::RegionIndex region, map::RegionMap& regions,
                                               int firstPage = 1);
// Any key ends the wait, and so does a press of the pointer or a request to go to a place, which is
// returned to be answered on the map.
std::optional<machine::GoToPlace> waitForAnyKey(machine::Services& services);

// One turn's command on the map: a command key's code, the Region that a press pointed at, or a request to
// go to a place.
struct MapCommand {
    map::CommandCode code = map::CommandCode::none; // none: move the highlight to pointedAt, or go to place
    map::RegionIndex pointedAt = 0;
    std::optional<machine::GoToPlace> place;
};

// readCommandKey with the pointer: a press on the highlighted Region is Enter, a press on another moves the
// highlight there, a press off the states goes where map::regionOffTheStates says; a press that leads
// nowhere, the secondary button and the wheel are waited past, without a bell. A key without a code rings
// the bell, and a listener is told it is not a key here.
MapCommand readMapCommand(machine::Services& services, meaning::ScreenMeaning& meaning,
                          map::RegionMap& regions, map::RegionIndex currentRegion);

} // namespace kestovar::app
