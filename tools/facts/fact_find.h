#pragma once

#include "meaning/fact_index.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::facts_tool {

// The 50 states' sheets of a fact file as the program describes them to be found, in the order of
// stateCodes (each sheet's place is its state's number there). A record the file lacks reads as zero bytes.
std::vector<meaning::FactSheet> factSheets(std::string_view factFile);

// The facts found, one line each (state, page, label and value, tab-separated, in UTF-8), or as a JSON
// array of objects with the same and the state's postal code.
std::string foundFactLines(const meaning::FactIndex& index, const std::vector<std::uint32_t>& found);
std::string foundFactsJson(const meaning::FactIndex& index, const std::vector<std::uint32_t>& found);

} // namespace kestovar::facts_tool
