// The find over the bundled facts: what it finds for the questions a reader of the sheets asks, and that the
// index finds exactly what a plain scan of every field of every sheet finds.
#include "fact_find.h"
#include "fact_sources.h"
#include "meaning/search_words.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kestovar::facts_tool {
namespace {

const std::vector<meaning::FactSheet>& bundledSheets() {
    // The sources are packed on the first call and the sheets kept for the rest of the run. If
    // packing throws, the static stays uninitialised and the next call packs again.
    static const std::vector<meaning::FactSheet> sheets =
        factSheets(packSources(std::filesystem::path(KESTOVAR_SOURCE_DIR) / "data" / "facts"));
    return sheets;
}

const meaning::FactIndex& bundledIndex() {
    // Calling bundledSheets while the index is built finishes the sheets first, so at exit they
    // are destroyed after the index, whatever the index keeps of them.
    static const meaning::FactIndex index(bundledSheets());
    return index;
}

// A fact held in strings of its own, so that expected and actual results compare as whole values.
// Equality and order must cover the same members: std::set merges what operator< cannot tell
// apart, so a member added here belongs in both ties too.
struct Found {
    std::string state;
    int page = 0;
    std::string label;
    std::string value;

    bool operator==(const Found&) const = default;
    bool operator<(const Found& other) const {
        return std::tie(state, page, label, value) <
               std::tie(other.state, other.page, other.label, other.value);
    }
};

// Keeps the order in which the index returns its numbers; the tests below compare positions, so
// sorting here would hide a wrong order.
std::vector<Found> found(std::string_view query) {
    const std::vector<std::uint32_t> numbers = bundledIndex().find(query);
    std::vector<Found> facts;
    facts.reserve(numbers.size());
    for (const std::uint32_t number : numbers) {
        const meaning::Fact fact = bundledIndex().fact(number);
        facts.push_back(
            {std::string(fact.sheet), fact.page, std::string(fact.label), std::string(fact.value)});
    }
    return facts;
}

// One entry per fact, not per state: a state with two matching facts appears twice, which the
// governor test relies on when it counts.
std::vector<std::string> statesOf(const std::vector<Found>& facts) {
    std::vector<std::string> states;
    for (const Found& fact : facts) {
        states.push_back(fact.state);
    }
    return states;
}

// The states whose field holds exactly this text, read from the sources' bytes rather than the sheets.
std::vector<std::string> statesWhoseFieldIs(facts::Field field, std::string_view text) {
    const std::string file = packSources(std::filesystem::path(KESTOVAR_SOURCE_DIR) / "data" / "facts");
    std::vector<std::string> states;
    for (const StateCode& state : stateCodes) {
        std::string value =
            recordOfFactFile(file, *recordOfState(state.name))
                .substr(facts::fieldOffset(field), static_cast<std::size_t>(facts::specOf(field).width));
        // Takes off the blanks that fill the field's width. In a field of blanks alone nothing is
        // found, npos + 1 wraps to 0, and the whole text is erased.
        value.erase(value.find_last_not_of(' ') + 1);
        if (value == text) {
            states.emplace_back(state.name);
        }
    }
    return states;
}

TEST(BundledFind, CardinalIsTheBirdOfSevenStatesAndTwoTeams) {
    const std::vector<Found> facts = found("cardinal");
    const std::vector<std::string> birdStates = statesWhoseFieldIs(facts::Field::bird1, "Cardinal");
    ASSERT_EQ(birdStates.size(), 7U);
    // Stops the test before the fixed positions 7 and 8 are read from a shorter result. The birds
    // come first because page 3 precedes page 6.
    ASSERT_EQ(facts.size(), birdStates.size() + 2);
    for (std::size_t i = 0; i < birdStates.size(); ++i) {
        EXPECT_EQ(facts[i], (Found{birdStates[i], 3, "State Bird", "Cardinal"}));
    }
    EXPECT_EQ(facts[7], (Found{"Arizona", 6, "Football Teams", "Phoenix Cardinals"}));
    EXPECT_EQ(facts[8].state, "Missouri");
    EXPECT_EQ(facts[8].label, "Baseball Teams");
    // The value is searched rather than compared whole, since the same field may list another team
    // beside this one.
    EXPECT_NE(facts[8].value.find("St. Louis Cardinals"), std::string::npos);
    EXPECT_EQ(facts.front().state, "Illinois") << "the first of them, by name";
}

TEST(BundledFind, TheBullsPlayInIllinois) {
    EXPECT_EQ(found("bulls"), (std::vector<Found>{{"Illinois", 6, "Basketball Teams", "Chicago Bulls"}}));
    EXPECT_TRUE(found("zzzz").empty());
}

TEST(BundledFind, FourStatesWereIncorporatedIn1889) {
    const std::vector<Found> facts = found("1889");
    // Must hold before the next line, which steps four places past the beginning.
    ASSERT_GE(facts.size(), 4U);
    const std::vector<Found> first(facts.begin(), facts.begin() + 4);
    EXPECT_EQ(statesOf(first),
              (std::vector<std::string>{"Montana", "North Dakota", "South Dakota", "Washington"}));
    for (const Found& fact : facts) {
        SCOPED_TRACE(fact.state + ": " + fact.value);
        EXPECT_NE(fact.value.find("1889"), std::string::npos);
        // Compares two truths, so it works both ways: a fact on page 1 must be the date of
        // incorporation, and that label must not turn up on another page.
        EXPECT_EQ(fact.page == 1, fact.label == "Date of Incorporation");
    }
}

TEST(BundledFind, RepublicanGovernorFindsGovernorsWhoAreRepublicans) {
    const std::vector<Found> facts = found("republican governor");
    ASSERT_FALSE(facts.empty());
    for (const Found& fact : facts) {
        SCOPED_TRACE(fact.state);
        EXPECT_EQ(fact.page, 5);
        EXPECT_NE(fact.label.find("Governor"), std::string::npos);
        EXPECT_NE(fact.value.find("(Republican)"), std::string::npos);
    }
    // A state is counted once for each office, so one with a Republican in both gives two facts
    // and adds one to each of the two sums.
    EXPECT_EQ(statesOf(facts).size(),
              statesWhoseFieldIs(facts::Field::governor2, "(Republican)").size() +
                  statesWhoseFieldIs(facts::Field::lieutenantGovernor2, "(Republican)").size());
}

// Every fact of every sheet with the words it is found by, as a plain scan reads them.
struct ScannedFact {
    Found fact;
    std::vector<std::string> words;
};

std::vector<ScannedFact> scannedFacts() {
    std::vector<ScannedFact> facts;
    for (const meaning::FactSheet& sheet : bundledSheets()) {
        for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
            std::string heading;
            for (const auto& field : sheet.pages[page].fields) {
                // A field without parts is no fact itself; its label is held as the heading for
                // the unlabelled fields that follow it on the page.
                if (field.parts.empty()) {
                    heading = field.label;
                    continue;
                }
                // A field with a label of its own ends the heading's reach. After a heading H, two
                // unlabelled fields both get the label H; once a field labelled L has come, a
                // later unlabelled one gets an empty label. This must run before the check for an
                // empty value, so that a blank field ends the heading too.
                heading = field.label.empty() ? heading : std::string{};
                const std::string value = meaning::fieldValue(field);
                const std::string label = field.label.empty() ? heading : field.label;
                if (!value.empty()) {
                    facts.push_back({{sheet.name, static_cast<int>(page + 1), label, value},
                                     meaning::searchWordsOfCp437(label + " " + value)});
                }
            }
        }
    }
    return facts;
}

std::set<Found> scanned(const std::vector<ScannedFact>& facts, const std::vector<std::string>& wanted) {
    std::set<Found> found;
    for (const ScannedFact& fact : facts) {
        // Each wanted word must begin some word of the fact, in whatever order: "cardinal" is met
        // by "cardinals", but "cardinals" is not met by "cardinal".
        const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& word) {
            return std::any_of(fact.words.begin(), fact.words.end(),
                               [&](const std::string& each) { return each.starts_with(word); });
        });
        // Without the second condition a query that yields no words would match every fact,
        // because all_of is true for an empty range.
        if (all && !wanted.empty()) {
            found.insert(fact.fact);
        }
    }
    return found;
}

TEST(BundledFind, FindsWhatAScanOfEveryFieldFinds) {
    const std::vector<ScannedFact> facts = scannedFacts();
    // Every beginning of one, two and three letters of every word, and each field's first two words
    // together: thousands of queries, from one fact to most of them.
    std::set<std::string> queries;
    for (const ScannedFact& fact : facts) {
        for (const std::string& word : fact.words) {
            // A word such as "bird" gives "b", "bi" and "bir"; a word of two letters gives two
            // queries.
            for (std::size_t length = 1; length <= 3 && length <= word.size(); ++length) {
                queries.insert(word.substr(0, length));
            }
        }
        if (fact.words.size() >= 2) {
            queries.insert(fact.words[0] + " " + fact.words[1]);
        }
    }
    // Guards against passing with next to nothing compared, should the scan come back nearly
    // empty.
    ASSERT_GT(queries.size(), 1000U);
    for (const std::string& query : queries) {
        const std::vector<Found> byIndex = found(query);
        const std::set<Found> byScan = scanned(facts, meaning::searchWordsOfUtf8(query));
        ASSERT_EQ(std::set<Found>(byIndex.begin(), byIndex.end()), byScan) << query;
        // The sets above have already dropped repeats, so only the plain count can show that the
        // index returned one fact twice.
        ASSERT_EQ(byIndex.size(), byScan.size()) << query << ": a fact twice";
    }
}

} // namespace
} // namespace kestovar::facts_tool
