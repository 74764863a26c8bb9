// What the program says its screens mean: descriptions, places and bell meanings, as the front ends read
// them beside the display.
#include "meaning/places.h"
#include "meaning/screen_description.h"
#include "meaning/screen_meaning.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kestovar::meaning {
namespace {

// A place is known by its index in this list, which is what the lookups return. The longer
// Michigan name stands before the plain one on purpose of the cases below: a lookup that matched
// beginnings would answer 2 for "Michigan" instead of 3. Its empty code checks that an empty text
// matches no place.
const std::vector<Place> places = {
    {"TX", "Texas"},
    {"NY", "New York"},
    {"", "Michigan (upper peninsula)"},
    {"MI", "Michigan"},
};

struct FindCase {
    const char* text;
    // The index expected from the list above, or nullopt where the text must find nothing.
    std::optional<int> place;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FindCase. It makes a failing case show its text.
void PrintTo(const FindCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class FindPlace : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindPlace, ByCodeOrWholeNameInAnyCase) {
    EXPECT_EQ(findPlace(places, GetParam().text), GetParam().place);
}

// Case is ignored, and an underscore or a hyphen may stand for a space, so "New_York" and
// "new-york" both give 1. Spaces are not dropped, though: "T X" is not "TX".
INSTANTIATE_TEST_SUITE_P(Texts, FindPlace,
                         ::testing::Values(FindCase{"TX", 0}, FindCase{"tx", 0}, FindCase{"Texas", 0},
                                           FindCase{"TEXAS", 0}, FindCase{"new york", 1},
                                           FindCase{"New_York", 1}, FindCase{"new-york", 1},
                                           FindCase{"MI", 3}, FindCase{"Michigan", 3},
                                           FindCase{"michigan_(upper_peninsula)", 2},
                                           // Not a prefix, not a part, not an empty code.
                                           FindCase{"Tex", std::nullopt}, FindCase{"York", std::nullopt},
                                           FindCase{"", std::nullopt}, FindCase{"T X", std::nullopt}));

// The code comes first, then the name where the code is empty. An index outside the list, below
// zero or past the end, is written as its number, so a trace line can be made for it too.
TEST(Places, TraceAsTheirCodeOrTheirNameOrTheNumberOfOneNotOffered) {
    EXPECT_EQ(traceNameOf(places, 0), "TX");
    EXPECT_EQ(traceNameOf(places, 3), "MI");
    EXPECT_EQ(traceNameOf(places, 2), "Michigan (upper peninsula)") << "a place without a code";
    EXPECT_EQ(traceNameOf(places, 4), "4");
    EXPECT_EQ(traceNameOf(places, -1), "-1");
    EXPECT_EQ(traceNameOf({}, 0), "0");
}

TEST(FieldValue, JoinsItsPartsWithSpacesAndAListsItemsWithCommas) {
    // The comma after "You" belongs to the text itself; the join adds just the space.
    EXPECT_EQ(fieldValue(DescribedField{"State Song", {"I Love You,", "California"}}),
              "I Love You, California");
    // An empty part brings no separator, so no space is left at the end.
    EXPECT_EQ(fieldValue(DescribedField{"State Bird", {"Mockingbird", ""}}), "Mockingbird");
    EXPECT_EQ(fieldValue(DescribedField{"Major Points of Interest", {}}), "");
    // The third member, true, marks the field as a list. Five rows with two empty ones give three
    // items and two commas.
    EXPECT_EQ(
        fieldValue(DescribedField{"Major Industries", {"Oil and gas", "Mining", "", "Potash", ""}, true}),
        "Oil and gas, Mining, Potash")
        << "an empty row is no item";
    // A comma goes between items that have text, so an empty first row does not leave one at the
    // front.
    EXPECT_EQ(fieldValue(DescribedField{"Senators", {"", "Harry Reid (D)"}, true}), "Harry Reid (D)");
}

TEST(DescribedRows, AreTheBitsOfTheirRows) {
    ScreenDescription description;
    // Both ends belong to the range: rows 8 and 18 are in it, 7 and 19 are not.
    description.describedRows = rowsBit(8, 18);
    EXPECT_FALSE(isDescribedRow(description, 7));
    EXPECT_TRUE(isDescribedRow(description, 8));
    EXPECT_TRUE(isDescribedRow(description, 18));
    EXPECT_FALSE(isDescribedRow(description, 19));
    EXPECT_FALSE(isDescribedRow(description, 0));
    description.quietRows = rowsBit(2, 2);
    EXPECT_TRUE(isQuietRow(description, 2));
    EXPECT_FALSE(isQuietRow(description, 3));
    EXPECT_FALSE(isQuietRow(description, 33)) << "beyond the rows a bit stands for";
}

TEST(ScreenMeaning, LabelsAndBellMeaningsAreCountedSoThatARepeatIsNews) {
    ScreenMeaning meaning;
    EXPECT_EQ(meaning.label(), "");
    EXPECT_EQ(meaning.descriptions(), 0U);
    meaning.describe("Map: Michigan");
    // The same label again leaves label() as it was. Only the count, now 2, tells a reader that
    // the screen was described anew.
    meaning.describe("Map: Michigan");
    EXPECT_EQ(meaning.label(), "Map: Michigan");
    EXPECT_EQ(meaning.descriptions(), 2U);
    meaning.noteBell("no state that way");
    EXPECT_EQ(meaning.bellMeaning(), "no state that way");
    EXPECT_EQ(meaning.bellMeanings(), 1U);
    meaning.forgetDescription();
    EXPECT_EQ(meaning.description(), ScreenDescription{});
    EXPECT_EQ(meaning.descriptions(), 2U) << "a screen forgotten is no new description";
}

TEST(ScreenMeaning, ACopyKeepsWhatWasSaidWhileTheProgramGoesOn) {
    ScreenMeaning meaning;
    meaning.offerPlaces(places);
    meaning.describe("Map: Texas");
    const ScreenMeaning shown = meaning; // what a front end keeps with the display it presented
    meaning.describe("Texas, page 1 of 9");
    meaning.noteBell("not a key here");
    EXPECT_EQ(shown.label(), "Map: Texas");
    EXPECT_EQ(shown.descriptions(), 1U);
    EXPECT_EQ(shown.bellMeanings(), 0U);
    // Comparing addresses shows that the copy and the original refer to one and the same list,
    // where equal contents would not prove it.
    EXPECT_EQ(&shown.places(), &meaning.places()) << "the places are shared, not copied";
}

TEST(ScreenMeaning, TheCheckSeesThePlacesAsTheyAreOfferedAndMayEndTheRunThere) {
    ScreenMeaning meaning;
    std::vector<std::string> seen;
    // The check notes the names before it throws, so the test can tell that it saw the new list.
    // The exception passes out through offerPlaces to the caller.
    meaning.whenPlacesOffered([&seen](std::span<const Place> offered) {
        for (const Place& place : offered) {
            seen.push_back(place.name);
        }
        throw std::runtime_error("refused");
    });
    EXPECT_THROW(meaning.offerPlaces({{"TX", "Texas"}}), std::runtime_error);
    EXPECT_EQ(seen, std::vector<std::string>{"Texas"});
    // The list is stored before the check runs and stays stored when the check throws.
    EXPECT_EQ(meaning.places().size(), 1U) << "offered before the check looked";
}

} // namespace
} // namespace kestovar::meaning
