#include "app/command_keys.h"
#include "app/driver.h"
#include "facts/fact_file.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/picture_file.h"
#include "machine/services.h"
#include "map/regions.h"
#include "support/services_test_access.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kestovar {
namespace {

std::filesystem::path dataFixture() {
    static const std::filesystem::path path = [] {
        auto p =
            std::filesystem::temp_directory_path() / ("kestovar-bench-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        machine::VideoMemory memory{};
        memory.fill(0xFF);
        const auto bytes = machine::encodePictureFile(machine::pictureOfScreen(memory));
        for (int n = 0; n < 5; ++n) {
            std::ofstream(p / ("kestovar.00" + std::to_string(n)), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        std::ofstream(p / "kestovar.dat", std::ios::binary) << std::string(50 * 1681, 'x');
        return p;
    }();
    return path;
}

// One map move as the loop makes it: key in, command read, highlight moved.
void BM_MapMove(benchmark::State& state) {
    frontends::headless::HeadlessFrontEnd frontEnd;
    machine::MachineOptions options;
    options.dataDir = dataFixture();
    machine::Services services(frontEnd, options);
    services.setScreenMode(1);
    map::RegionMap regions;
    map::loadMapPicture(services, map::mainMap, regions);
    meaning::ScreenMeaning meaning;
    map::RegionIndex current = 0;
    map::highlightRegion(services, meaning, current);
    for (auto _ : state) {
        machine::ServicesTestAccess::keyboard(services).push(
            machine::extendedKey(current == 0 ? machine::scan::right : machine::scan::left));
        const map::CommandCode code = app::readCommandKey(services, meaning);
        const auto next = map::nextRegion(current, code);
        map::moveHighlight(services, meaning, current, *next, regions);
        current = *next;
    }
}
BENCHMARK(BM_MapMove);

// Enter, one page, Esc: the whole select round trip with its three picture loads and a record read.
void BM_SelectRoundTrip(benchmark::State& state) {
    frontends::headless::HeadlessFrontEnd frontEnd;
    machine::MachineOptions options;
    options.dataDir = dataFixture();
    machine::Services services(frontEnd, options);
    services.setScreenMode(1);
    facts::openRegionFactFile(services);
    map::RegionMap regions;
    map::loadMapPicture(services, map::mainMap, regions);
    meaning::ScreenMeaning meaning;
    for (auto _ : state) {
        machine::ServicesTestAccess::keyboard(services).push(machine::extendedKey(machine::scan::pgDn));
        machine::ServicesTestAccess::keyboard(services).push(machine::characterKey(27, machine::scan::esc));
        app::selectRegion(services, meaning, 6, regions);
    }
}
BENCHMARK(BM_SelectRoundTrip);

} // namespace
} // namespace kestovar
