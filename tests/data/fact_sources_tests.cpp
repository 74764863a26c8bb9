#include "fact_sources.h"
#include "facts/info_sheet.h"
#include "map/region_table.h"
#include "state_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kestovar::facts_tool {
namespace {

namespace fs = std::filesystem;
using facts::recordFields;
using facts::recordLength;

const fs::path& sourceDir() {
    static const fs::path dir = fs::path(KESTOVAR_SOURCE_DIR) / "data" / "facts";
    return dir;
}

// The bundled fact file, packed once for all tests; empty when the sources are refused.
const std::string& bundledFactFile() {
    static const std::string factFile = [] {
        try {
            return packSources(sourceDir());
        } catch (const Refusal&) {
            return std::string{};
        }
    }();
    return factFile;
}

std::string field(int record, std::size_t field) {
    const std::string& file = bundledFactFile();
    return file.substr(static_cast<std::size_t>(record - facts::firstRecord) * recordLength +
                           facts::fieldOffset(field),
                       static_cast<std::size_t>(recordFields[field].width));
}

std::string field(int record, facts::Field which) {
    return field(record, facts::indexOf(which));
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string{}
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A number written with thousands separators, as the sheet shows it ("16,986,510"), or nothing.
std::optional<std::int64_t> numberWithCommas(const std::string& text) {
    static const std::regex pattern("[1-9][0-9]{0,2}(,[0-9]{3})*");
    if (!std::regex_match(text, pattern)) {
        return std::nullopt;
    }
    std::string digits = text;
    std::erase(digits, ',');
    return std::stoll(digits);
}

std::string ordinalSuffix(int number) {
    if (number % 100 >= 11 && number % 100 <= 13) {
        return "th";
    }
    switch (number % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

class BundledFacts : public ::testing::Test {
  protected:
    void SetUp() override {
        if (bundledFactFile().empty()) {
            GTEST_SKIP() << "the sources are refused; FactSources.PackWithoutRefusal says why";
        }
    }
};

TEST(FactSources, EveryStateHasOneSourceNamedByItsPostalCode) {
    std::multiset<std::string> files;
    for (const auto& entry : fs::directory_iterator(sourceDir())) {
        if (entry.path().extension() == ".toml") {
            files.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(files.size(), stateCodes.size());
    for (const StateCode& state : stateCodes) {
        EXPECT_EQ(files.count(std::string(state.postalCode) + ".toml"), 1U) << state.name;
    }
}

TEST(FactSources, PackWithoutRefusal) {
    // Every value within its field's width, in code page 437, every field given, no state twice or missing.
    try {
        EXPECT_EQ(packSources(sourceDir()).size(), recordLength * stateCodes.size());
    } catch (const Refusal& refusal) {
        ADD_FAILURE() << refusal.what();
    }
}

// Fields that must never be blank: the ones with a label of their own, which would otherwise stand alone on
// the sheet, every field outside a group, and the first line of each group. The second rows of two-row
// labels ("General", "Teams") belong to the field above them and may stay blank.
std::vector<std::size_t> fieldsThatMustBeFilled() {
    std::set<std::size_t> fields;
    for (const facts::SheetLine& line : facts::sheetLines) {
        if (line.field && line.label.find(':') != std::string_view::npos) {
            fields.insert(facts::indexOf(*line.field));
        }
    }
    for (std::size_t f = 0; f < recordFields.size(); ++f) {
        if (!groupOfField(f)) {
            fields.insert(f);
        }
    }
    for (const FieldGroup& group : fieldGroups) {
        fields.insert(group.first);
    }
    return {fields.begin(), fields.end()};
}

TEST_F(BundledFacts, FillEveryLabelledFieldAndTheFirstLineOfEveryGroup) {
    const std::vector<std::size_t> fields = fieldsThatMustBeFilled();
    ASSERT_GT(fields.size(), fieldGroups.size());
    for (int record = facts::firstRecord; record <= facts::lastRecord; ++record) {
        for (const std::size_t f : fields) {
            const std::string text = field(record, f);
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos)
                << stateOfRecord(record)->name << ": " << recordFields[f].name << " is blank";
            EXPECT_EQ(text.find('\0'), std::string::npos)
                << stateOfRecord(record)->name << ": " << recordFields[f].name;
        }
    }
}

TEST_F(BundledFacts, FollowTheRegionTable) {
    for (const map::RegionRow& region : map::regionTable) {
        const auto state = findState(trimmedName(region.nameLine));
        ASSERT_TRUE(state) << region.nameLine;
        EXPECT_EQ(field(region.factRecord, facts::Field::abbreviation), state->postalCode) << state->name;
    }
    EXPECT_EQ(field(20, facts::Field::abbreviation), "TX");
    EXPECT_EQ(trimmed(field(20, facts::Field::capitol)), "Austin");
    EXPECT_EQ(field(11, facts::Field::abbreviation), "MI");
    EXPECT_EQ(trimmed(field(11, facts::Field::capitol)), "Lansing");
    EXPECT_EQ(field(43, facts::Field::abbreviation), "AK");
    EXPECT_EQ(trimmed(field(43, facts::Field::capitol)), "Juneau");
}

TEST_F(BundledFacts, GiveThePostalCodesOfTheFiftyStates) {
    std::set<std::string> codes;
    for (int record = facts::firstRecord; record <= facts::lastRecord; ++record) {
        const std::string code = field(record, facts::Field::abbreviation);
        EXPECT_TRUE(stateOfPostalCode(code)) << "record " << record << ": " << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), stateCodes.size());
}

TEST_F(BundledFacts, GivePlausiblePopulationsAreasAndCounties) {
    std::int64_t people = 0;
    for (int record = facts::firstRecord; record <= facts::lastRecord; ++record) {
        const std::string state(stateOfRecord(record)->name);
        const auto population = numberWithCommas(trimmed(field(record, facts::Field::population)));
        ASSERT_TRUE(population) << state << ": population " << field(record, facts::Field::population);
        // From Wyoming's 453,588 to California's 29,760,021 in 1990
        EXPECT_GE(*population, 400'000) << state;
        EXPECT_LE(*population, 30'000'000) << state;
        people += *population;

        const std::string area = trimmed(field(record, facts::Field::area));
        const std::string suffix = " sq.mi.";
        ASSERT_TRUE(area.ends_with(suffix)) << state << ": area " << area;
        const auto squareMiles = numberWithCommas(area.substr(0, area.size() - suffix.size()));
        ASSERT_TRUE(squareMiles) << state << ": area " << area;
        // From Rhode Island's 1,545 to Alaska's 656,424
        EXPECT_GE(*squareMiles, 1'000) << state;
        EXPECT_LE(*squareMiles, 700'000) << state;

        const std::string counties = trimmed(field(record, facts::Field::counties));
        ASSERT_TRUE(std::regex_match(counties, std::regex("[1-9][0-9]*")))
            << state << ": counties " << counties;
        // From Delaware's 3 to Texas's 254
        EXPECT_LE(std::stoi(counties), 254) << state;
    }
    // The 1990 census counted 248,709,873 people, 606,900 of them in the District of Columbia: a slip in any
    // state's count shows in the sum.
    EXPECT_EQ(people, 248'709'873 - 606'900);
}

TEST_F(BundledFacts, NumberTheStatesInTheOrderTheyJoined) {
    std::map<int, int> yearOfOrder;
    const std::regex ordinal("([1-9][0-9]?)(st|nd|rd|th) state");
    const std::regex date("[A-Z][a-z]+\\.? [1-9][0-9]?, (1[7-9][0-9]{2})");
    for (int record = facts::firstRecord; record <= facts::lastRecord; ++record) {
        const std::string state(stateOfRecord(record)->name);
        std::smatch order;
        std::smatch day;
        const std::string second = trimmed(field(record, facts::Field::incorporation2));
        const std::string first = trimmed(field(record, facts::Field::incorporation1));
        ASSERT_TRUE(std::regex_match(second, order, ordinal)) << state << ": " << second;
        ASSERT_TRUE(std::regex_match(first, day, date)) << state << ": " << first;
        const int number = std::stoi(order[1]);
        EXPECT_EQ(order[2], ordinalSuffix(number)) << state << ": " << second;
        EXPECT_TRUE(yearOfOrder.emplace(number, std::stoi(day[1])).second) << state << ": " << second;
    }
    ASSERT_EQ(yearOfOrder.size(), stateCodes.size());
    EXPECT_EQ(yearOfOrder.begin()->first, 1);
    EXPECT_EQ(yearOfOrder.rbegin()->first, 50);
    for (auto later = std::next(yearOfOrder.begin()); later != yearOfOrder.end(); ++later) {
        EXPECT_GE(later->second, std::prev(later)->second) << "state number " << later->first;
    }
}

// A reference of 1991 tells nothing that happened later: no displayed field names a later year.
TEST_F(BundledFacts, NameNoYearAfter1991) {
    const std::regex laterYear(R"((^|[^0-9,])(199[2-9]|20[0-9][0-9])([^0-9,]|$))");
    for (const StateCode& state : stateCodes) {
        const int record = *recordOfState(state.name);
        for (std::size_t f = 0; f < recordFields.size(); ++f) {
            const std::string text = field(record, f);
            EXPECT_FALSE(std::regex_search(text, laterYear))
                << state.name << " " << recordFields[f].name << ": " << text;
        }
    }
}

// One key of a source file with the comment lines above it and the text of its value (every line of a list).
struct KeyBlock {
    std::string key;
    std::vector<std::string> comments;
    std::string value;
};

std::vector<KeyBlock> keyBlocks(const fs::path& path) {
    static const std::regex key(R"(^([A-Za-z0-9]+) = )");
    std::ifstream in(path);
    std::vector<KeyBlock> blocks;
    std::vector<std::string> comments;
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        if (inList) {
            blocks.back().value += "\n" + line;
            inList = line != "]";
            continue;
        }
        if (line.starts_with("#")) {
            comments.push_back(line);
            continue;
        }
        std::smatch match;
        if (!std::regex_search(line, match, key)) {
            continue; // a blank line
        }
        blocks.push_back({match[1], std::move(comments), line});
        comments.clear();
        inList = line.ends_with("[");
    }
    return blocks;
}

std::vector<fs::path> sourceFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(sourceDir())) {
        if (entry.path().extension() == ".toml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

const std::string* commentStartingWith(const KeyBlock& block, std::string_view prefix) {
    const auto found = std::find_if(block.comments.begin(), block.comments.end(),
                                    [&](const std::string& c) { return c.starts_with(prefix); });
    return found == block.comments.end() ? nullptr : &*found;
}

const KeyBlock* blockOfKey(const std::vector<KeyBlock>& blocks, std::string_view key) {
    const auto found =
        std::find_if(blocks.begin(), blocks.end(), [&](const KeyBlock& b) { return b.key == key; });
    return found == blocks.end() ? nullptr : &*found;
}

// Every value can be checked: above each key stands the page that confirms it, or a word that none was found.
TEST(FactSources, NameASourceAboveEveryKey) {
    for (const fs::path& path : sourceFiles()) {
        const std::vector<KeyBlock> blocks = keyBlocks(path);
        EXPECT_FALSE(blocks.empty()) << path;
        for (const KeyBlock& block : blocks) {
            EXPECT_TRUE(commentStartingWith(block, "# Source: \"") ||
                        commentStartingWith(block, "# No source found: "))
                << path.filename().string() << ": " << block.key << " has no source line";
        }
    }
}

// The animal rule of the rules document: the kinds of designation that count, in order of precedence, and
// the word the field shows in parentheses for the kinds after the first.
struct AnimalKind {
    std::string_view designation;
    int rank;
    std::string_view shownAs;
};

constexpr std::array animalKinds{
    AnimalKind{"state animal", 1, ""},
    AnimalKind{"state mammal", 1, ""},
    AnimalKind{"state land mammal", 1, ""},
    AnimalKind{"state wild animal", 2, "wild animal"},
    AnimalKind{"state game animal", 2, "game animal"},
    AnimalKind{"state wild game animal", 2, "game animal"},
    AnimalKind{"state marine mammal", 2, "marine mammal"},
    AnimalKind{"state water mammal", 2, "water mammal"},
    AnimalKind{"state horse", 3, "horse"},
    AnimalKind{"state dog", 3, "dog"},
    AnimalKind{"state cat", 3, "cat"},
};

const AnimalKind* animalKind(std::string designation) {
    std::transform(designation.begin(), designation.end(), designation.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto* const found = std::find_if(animalKinds.begin(), animalKinds.end(),
                                           [&](const AnimalKind& k) { return k.designation == designation; });
    return found == animalKinds.end() ? nullptr : &*found;
}

// What is wrong with an animal field as shown (its lines joined by a space) against the choice its source
// line records, or nothing.
std::optional<std::string> animalRuleProblem(const std::string& shown, const std::string& sourceLine) {
    static const std::regex chosen(
        R"(\. (State [a-z ]+?) since (1[0-9]{3})((?:; also state [a-z ]+ [0-9]{4})*)$)");
    static const std::regex none(R"(\. None by 1 July 1991(?: \((.+)\))?$)");
    static const std::regex also(R"(; also (state [a-z ]+) ([0-9]{4}))");
    static const std::regex year(R"([0-9]{4})");
    std::smatch match;
    if (std::regex_search(sourceLine, match, none)) {
        if (shown != "(none in 1991)") {
            return "no designation by 1991, yet the field shows " + shown;
        }
        const std::string later = match[1];
        for (auto y = std::sregex_iterator(later.begin(), later.end(), year); y != std::sregex_iterator();
             ++y) {
            if (std::stoi(y->str()) <= 1991) {
                return "a designation of " + y->str() + " is listed as later than 1991";
            }
        }
        return std::nullopt;
    }
    if (!std::regex_search(sourceLine, match, chosen)) {
        return "the source line records no choice and year";
    }
    const AnimalKind* kind = animalKind(match[1]);
    if (!kind) {
        return "\"" + match[1].str() + "\" is not a kind the rule counts";
    }
    const int since = std::stoi(match[2]);
    if (since > 1991) {
        return "designated in " + match[2].str() + ", after 1991";
    }
    if (shown == "(none in 1991)") {
        return "a designation is recorded, yet the field shows none";
    }
    const std::string alsos = match[3];
    for (auto a = std::sregex_iterator(alsos.begin(), alsos.end(), also); a != std::sregex_iterator(); ++a) {
        const AnimalKind* other = animalKind((*a)[1]);
        if (!other) {
            return "\"" + (*a)[1].str() + "\" is not a kind the rule counts";
        }
        const int otherYear = std::stoi((*a)[2]);
        if (other->rank < kind->rank ||
            (other->rank == kind->rank && otherYear < since && otherYear <= 1991)) {
            return "the " + (*a)[1].str() + " of " + (*a)[2].str() + " comes first by the rule";
        }
    }
    for (const AnimalKind& k : animalKinds) {
        const bool showsKind =
            !k.shownAs.empty() && shown.find("(" + std::string(k.shownAs) + ")") != std::string::npos;
        if (showsKind && k.shownAs != kind->shownAs) {
            return "the field names the kind (" + std::string(k.shownAs) + "), not the one chosen";
        }
    }
    if (!kind->shownAs.empty() && shown.find("(" + std::string(kind->shownAs) + ")") == std::string::npos) {
        std::string lower = shown;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find(kind->shownAs) == std::string::npos) {
            return "the field does not say it is a " + std::string(kind->designation);
        }
    }
    return std::nullopt;
}

TEST(FactSources, AnimalRuleCatchesAWrongChoice) {
    struct Case {
        std::string shown;
        std::string sourceLine;
        bool allowed;
    };
    const std::vector<Case> cases{
        {"Moose", "# Source: \"A\" (a.org). State animal since 1979", true},
        {"Right whale (marine mammal)",
         "# Source: \"A\" (a.org). State marine mammal since 1980; also state dog 1979", true},
        {"Racking horse", "# Source: \"A\" (a.org). State horse since 1975", true},
        {"Appaloosa (horse)", "# Source: \"A\" (a.org). State horse since 1975", true},
        {"(none in 1991)", "# Source: \"A\" (a.org). None by 1 July 1991 (state mammal 1993)", true},
        // a horse chosen over a marine mammal of the same state
        {"Morgan horse", "# Source: \"A\" (a.org). State horse since 1970; also state marine mammal 1980",
         false},
        // the later of two dogs
        {"Plott (dog)", "# Source: \"A\" (a.org). State dog since 1989; also state dog 1964", false},
        // a state animal shown with a kind's word
        {"Buffalo (marine mammal)", "# Source: \"A\" (a.org). State animal since 1955", false},
        // a dog shown without saying so
        {"Chesapeake Bay retriever", "# Source: \"A\" (a.org). State dog since 1964", false},
        // designated after 1991
        {"Black bear", "# Source: \"A\" (a.org). State mammal since 1992", false},
        {"Black bear", "# Source: \"A\" (a.org). None by 1 July 1991 (state mammal 1992)", false},
        {"(none in 1991)", "# Source: \"A\" (a.org). None by 1 July 1991 (state mammal 1990)", false},
        {"Monarch butterfly", "# Source: \"A\" (a.org). State insect since 1975", false},
        {"Coyote", "# Source: \"A\" (a.org)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!animalRuleProblem(c.shown, c.sourceLine).has_value(), c.allowed)
            << c.shown << " | " << c.sourceLine;
    }
}

TEST_F(BundledFacts, ChooseEveryAnimalByTheAnimalRule) {
    for (const fs::path& path : sourceFiles()) {
        const auto state = findState(path.stem().string());
        ASSERT_TRUE(state) << path;
        const int record = *recordOfState(state->name);
        const std::vector<KeyBlock> blocks = keyBlocks(path);
        const KeyBlock* animal = blockOfKey(blocks, "animal");
        ASSERT_TRUE(animal) << path;
        const std::string* source = commentStartingWith(*animal, "# Source: \"");
        ASSERT_TRUE(source) << state->name << ": the animal's choice is recorded on its source line";
        const std::string second = trimmed(field(record, facts::Field::animal2));
        const std::string shown =
            trimmed(field(record, facts::Field::animal1)) + (second.empty() ? "" : " " + second);
        const auto problem = animalRuleProblem(shown, *source);
        EXPECT_EQ(problem, std::nullopt) << state->name << ": " << problem.value_or("");
    }
}

// The list fields hold as many lines as the rules document says: eleven facts, nine places, ten industries,
// and one to eight campuses, largest first, each ending in a count of whole thousands, a shorter list saying
// on a note line that it is all the state has.
TEST_F(BundledFacts, FillTheListsToTheirLengths) {
    static const std::regex campus(R"(^\S.*\S +([1-9][0-9]{0,2}),000$)");
    static const std::regex onlyNote(R"(^# Note: only ([0-9]+) campus(es)? listed)");
    for (const fs::path& path : sourceFiles()) {
        const auto state = findState(path.stem().string());
        ASSERT_TRUE(state) << path;
        const int record = *recordOfState(state->name);
        const auto filled = [&](facts::Field first, std::size_t count) {
            std::size_t lines = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const bool blank = trimmed(field(record, facts::indexOf(first) + i)).empty();
                EXPECT_FALSE(lines < i && !blank) << state->name << ": a gap before line " << i + 1;
                lines += blank ? 0 : 1;
            }
            return lines;
        };
        EXPECT_EQ(filled(facts::Field::extraLine1, 11), 11U) << state->name;
        EXPECT_EQ(filled(facts::Field::pointOfInterest1, 9), 9U) << state->name;
        EXPECT_EQ(filled(facts::Field::industry1, 10), 10U) << state->name;
        EXPECT_EQ(field(record, facts::Field::extraLine1).rfind("Largest city: ", 0), 0U) << state->name;

        const std::size_t campuses = filled(facts::Field::university1, 8);
        EXPECT_GE(campuses, 1U) << state->name;
        int previous = 1000;
        for (std::size_t i = 0; i < campuses; ++i) {
            const std::string line = field(record, facts::indexOf(facts::Field::university1) + i);
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, campus)) << state->name << ": " << line;
            const int thousands = std::stoi(match[1]);
            EXPECT_LE(thousands, previous) << state->name << ": " << line << " is not in order";
            previous = thousands;
        }
        const std::vector<KeyBlock> blocks = keyBlocks(path);
        const KeyBlock* universities = blockOfKey(blocks, "universities");
        ASSERT_TRUE(universities) << path;
        const std::string* note = commentStartingWith(*universities, "# Note: only ");
        if (campuses < 8) {
            std::smatch match;
            ASSERT_TRUE(note && std::regex_search(*note, match, onlyNote))
                << state->name << ": a list of " << campuses << " says it is all the state has";
            EXPECT_EQ(std::stoul(match[1]), campuses) << state->name << ": " << *note;
        } else {
            EXPECT_FALSE(note) << state->name << ": " << *note;
        }
    }
}

// An officeholder who took office in 1991 was in office on 1 July 1991: the day is on a "Took office" line,
// or a no-source line says it is missing.
const std::array<std::string_view, 12> monthAbbreviations{"Jan.", "Feb.", "Mar.",  "Apr.", "May",  "June",
                                                          "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec."};

std::optional<std::string> officeholderDateProblem(const KeyBlock& block) {
    static const std::regex tookOffice(
        R"(^# Took office: (.+?), ([A-Z][a-z]+\.?) ([1-9][0-9]?), (1[0-9]{3})( \(.*\))?$)");
    static const std::regex changeIn1991(
        R"((took office|appointed|sworn|fill|succeed|runoff|resign).*1991|1991.*(took office|appointed|sworn|fill|succeed|runoff|resign))",
        std::regex::icase);
    bool dated = false;
    for (const std::string& comment : block.comments) {
        if (!comment.starts_with("# Took office: ")) {
            continue;
        }
        std::smatch match;
        if (!std::regex_match(comment, match, tookOffice)) {
            return "not a date: " + comment;
        }
        const auto* const month =
            std::find(monthAbbreviations.begin(), monthAbbreviations.end(), match[2].str());
        if (month == monthAbbreviations.end()) {
            return "not a month as page 1 writes it: " + match[2].str();
        }
        const int monthNumber = static_cast<int>(month - monthAbbreviations.begin()) + 1;
        const int day = std::stoi(match[3]);
        const int year = std::stoi(match[4]);
        if (year > 1991 || (year == 1991 && (monthNumber > 7 || (monthNumber == 7 && day > 1)))) {
            return match[1].str() + " took office after 1 July 1991";
        }
        if (block.value.find(match[1].str()) == std::string::npos) {
            return match[1].str() + " is not the officeholder shown";
        }
        dated = true;
    }
    const bool changed = std::any_of(block.comments.begin(), block.comments.end(), [](const std::string& c) {
        return !c.starts_with("# Took office: ") && std::regex_search(c, changeIn1991);
    });
    const std::string* missing = commentStartingWith(block, "# No source found: ");
    const bool dayMissing = missing != nullptr && (missing->find("day") != std::string::npos ||
                                                   missing->find("month") != std::string::npos);
    if (changed && !dated && !dayMissing) {
        return "took office in 1991, but no day is given and none is said to be missing";
    }
    return std::nullopt;
}

TEST(FactSources, OfficeholderDatesCatchALateOrMissingDay) {
    const std::string sourced = "# Source: \"Symington Wins Arizona Governor Runoff\" (a.com, 1991-02-28)";
    struct Case {
        std::vector<std::string> comments;
        bool allowed;
    };
    const std::vector<Case> cases{
        {{sourced, "# Took office: Fife Symington, Mar. 6, 1991"}, true},
        {{"# Source: \"A\" (a.org)"}, true},
        {{sourced, "# No source found: the day he took office is not confirmed"}, true},
        // a change in 1991 with no day
        {{sourced}, false},
        // after 1 July 1991
        {{sourced, "# Took office: Fife Symington, Aug. 6, 1991"}, false},
        // the month not written as page 1 writes it
        {{sourced, "# Took office: Fife Symington, March 6, 1991"}, false},
        // someone other than the officeholder shown
        {{sourced, "# Took office: Rose Mofford, Mar. 6, 1991"}, false},
        // no day
        {{sourced, "# Took office: Fife Symington, 1991"}, false},
    };
    for (const Case& c : cases) {
        const KeyBlock block{"governor", c.comments, R"x(governor = ["Fife Symington", "(Republican)"])x"};
        EXPECT_EQ(!officeholderDateProblem(block).has_value(), c.allowed) << c.comments.back();
    }
}

TEST(FactSources, DateEveryOfficeholderWhoTookOfficeIn1991) {
    const std::set<std::string> officeholders{"governor", "lieutenantGovernor", "attorneyGeneral",
                                              "senators"};
    std::size_t dated = 0;
    for (const fs::path& path : sourceFiles()) {
        for (const KeyBlock& block : keyBlocks(path)) {
            if (!officeholders.contains(block.key)) {
                EXPECT_FALSE(commentStartingWith(block, "# Took office: "))
                    << path.filename().string() << ": " << block.key << " is no office";
                continue;
            }
            const auto problem = officeholderDateProblem(block);
            EXPECT_EQ(problem, std::nullopt)
                << path.filename().string() << " " << block.key << ": " << problem.value_or("");
            dated += commentStartingWith(block, "# Took office: ") ? 1 : 0;
        }
    }
    EXPECT_GT(dated, 0U);
}

} // namespace
} // namespace kestovar::facts_tool
