#include "support/test_support.h"

#include "app/command_keys.h"
#include "app/run_program.h"
#include "facts/record_layout.h"
#include "machine/keys.h"
#include "map/navigation_graph.h"
#include "map/regions.h"
#include "script/scripted_input.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <queue>
#include <stdexcept>

namespace kestovar::testing {

namespace {
constexpr auto recordFieldWidthTable = facts::fieldWidths();
const auto& recordFieldWidths() {
    return recordFieldWidthTable;
}
} // namespace

std::string distinctFieldText(int record, std::size_t field, std::size_t width) {
    // "r20f03" then letters, so that neighbouring fields and records always differ.
    char head[16];
    std::snprintf(head, sizeof head, "r%02df%02zu", record, field);
    std::string text(head);
    for (std::size_t i = text.size(); i < width; ++i) {
        text += static_cast<char>('a' + (i + field) % 26);
    }
    return text.substr(0, width);
}

std::vector<std::uint8_t> distinctFactFile(int records) {
    std::vector<std::uint8_t> bytes;
    for (int record = 1; record <= records; ++record) {
        for (std::size_t field = 0; field < recordFieldWidths().size(); ++field) {
            const std::string text =
                distinctFieldText(record, field, static_cast<std::size_t>(recordFieldWidths()[field]));
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
    }
    return bytes;
}

std::string keysToReach(map::RegionIndex from, map::RegionIndex to) {
    std::map<map::RegionIndex, std::pair<map::RegionIndex, map::CommandCode>> cameFrom{{from, {from, {}}}};
    std::queue<map::RegionIndex> work;
    work.push(from);
    while (!work.empty() && !cameFrom.contains(to)) {
        const map::RegionIndex at = work.front();
        work.pop();
        for (const map::CommandCode code : map::directionColumns) {
            const auto next = map::nextRegion(at, code);
            if (next && !cameFrom.contains(*next)) {
                cameFrom[*next] = {at, code};
                work.push(*next);
            }
        }
    }
    if (!cameFrom.contains(to)) {
        throw std::runtime_error("no way between the Regions");
    }
    std::vector<std::string> tokens;
    for (map::RegionIndex at = to; at != from; at = cameFrom[at].first) {
        for (const app::CommandKeyRow& row : app::commandKeyTable) {
            if (row.code == cameFrom[at].second) {
                tokens.push_back(machine::tokenForKey(row.key));
            }
        }
    }
    std::reverse(tokens.begin(), tokens.end());
    std::string keys;
    for (const std::string& token : tokens) {
        keys += (keys.empty() ? "" : " ") + token;
    }
    return keys;
}

int runProgramWithKeys(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning,
                       machine::MachineOptions options, const std::string& keys) {
    script::ScriptedInput typedAhead(script::parseKeyScript(keys).script, meaning, {});
    options.typedAhead = &typedAhead;
    return app::runProgram(frontEnd, meaning, std::move(options));
}

} // namespace kestovar::testing
