// Every page of every bundled sheet, as a listener hears it: 51 sheets of nine pages.
#include "app/run_program.h"
#include "frontends/common/announcer.h"
#include "frontends/common/spoken_words.h"
#include "map/region_places.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kestovar {
namespace {

using Sentences = std::vector<std::string>;

// What one page showed in its text area (rows 8 to 18, as a reader takes the screen's rows) and what was
// said when it was presented.
struct ShownPage {
    std::string label;
    Sentences areaRows;
    Sentences said;
};

// Presents every screen the program waits on, as the headless front end does for a listener, and keeps
// each sheet page's rows and sentences.
class PageRecorder final : public machine::FrontEnd {
  public:
    explicit PageRecorder(const meaning::ScreenMeaning& meaning) : meaning_(meaning) {}

    void present(const machine::Display& display) override {
        Sentences said = announcer_.announce(display, meaning_);
        if (meaning_.description().page == 0 || said.empty()) {
            return;
        }
        const Sentences rows = frontends::readableRows(machine::readScreenText(display));
        pages.push_back(ShownPage{meaning_.label(), Sentences(rows.begin() + 7, rows.begin() + 18), said});
    }
    bool presentsEveryWait() const override { return true; }
    void pumpInput(machine::InputQueue&) override {}
    bool waitForInput(machine::InputQueue& input) override { return !input.empty(); }
    int inputEndedStatus() const override { return 3; }
    void bell() override {}
    void finish(const machine::Display&, int) override {}

    std::vector<ShownPage> pages;

  private:
    const meaning::ScreenMeaning& meaning_;
    frontends::Announcer announcer_;
};

// The words of the sentences, each abbreviation of the screen as the words a listener hears for it.
std::vector<std::string> wordsOf(const Sentences& sentences) {
    std::vector<std::string> words;
    for (const std::string& sentence : sentences) {
        std::string word;
        for (const char c : frontends::spokenWords(sentence) + " ") {
            if (c == ' ') {
                // A label's colon is the reader's, not a word of the screen, and so is the comma between
                // a list's items.
                while (!word.empty() && (word.back() == ':' || word.back() == ',')) {
                    word.pop_back();
                }
                if (!word.empty()) {
                    words.push_back(word);
                }
                word.clear();
            } else {
                word += c;
            }
        }
    }
    return words;
}

// The labels each page's fields are said under, in screen order: a label over two rows is one.
const std::map<int, Sentences> labelsOfPage = {
    {1,
     {"Date of Incorporation", "State Area", "State Capitol", "State Abbreviation",
      "Population, 1990 estimate"}},
    {2, {"State Counties", "State Nickname", "State Motto", "State Flower"}},
    {3, {"State Bird", "State Tree", "State Animal", "State Song"}},
    {4, {"Major Industries"}},
    {5, {"Governor", "Senators", "Attorney General", "Lieutenant Governor"}},
    {6, {"Football Teams", "Baseball Teams", "Basketball Teams"}},
    {7, {}},
    {8, {}},
    {9, {}},
};

const std::map<int, std::string> headingOfPage = {
    {7, "Major Universities (with enrollments)"},
    {9, "Major Points of Interest"},
};

class EveryBundledPage : public ::testing::TestWithParam<map::RegionIndex> {};

TEST_P(EveryBundledPage, SaysEveryWordItShowsEachFieldOnceUnderItsWholeLabelAndNotThePicturesHeading) {
    const std::filesystem::path data = KESTOVAR_DATA_BUILD_DIR;
    if (!std::filesystem::exists(data / "kestovar.dat") || !std::filesystem::exists(data / "kestovar.001")) {
        GTEST_SKIP() << "the bundled data is not built in " << data;
    }
    const map::RegionIndex region = GetParam();
    const std::string code(map::placeOf(region).postalCode);
    std::string keys = "goto:" + (code.empty() ? std::string("Michigan_(upper_peninsula)") : code) + "/1";
    for (int page = 2; page <= 9; ++page) {
        keys += " PgDn";
    }
    machine::MachineOptions options;
    options.dataDir = data;
    meaning::ScreenMeaning meaning;
    PageRecorder recorder(meaning);
    ASSERT_EQ(testing::runProgramWithKeys(recorder, meaning, std::move(options), keys), 3);
    ASSERT_EQ(recorder.pages.size(), 9U);

    const std::string sheet(map::placeOf(region).sheetName);
    for (int page = 1; page <= 9; ++page) {
        const ShownPage& shown = recorder.pages[static_cast<std::size_t>(page - 1)];
        SCOPED_TRACE(shown.label);
        EXPECT_EQ(shown.label, sheet + ", page " + std::to_string(page) + " of 9");
        ASSERT_FALSE(shown.said.empty());
        EXPECT_EQ(shown.said.front(), shown.label);
        EXPECT_EQ(std::count(shown.said.begin(), shown.said.end(), "KESTOVAR"), 0)
            << "the sheet picture's own heading, the same on every page";

        // Every word of the text area is said, each as often as it is shown.
        std::vector<std::string> spoken = wordsOf(shown.said);
        for (const std::string& word : wordsOf(shown.areaRows)) {
            const auto found = std::find(spoken.begin(), spoken.end(), word);
            EXPECT_NE(found, spoken.end()) << "\"" << word << "\" is not said";
            if (found != spoken.end()) {
                spoken.erase(found);
            }
        }

        // Each label once, whole, in screen order, with its value in the same sentence.
        std::vector<std::size_t> at;
        for (const std::string& label : labelsOfPage.at(page)) {
            std::size_t count = 0;
            for (std::size_t i = 0; i < shown.said.size(); ++i) {
                const std::string& sentence = shown.said[i];
                if (sentence == label || sentence.rfind(label + ": ", 0) == 0) {
                    ++count;
                    at.push_back(i);
                }
            }
            EXPECT_EQ(count, 1U) << label;
        }
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "the fields in screen order";
        if (headingOfPage.contains(page)) {
            EXPECT_EQ(std::count(shown.said.begin(), shown.said.end(), headingOfPage.at(page)), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, EveryBundledPage, ::testing::Range(0, map::regionCount),
                         [](const auto& testCase) {
                             return testing::testNameOf(std::to_string(testCase.param) + " " +
                                                        std::string(map::placeOf(testCase.param).name));
                         });

// The sentences the issue of the words dropped and mispaired named, as the bundled sheets say them.
struct SpokenCase {
    const char* state;
    int page;
    const char* sentence;
};

void PrintTo(const SpokenCase& c, std::ostream* out) {
    *out << c.state << " page " << c.page;
}

class BundledSentence : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(BundledSentence, IsSaidWhole) {
    const std::filesystem::path data = KESTOVAR_DATA_BUILD_DIR;
    if (!std::filesystem::exists(data / "kestovar.dat") || !std::filesystem::exists(data / "kestovar.001")) {
        GTEST_SKIP() << "the bundled data is not built in " << data;
    }
    const SpokenCase& c = GetParam();
    const auto run = testing::runProcess(data, "", {"--state", c.state, "--page", std::to_string(c.page)});
    ASSERT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(std::count(run.said.begin(), run.said.end(), c.sentence), 1)
        << ::testing::PrintToString(run.said);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, BundledSentence,
    ::testing::Values(SpokenCase{"CA", 3, "State Song: I Love You, California"},
                      SpokenCase{"California", 3, "State Bird: California valley quail"},
                      SpokenCase{"OR", 5, "Attorney General: Dave Frohnmayer (Republican)"},
                      SpokenCase{"oregon", 3, "State Song: Oregon, My Oregon"},
                      SpokenCase{"ID", 5, "Lieutenant Governor: C. L. (Butch) Otter (Republican)"},
                      SpokenCase{"NY", 6, "Baseball Teams: New York Yankees, New York Mets"},
                      SpokenCase{"NV", 4,
                                 "Major Industries: Tourism, Gaming, Hotels/casinos, Mining, Gold, Silver, "
                                 "Construction, Cattle, Warehousing, Military bases"},
                      SpokenCase{"NV", 5, "Senators: Harry Reid (Democrat), Richard Bryan (Democrat)"},
                      SpokenCase{"TX", 1, "State Area: 268,601 square miles"},
                      SpokenCase{"Texas", 1, "Population, 1990 estimate: 16,986,510"}),
    [](const auto& testCase) {
        return testing::testNameOf(std::string(testCase.param.state) + " " +
                                   std::to_string(testCase.param.page));
    });

} // namespace
} // namespace kestovar
