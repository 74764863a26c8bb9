// The find over the facts, a keystroke at a time, as the window's and the terminal's prompt answers it:
// the places and every field of the bundled fact file's 50 sheets, as the program offers them.
#include "app/driver.h"
#include "facts/fact_file.h"
#include "frontends/common/place_finder.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/services.h"
#include "map/regions.h"
#include "meaning/screen_meaning.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace kestovar {
namespace {

// The sheets of the bundled fact file, as the program offers them to the front ends.
const std::vector<meaning::FactSheet>& bundledSheets() {
    static const std::vector<meaning::FactSheet> sheets = [] {
        frontends::headless::HeadlessFrontEnd frontEnd;
        machine::MachineOptions options;
        options.dataDir = KESTOVAR_DATA_BUILD_DIR;
        machine::Services services(frontEnd, options);
        meaning::ScreenMeaning meaning;
        facts::openRegionFactFile(services);
        app::offerSheets(services, meaning);
        return meaning.sheets();
    }();
    return sheets;
}

// The questions typed, each a keystroke at a time: a word that many fields begin (every one of its
// prefixes down to one letter), a year, two words, a name.
const std::vector<std::string> questions = {"cardinal", "1889", "republican governor", "bulls", "zzzz"};

// One question typed into the prompt, a key at a time, each key answered as the prompt answers it: the
// offers found, the rows drawn and the words said. The time is a whole question's; "per key" is a key's.
void BM_FindPromptKeystrokes(benchmark::State& state) {
    if (bundledSheets().empty()) {
        state.SkipWithError("no bundled fact file in " KESTOVAR_DATA_BUILD_DIR);
        return;
    }
    const std::string& question = questions.at(static_cast<std::size_t>(state.range(0)));
    const auto index = std::make_shared<const meaning::FactIndex>(bundledSheets());
    const std::vector<meaning::Place> places = map::placeList();
    for (auto _ : state) {
        frontends::FindPrompt prompt(places, index);
        for (const char c : question) {
            prompt.key(machine::characterKey(static_cast<std::uint8_t>(c), 0));
            benchmark::DoNotOptimize(prompt.rows(40));
            benchmark::DoNotOptimize(prompt.spoken());
        }
    }
    state.SetLabel(question);
    state.counters["per key"] =
        benchmark::Counter(static_cast<double>(question.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindPromptKeystrokes)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The index built from the 50 sheets, as a front end builds it once for a fact file; its size with it.
void BM_FactIndexBuild(benchmark::State& state) {
    if (bundledSheets().empty()) {
        state.SkipWithError("no bundled fact file in " KESTOVAR_DATA_BUILD_DIR);
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const meaning::FactIndex index(bundledSheets());
        bytes = index.bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FactIndexBuild)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kestovar
