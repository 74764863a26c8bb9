#include "frontends/common/spoken_words.h"

#include <iterator>

namespace kestovar::frontends {

namespace {

bool isLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether the letters stand at `at` as a whole: "ft" in "20,320 ft" and "ft." but not in "aircraft".
bool showsWhole(std::string_view text, std::size_t at, std::string_view letters) {
    if (!std::string_view(text.data() + at, text.size() - at).starts_with(letters)) {
        return false;
    }
    const std::size_t end = at + letters.size();
    const bool startsApart = at == 0 || !isLetterOrDigit(text[at - 1]) || !isLetterOrDigit(letters.front());
    const bool endsApart =
        end == text.size() || !isLetterOrDigit(text[end]) || !isLetterOrDigit(letters.back());
    return startsApart && endsApart;
}

} // namespace

int abbreviationAt(std::string_view text, std::size_t at) {
    int found = -1;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < std::size(screenAbbreviations); ++i) {
        const std::string_view letters = screenAbbreviations[i].letters;
        if (letters.size() > longest && showsWhole(text, at, letters)) {
            found = static_cast<int>(i);
            longest = letters.size();
        }
    }
    return found;
}

std::string spokenWords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const int found = abbreviationAt(text, at);
        if (found < 0) {
            out += text[at];
            ++at;
            continue;
        }
        const Abbreviation& abbreviation = screenAbbreviations[static_cast<std::size_t>(found)];
        out += abbreviation.words;
        at += abbreviation.letters.size();
    }
    return out;
}

} // namespace kestovar::frontends
