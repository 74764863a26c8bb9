#include "meaning/fact_index.h"
#include "meaning/search_words.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// A few sheets with what a fact file may hold: accented letters (code page 437), digit groups, apostrophes.
const kestovar::meaning::FactIndex& index() {
    static const kestovar::meaning::FactIndex facts([] {
        using kestovar::meaning::DescribedPage;
        std::vector<kestovar::meaning::FactSheet> sheets;
        for (int place = 0; place < 3; ++place) {
            kestovar::meaning::FactSheet sheet{place, "State " + std::to_string(place),
                                               std::vector<DescribedPage>(9)};
            sheet.pages[0].fields = {{"State Area", {std::to_string(place + 1) + ",234 sq. mi."}}};
            sheet.pages[2].fields = {{"State Bird", {"Cardinal"}},
                                     {"State Song",
                                      {"Caf\x82 Qu\x82"
                                       "bec"}}};
            sheet.pages[8].fields = {{"Major Points of Interest", {}}, {"", {"O'Hare, 3.5 mi. \xE0"}}};
            sheets.push_back(sheet);
        }
        return sheets;
    }());
    return facts;
}

} // namespace

// A query of any bytes, as typed: its words are never empty; the index finds only facts it holds, in their
// order, and what is found as typed is found near too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    for (const std::string& word : kestovar::meaning::searchWordsOfUtf8(query)) {
        if (word.empty()) {
            std::abort();
        }
    }
    const kestovar::meaning::FactIndex& facts = index();
    const std::vector<std::uint32_t> exact = facts.find(query);
    const std::vector<std::uint32_t> near = facts.find(query, kestovar::meaning::Nearness::near);
    for (const std::vector<std::uint32_t>* found : {&exact, &near}) {
        if (!std::is_sorted(found->begin(), found->end()) ||
            std::any_of(found->begin(), found->end(),
                        [&facts](std::uint32_t fact) { return fact >= facts.size(); })) {
            std::abort();
        }
    }
    if (!std::includes(near.begin(), near.end(), exact.begin(), exact.end())) {
        std::abort();
    }
    return 0;
}
