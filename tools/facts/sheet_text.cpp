#include "sheet_text.h"

#include "cp437.h"

#include <tuple>
#include <vector>

namespace kestovar::facts_tool {

namespace {

using facts::infoAreaLeft;
using facts::infoAreaTop;
using facts::infoAreaWidth;

std::string repeated(std::string_view text, int times) {
    std::string line;
    for (int i = 0; i < times; ++i) {
        line += text;
    }
    return line;
}

} // namespace

SheetPage sheetPage(std::string_view record, int page) {
    std::array<std::vector<char32_t>, std::tuple_size_v<SheetPage>> rows;
    for (auto& row : rows) {
        row.assign(static_cast<std::size_t>(infoAreaWidth), U' ');
    }
    for (const facts::SheetLine& line : facts::sheetLines) {
        if (line.page != page) {
            continue;
        }
        std::vector<char32_t>& row = rows.at(static_cast<std::size_t>(line.row - infoAreaTop));
        auto column = static_cast<std::size_t>(line.column - infoAreaLeft);
        const auto place = [&](char32_t character) {
            if (column >= row.size()) {
                row.resize(column + 1, U' ');
            }
            row[column++] = character;
        };
        for (const char c : line.label) {
            place(static_cast<unsigned char>(c));
        }
        if (!line.field) {
            for (const char c : line.heading) {
                place(static_cast<unsigned char>(c));
            }
            continue;
        }
        const facts::FieldSpec& layout = facts::specOf(*line.field);
        for (const char c :
             record.substr(facts::fieldOffset(*line.field), static_cast<std::size_t>(layout.width))) {
            place(shownCharacter(static_cast<std::uint8_t>(c)));
        }
    }
    SheetPage text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (const char32_t character : rows[row]) {
            text[row] += utf8Of(character);
        }
    }
    return text;
}

std::string sheetText(std::string_view record, const StateCode& state, int recordNumber) {
    std::string text;
    for (int page = 1; page <= facts::pageCount; ++page) {
        text += std::string(state.name) + " (" + std::string(state.postalCode) + "), record " +
                std::to_string(recordNumber) + ", page " + std::to_string(page) + " of " +
                std::to_string(facts::pageCount) + "\n";
        text += "    \u250C" + repeated("\u2500", infoAreaWidth) + "\u2510\n";
        const SheetPage rows = sheetPage(record, page);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const std::string number = std::to_string(infoAreaTop + static_cast<int>(row));
            text += std::string(3 - number.size(), ' ') + number + " \u2502" + rows[row] + "\u2502\n";
        }
        text += "    \u2514" + repeated("\u2500", infoAreaWidth) + "\u2518\n";
    }
    return text;
}

} // namespace kestovar::facts_tool
