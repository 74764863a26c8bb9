#include "meaning/fact_index.h"
#include "meaning/search_words.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestovar::meaning {
namespace {

DescribedField field(std::string label, std::vector<std::string> parts) {
    return DescribedField{std::move(label), std::move(parts)};
}

// Three small sheets, given out of the order of their names, with the kinds of field a sheet has: labelled
// values, a value over two rows, a heading over lines of their own, a page without a heading, accents
// (code page 437: 0x82 is e acute), an apostrophe, numbers with separators and an empty field.
std::vector<FactSheet> sheets() {
    FactSheet texas{7, "Texas", {}};
    texas.pages = {
        {"Texas, page 1 of 3",
         {field("Date of Incorporation", {"Dec. 29, 1845", "28th state"}),
          field("Pop.(1990 est)", {"16,986,510"})}},
        {"Texas, page 2 of 3",
         {field("State Bird", {"Mockingbird"}), field("Governor", {"Ann W. Richards", "(Democrat)"}),
          field("Lieut. Governor", {"Bob Bullock", "(Democrat)"})}},
        {"Texas, page 3 of 3",
         {field("Major Points of Interest", {}), field("", {"The Alamo, San Antonio"}),
          field("", {"Big Bend National Park"})}},
    };
    FactSheet illinois{2, "Illinois", {}};
    illinois.pages = {
        {"Illinois, page 1 of 3",
         {field("Date of Incorporation", {"Dec. 3, 1818", "21st state"}),
          field("Pop.(1990 est)", {"11,430,602"})}},
        {"Illinois, page 2 of 3",
         {field("State Bird", {"Cardinal"}), field("Governor", {"Jim Edgar", "(Republican)"}),
          field("Lieut. Governor", {"Bob Kustra", "(Republican)"}), field("Senators", {"Paul Simon (D)"})}},
        {"Illinois, page 3 of 3",
         {field("", {"O'Hare: world's busiest airport"}), field("", {"Chicago Bulls"})}},
    };
    FactSheet vermont{4, "Vermont", {}};
    vermont.pages = {
        {"Vermont, page 1 of 3",
         {field("Date of Incorporation", {"Mar. 4, 1791"}), field("Pop.(1990 est)", {""})}},
        {"Vermont, page 2 of 3",
         {field("State Bird", {"Hermit thrush"}), field("Governor", {"Richard A. Snelling", "(Republican)"}),
          field("Lieut. Governor", {"Howard Dean", "(Democrat)"})}},
        {"Vermont, page 3 of 3",
         {field("", {"Lake Champlain (Qu\x82"
                     "bec's border)"})}},
    };
    return {texas, illinois, vermont};
}

const FactIndex& index() {
    static const FactIndex built(sheets());
    return built;
}

// A fact as "Sheet/page Label: value", to compare with.
std::vector<std::string> found(std::string_view query, Nearness nearness = Nearness::exact) {
    std::vector<std::string> facts;
    for (const std::uint32_t number : index().find(query, nearness)) {
        const Fact fact = index().fact(number);
        facts.push_back(std::string(fact.sheet) + "/" + std::to_string(fact.page) + " " +
                        std::string(fact.label) + ": " + std::string(fact.value));
    }
    return facts;
}

using Facts = std::vector<std::string>;

TEST(FactIndex, FindsTheFieldsWhoseLabelAndValueHoldEveryWordAsTheStartOfOne) {
    const struct {
        const char* query;
        Facts facts;
    } cases[] = {
        {"cardinal", {"Illinois/2 State Bird: Cardinal"}},
        {"CARD", {"Illinois/2 State Bird: Cardinal"}},
        {"ardinal", {}}, // a word's start, not any part of it
        {"bird",
         {"Illinois/2 State Bird: Cardinal", "Texas/2 State Bird: Mockingbird",
          "Vermont/2 State Bird: Hermit thrush"}},
        // every word in one field, label and value together; never one word here and one there
        {"republican governor",
         {"Illinois/2 Governor: Jim Edgar (Republican)",
          "Vermont/2 Governor: Richard A. Snelling (Republican)",
          "Illinois/2 Lieut. Governor: Bob Kustra (Republican)"}},
        {"governor edgar", {"Illinois/2 Governor: Jim Edgar (Republican)"}},
        {"cardinal edgar", {}},
        {"simon republican", {}},
        // a value over two rows is one value
        {"1845 28th", {"Texas/1 Date of Incorporation: Dec. 29, 1845 28th state"}},
        // lines of their own are found under their page's heading, or under none
        {"alamo", {"Texas/3 Major Points of Interest: The Alamo, San Antonio"}},
        {"points park", {"Texas/3 Major Points of Interest: Big Bend National Park"}},
        {"bulls", {"Illinois/3 : Chicago Bulls"}},
        // an apostrophe is no break; numbers keep their separators
        {"ohare", {"Illinois/3 : O'Hare: world's busiest airport"}},
        {"o'hare worlds", {"Illinois/3 : O'Hare: world's busiest airport"}},
        {"16,986", {"Texas/1 Pop.(1990 est): 16,986,510"}},
        {"986", {}},
        // accents and case are no matter, in the text or in the query (UTF-8)
        {"quebec",
         {"Vermont/3 : Lake Champlain (Qu\x82"
          "bec's border)"}},
        {"QU\xC3\x89"
         "BEC",
         {"Vermont/3 : Lake Champlain (Qu\x82"
          "bec's border)"}},
        // punctuation in a query is a break like a space; nothing to look for finds nothing
        {"(republican)  jim,", {"Illinois/2 Governor: Jim Edgar (Republican)"}},
        {"", {}},
        {" .,;- ", {}},
        {"zzzz", {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.query);
        EXPECT_EQ(found(each.query), each.facts);
    }
}

TEST(FactIndex, PutsFactsInTheSheetsOrderThenByTheSheetsName) {
    // By page, by the field's place on the page, by the sheet's name, then by line; an empty field is
    // no fact, and a heading none either.
    EXPECT_EQ(found("democrat"), (Facts{"Texas/2 Governor: Ann W. Richards (Democrat)",
                                        "Texas/2 Lieut. Governor: Bob Bullock (Democrat)",
                                        "Vermont/2 Lieut. Governor: Howard Dean (Democrat)"}));
    EXPECT_EQ(found("state"), (Facts{"Illinois/1 Date of Incorporation: Dec. 3, 1818 21st state",
                                     "Texas/1 Date of Incorporation: Dec. 29, 1845 28th state",
                                     "Illinois/2 State Bird: Cardinal", "Texas/2 State Bird: Mockingbird",
                                     "Vermont/2 State Bird: Hermit thrush"}));
    EXPECT_EQ(found("pop"),
              (Facts{"Illinois/1 Pop.(1990 est): 11,430,602", "Texas/1 Pop.(1990 est): 16,986,510"}));
    EXPECT_EQ(index().size(), 20U);
    const Fact first = index().fact(index().find("cardinal").front());
    EXPECT_EQ(first.place, 2) << "the place the program offers, not the sheet's number";
    EXPECT_EQ(first.page, 2);
}

TEST(FactIndex, FindsASlipOfTypingOnlyWhenAskedAndNeverInAShortWord) {
    const struct {
        const char* query;
        Facts near;
    } cases[] = {
        {"cardnal", {"Illinois/2 State Bird: Cardinal"}},   // a letter missing
        {"cardinaal", {"Illinois/2 State Bird: Cardinal"}}, // one added
        {"carbinal", {"Illinois/2 State Bird: Cardinal"}},  // one wrong
        {"cradinal", {"Illinois/2 State Bird: Cardinal"}},  // two swapped
        {"mockingbrid", {"Texas/2 State Bird: Mockingbird"}},
        {"ardinal", {}}, // the first letter must be right
        {"crdnl", {}},   // two slips are too many
        {"bulx", {"Texas/2 Lieut. Governor: Bob Bullock (Democrat)", "Illinois/3 : Chicago Bulls"}},
        {"bux", {}}, // a short word only as it is
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.query);
        EXPECT_EQ(found(each.query, Nearness::near), each.near);
    }
    EXPECT_EQ(found("cardnal"), Facts{}) << "exact unless asked";
    // What is found exactly is found near too
    EXPECT_EQ(found("republican governor", Nearness::near), found("republican governor"));
}

TEST(FactIndex, AnEmptyIndexFindsNothing) {
    const FactIndex none;
    EXPECT_TRUE(none.find("cardinal").empty());
    EXPECT_EQ(none.size(), 0U);
    const FactIndex blank(
        std::vector<FactSheet>{{0, "Texas", {{"Texas, page 1 of 9", {field("State Bird", {""})}}}}});
    EXPECT_TRUE(blank.find("bird").empty()) << "a label without a value is nothing to find";
}

TEST(SearchWords, FoldCaseAndAccentsAndKeepWordsWhole) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"State Bird: Cardinal", {"state", "bird", "cardinal"}},
        {"O'Hare: world\xE2\x80\x99s busiest", {"ohare", "worlds", "busiest"}},
        {"'quoted' rock'", {"quoted", "rock"}},
        {"2,783,726 in 1990; 3.5 mi.", {"2,783,726", "in", "1990", "3.5", "mi"}},
        {"1,", {"1"}},
        {"Qu\xC3\xA9"
         "bec Stra\xC3\x9F"
         "e \xC3\x86sir",
         {"quebec", "strasse", "aesir"}},
        {"white-tailed deer", {"white", "tailed", "deer"}},
        {"\xCE\xB1\xCE\xB2 \xC3\x97 x", {"\xCE\xB1\xCE\xB2", "x"}}, // Greek kept, the times sign a break
        {"a\xFF"
         "b",
         {"a", "b"}}, // not UTF-8: a break
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(searchWordsOfUtf8(each.text), each.words);
    }
    // The same in code page 437: 0x82 e acute, 0xE1 sharp s, 0x92 AE, 0xFF a blank
    EXPECT_EQ(searchWordsOfCp437("Qu\x82"
                                 "bec Stra\xE1"
                                 "e \x92sir a\xFF"
                                 "b"),
              (std::vector<std::string>{"quebec", "strasse", "aesir", "a", "b"}));
}

TEST(SearchWords, TellAWordThatBeginsWithWhatIsWantedButForOneSlip) {
    const struct {
        const char* word;
        const char* wanted;
        bool near;
    } cases[] = {
        {"cardinal", "cardinal", true},  {"cardinals", "card", true},
        {"cardinal", "cardnal", true},   {"cardinal", "cardiinal", true},
        {"cardinal", "cardimal", true},  {"cardinal", "cadrinal", true},
        {"cardinal", "cardinalx", true}, {"card", "cardi", true},
        {"cardinal", "ardinal", false},  {"cardinal", "cadrnial", false},
        {"cardinal", "xardinal", false}, {"car", "cardinal", false},
        {"cardinal", "", true},          {"", "card", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.word) + " / " + each.wanted);
        EXPECT_EQ(beginsNearly(each.word, each.wanted), each.near);
    }
}

} // namespace
} // namespace kestovar::meaning
