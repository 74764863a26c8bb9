#pragma once

#include "map/region_table.h"
#include "meaning/screen_meaning.h"
#include "support/machine_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What tests of the program and above use, beside the machine's and the host's (support/machine_support.h,
// support/host_support.h): fact files and the ways between Regions.
namespace kestovar::testing {

// A fact file of `records` records in which every field of record n is filled with a text that names the
// record and the field, so that a test can tell each field on the screen.
std::vector<std::uint8_t> distinctFactFile(int records);
std::string distinctFieldText(int record, std::size_t field, std::size_t width);

// The whole program run in-process behind the front end, which reads `meaning`, with the keys typed ahead
// (and the script's places looked up among the program's): its exit status.
int runProgramWithKeys(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning,
                       machine::MachineOptions options, const std::string& keys);

// The fewest command keys that move the highlight from one Region to another, as script tokens ("Down
// Right Right"); empty when `to` is `from`.
std::string keysToReach(map::RegionIndex from, map::RegionIndex to);

} // namespace kestovar::testing
