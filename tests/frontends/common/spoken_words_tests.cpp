// The screen's abbreviations as a listener hears them.
#include "frontends/common/spoken_words.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace kestovar::frontends {
namespace {

struct SpokenCase {
    const char* shown;
    const char* heard;
};

class SpokenWordsOf : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenWordsOf, ReadsEachWholeAbbreviationAsItsWords) {
    EXPECT_EQ(spokenWords(GetParam().shown), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpokenWordsOf,
    ::testing::Values(
        SpokenCase{"State Area: 268,601 sq.mi.", "State Area: 268,601 square miles"},
        SpokenCase{"Pop.(1990 est): 16,986,510", "Population, 1990 estimate: 16,986,510"},
        SpokenCase{"State Abbrev.: TX", "State Abbreviation: TX"},
        SpokenCase{"Lieut. Governor: Bob Bullock (D)", "Lieutenant Governor: Bob Bullock (Democrat)"},
        // The longest first: the pair, not its first key and a stray "/PgUp".
        SpokenCase{"PgDn/PgUp: page, Esc: back to map", "Page Down, Page Up: page, Escape: back to map"},
        SpokenCase{"PgUp: page 9", "Page Up: page 9"},
        SpokenCase{"Univ. of Texas, Austin", "University of Texas, Austin"},
        SpokenCase{"Big Bend Natl. Park", "Big Bend National Park"},
        SpokenCase{"Highest point: Magazine Mtn.,", "Highest point: Magazine Mountain,"},
        SpokenCase{"20,320 ft", "20,320 feet"},
        SpokenCase{"Ted Stevens (R), Frank Murkowski (R)",
                   "Ted Stevens (Republican), Frank Murkowski (Republican)"},
        // Inside a word, or in another case, the letters are no abbreviation.
        SpokenCase{"Aircraft, soft drinks, Ft. Worth", "Aircraft, soft drinks, Ft. Worth"},
        SpokenCase{"Escalante", "Escalante"},
        SpokenCase{"caf\xC3\xA9"
                   "ft",
                   "caf\xC3\xA9"
                   "ft"},
        SpokenCase{"(Democrat)", "(Democrat)"}, SpokenCase{"", ""}));

TEST(ScreenAbbreviations, AreEachWrittenOnceAndReadAsWordsWithoutTheirLetters) {
    for (std::size_t i = 0; i < std::size(screenAbbreviations); ++i) {
        const Abbreviation& abbreviation = screenAbbreviations[i];
        EXPECT_FALSE(abbreviation.letters.empty());
        EXPECT_EQ(abbreviationAt(abbreviation.letters, 0), static_cast<int>(i))
            << abbreviation.letters << ": found as itself";
        // Said again, the words are not read once more: no abbreviation stands whole in them.
        EXPECT_EQ(spokenWords(abbreviation.words), abbreviation.words) << abbreviation.letters;
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(screenAbbreviations[j].letters, abbreviation.letters);
        }
    }
}

} // namespace
} // namespace kestovar::frontends
