#include "fact_find.h"

#include "cp437.h"
#include "fact_sources.h"
#include "fact_table.h"

#include "facts/info_sheet.h"

namespace kestovar::facts_tool {

std::vector<meaning::FactSheet> factSheets(std::string_view factFile) {
    std::vector<meaning::FactSheet> sheets;
    for (std::size_t state = 0; state < stateCodes.size(); ++state) {
        const StateCode& code = stateCodes[state];
        const std::string record = recordOfFactFile(factFile, *recordOfState(code.name));
        const auto text = [&record](facts::Field field) {
            return std::string_view(record).substr(facts::fieldOffset(field),
                                                   static_cast<std::size_t>(facts::specOf(field).width));
        };
        sheets.push_back(
            {static_cast<int>(state), std::string(code.name), facts::sheetPages(code.name, text)});
    }
    return sheets;
}

std::string foundFactLines(const meaning::FactIndex& index, const std::vector<std::uint32_t>& found) {
    std::string lines;
    for (const std::uint32_t number : found) {
        const meaning::Fact fact = index.fact(number);
        lines += std::string(fact.sheet) + '\t' + std::to_string(fact.page) + '\t' + shownText(fact.label) +
                 '\t' + shownText(fact.value) + '\n';
    }
    return lines;
}

std::string foundFactsJson(const meaning::FactIndex& index, const std::vector<std::uint32_t>& found) {
    std::string json = "[";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const meaning::Fact fact = index.fact(found[i]);
        const StateCode& state = stateCodes.at(static_cast<std::size_t>(fact.place));
        json += std::string(i == 0 ? "\n" : ",\n") + "{\"state\": " + jsonString(fact.sheet) +
                ", \"code\": " + jsonString(state.postalCode) + ", \"page\": " + std::to_string(fact.page) +
                ", \"label\": " + jsonString(shownText(fact.label)) +
                ", \"value\": " + jsonString(shownText(fact.value)) + "}";
    }
    return json + (found.empty() ? "]\n" : "\n]\n");
}

} // namespace kestovar::facts_tool
