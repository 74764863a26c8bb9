#include "titles/region_titles.h"

#include "titles/title_alphabet.h"

#include <algorithm>
#include <cctype>

namespace kestovar::titles {

std::optional<TitleGlyph> findTitleGlyph(char letter) {
    for (const TitleGlyph& glyph : titleAlphabet) {
        if (glyph.letter == letter) {
            return glyph;
        }
    }
    return std::nullopt;
}

void drawTitleGlyph(machine::Services& services, char letter) {
    if (const auto glyph = findTitleGlyph(letter)) {
        services.runDrawString(glyph->drawString);
    }
}

void drawRegionTitle(machine::Services& services, map::RegionIndex region) {
    const RegionTitle& title = regionTitleTable.at(static_cast<std::size_t>(region));
    for (std::size_t i = 0; i < title.letters.size(); ++i) {
        services.plotPoint(title.x[i], titleRow, titleColour);
        drawTitleGlyph(services, title.letters[i]);
    }
}

meaning::PicturedWords titleWords(map::RegionIndex region, std::string_view name) {
    const RegionTitle& title = regionTitleTable.at(static_cast<std::size_t>(region));
    const std::size_t count = title.letters.size();
    meaning::PicturedWords words;
    if (count == 0) {
        return words;
    }
    const auto [first, last] = std::minmax_element(title.x.begin(), title.x.begin() + count);
    words.x = *first - letterReachLeft;
    words.y = titleRow;
    words.width = *last + letterReachRight + 1 - words.x;
    words.height = glyphRows;
    for (const char c : name) {
        words.text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return words;
}

} // namespace kestovar::titles
