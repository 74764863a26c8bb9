#include "frontends/common/command_hook.h"
#include "frontends/common/front_end_commands.h"

#include "app/command_keys.h"
#include "frontends/common/place_finder.h"
#include "map/regions.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace kestovar::frontends {
namespace {

using Names = std::vector<std::string>;

Names namesOf(const std::vector<int>& places) {
    const std::vector<meaning::Place> all = map::placeList();
    Names names;
    for (const int place : places) {
        names.push_back(all[static_cast<std::size_t>(place)].name);
    }
    return names;
}

struct MatchCase {
    const char* typed;
    Names offered;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << '"' << c.typed << '"';
}

class MatchPlaces : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchPlaces, OffersPrefixesFirstThenNamesThatHaveItAnywhere) {
    const std::vector<meaning::Place> places = map::placeList();
    EXPECT_EQ(namesOf(matchPlaces(places, GetParam().typed)), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, MatchPlaces,
    ::testing::Values(
        MatchCase{"new", {"New Hampshire", "New Jersey", "New Mexico", "New York"}},
        MatchCase{"NEW Y", {"New York"}}, MatchCase{"rhode", {"Rhode Island"}},
        // The code first, before any name.
        MatchCase{"ri", {"Rhode Island", "Arizona", "Florida", "Missouri"}},
        MatchCase{"ar", {"Arkansas", "Arizona", "Delaware", "Maryland", "North Carolina", "South Carolina"}},
        MatchCase{"mich", {"Michigan", "Michigan (upper peninsula)"}},
        MatchCase{"carolina", {"North Carolina", "South Carolina"}}, MatchCase{"xyz", {}}),
    [](const auto& testCase) { return testing::PrintToString(testCase.index); });

TEST(MatchPlaces, AnEmptyTextOffersEveryPlaceOnce) {
    const std::vector<meaning::Place> places = map::placeList();
    const std::vector<int> all = matchPlaces(places, "");
    EXPECT_EQ(all.size(), places.size());
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), places.size());
    EXPECT_EQ(places[static_cast<std::size_t>(all.front())].name, "Alabama");
}

machine::KeyPress typed(char c) {
    return machine::characterKey(static_cast<std::uint8_t>(c), 0);
}

TEST(FindPrompt, TypingNarrowsTabChoosesAndEnterGoes) {
    FindPrompt prompt(map::placeList());
    for (const char c : std::string("New")) {
        EXPECT_EQ(prompt.key(typed(c)), FindPrompt::Result::open);
    }
    EXPECT_EQ(prompt.spoken(), "New Hampshire, 1 of 4");
    prompt.key(machine::plainKey(machine::scan::tab));
    prompt.key(machine::extendedKey(machine::scan::down));
    EXPECT_EQ(prompt.spoken(), "New Mexico, 3 of 4");
    prompt.key(machine::extendedKey(machine::scan::up));
    EXPECT_EQ(prompt.spoken(), "New Jersey, 2 of 4");
    prompt.key(machine::extendedKey(machine::scan::tab)); // Shift+Tab
    prompt.key(machine::extendedKey(machine::scan::tab));
    EXPECT_EQ(prompt.spoken(), "New York, 4 of 4") << "choosing goes round";
    EXPECT_EQ(prompt.rows(40), (std::vector<std::string>{"Find a state: New_", "\x10 New York NY  4/4"}));
    EXPECT_EQ(prompt.key(machine::plainKey(machine::scan::enter)), FindPrompt::Result::go);
    EXPECT_EQ(prompt.chosen(), 39);
}

TEST(FindPrompt, BackspaceWidensNoMatchStaysOpenOnEnterAndEscCancels) {
    FindPrompt prompt(map::placeList());
    for (const char c : std::string("Texq")) {
        prompt.key(typed(c));
    }
    EXPECT_EQ(prompt.spoken(), "No state matches Texq");
    EXPECT_EQ(prompt.key(machine::plainKey(machine::scan::enter)), FindPrompt::Result::open);
    prompt.key(machine::plainKey(machine::scan::backspace));
    EXPECT_EQ(prompt.chosen(), 6) << "Texas";
    prompt.key(typed('7'));
    EXPECT_EQ(prompt.text(), "Tex") << "a digit is in no state's name";
    EXPECT_EQ(prompt.key(machine::plainKey(machine::scan::esc)), FindPrompt::Result::cancelled);
}

TEST(FrontEndCommandTable, TakesOnlyKeysTheProgramHasNoUseFor) {
    std::set<std::string> keys;
    for (const FrontEndCommandRow& row : frontEndCommands) {
        EXPECT_TRUE(keys.insert(std::string(row.keys)).second) << row.keys;
        if (!row.key) {
            continue;
        }
        EXPECT_EQ(frontEndCommandFor(*row.key), row.command);
        for (const app::CommandKeyRow& command : app::commandKeyTable) {
            EXPECT_NE(command.key, *row.key) << row.keys << " is a command key of the map";
        }
        for (const machine::KeyPress sheetKey :
             {machine::plainKey(machine::scan::pgUp), machine::plainKey(machine::scan::pgDn),
              machine::plainKey(machine::scan::esc)}) {
            EXPECT_NE(sheetKey, *row.key) << row.keys << " turns a sheet's pages";
        }
    }
    EXPECT_FALSE(frontEndCommandFor(machine::plainKey(machine::scan::enter)));
    EXPECT_FALSE(frontEndCommandFor(typed('f')));
}

TEST(HelpOverlay, FitsTheScreenAndNamesEveryCommand) {
    for (const int columns : {40, 80}) {
        const std::vector<std::string> rows = helpRows(columns, CommandFrontEnd::window);
        EXPECT_LE(rows.size(), static_cast<std::size_t>(machine::textRows)) << columns;
        std::string all;
        for (const std::string& row : rows) {
            EXPECT_LE(row.size(), static_cast<std::size_t>(columns)) << row;
            all += row + "\n";
        }
        for (const FrontEndCommandRow& row : frontEndCommands) {
            EXPECT_NE(all.find(std::string(row.keys) + ":"), std::string::npos) << row.keys;
        }
    }
}

struct HelpForCase {
    CommandFrontEnd frontEnd;
    Names listed;
    Names left;
};

void PrintTo(const HelpForCase& c, std::ostream* out) {
    *out << frontEndList({c.frontEnd});
}

class HelpFor : public ::testing::TestWithParam<HelpForCase> {};

// Each front end's help lists the commands it has, and none it lacks.
TEST_P(HelpFor, ListsOnlyTheFrontEndsOwnCommands) {
    const HelpForCase& c = GetParam();
    std::string rows;
    for (const std::string& row : helpRows(80, c.frontEnd)) {
        rows += row + "\n";
    }
    std::string said;
    for (const std::string& sentence : helpSentences(c.frontEnd)) {
        said += sentence + "\n";
    }
    for (const std::string& keys : c.listed) {
        EXPECT_NE(rows.find(" " + keys + ":"), std::string::npos) << keys;
        EXPECT_NE(said.find(keys + ":"), std::string::npos) << keys;
    }
    for (const std::string& keys : c.left) {
        EXPECT_EQ(rows.find(keys + ":"), std::string::npos) << keys;
        EXPECT_EQ(said.find(keys + ":"), std::string::npos) << keys;
    }
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, HelpFor,
                         ::testing::Values(HelpForCase{CommandFrontEnd::terminal,
                                                       {"F1", "Ctrl+F", "F2", "F3", "F4"},
                                                       {"Ctrl+F5", "Alt+Enter, F11"}},
                                           HelpForCase{CommandFrontEnd::window,
                                                       {"F1", "Ctrl+F", "F2", "F3", "F4", "Ctrl+F5",
                                                        "Alt+Enter, F11"},
                                                       {}}));

TEST(FrontEndCommandTable, EveryRowWorksWhereItSays) {
    for (const FrontEndCommandRow& row : frontEndCommands) {
        EXPECT_TRUE(row.worksIn.contains(CommandFrontEnd::window)) << row.keys;
        EXPECT_EQ(row.worksIn.contains(CommandFrontEnd::terminal), row.key.has_value())
            << row.keys << ": the terminal has the commands it decodes a PC key for";
    }
    EXPECT_EQ(frontEndList(windowAndTerminal), "window, terminal");
    EXPECT_EQ(frontEndList({CommandFrontEnd::terminal, CommandFrontEnd::window}), "window, terminal")
        << "in the table's order, whatever the set's";
    EXPECT_EQ(frontEndList(windowOnly), "window");
    EXPECT_EQ(frontEndList({}), "");
}

class Commands : public ::testing::Test {
  protected:
    Commands() {
        display.setScreenMode(1);
        display.hideKeyLine();
        meaning.offerPlaces(map::placeList());
        meaning.describe(map::mapDescription(6));
        announcer.announce(display, meaning);
    }
    FrontEndCommands::Outcome press(machine::KeyPress key) {
        return commands.key(key, display, meaning, announcer);
    }

    machine::Display display;
    meaning::ScreenMeaning meaning;
    Announcer announcer;
    FrontEndCommands commands{CommandFrontEnd::window};
};

TEST_F(Commands, FindByNameGoesThereAndNoKeyOfItReachesThePc) {
    EXPECT_TRUE(press(ctrlF).taken);
    ASSERT_TRUE(commands.overlay(40));
    EXPECT_EQ(commands.overlay(40)->firstRow, 24) << "over the bottom of the screen";
    for (const char c : std::string("rhode")) {
        const auto outcome = press(typed(c));
        EXPECT_TRUE(outcome.taken);
        EXPECT_FALSE(outcome.goTo);
    }
    const auto went = press(machine::plainKey(machine::scan::enter));
    EXPECT_TRUE(went.taken);
    EXPECT_EQ(went.goTo, (machine::GoToPlace{45, 0}));
    EXPECT_FALSE(commands.overlay(40));
    EXPECT_FALSE(press(machine::plainKey(machine::scan::enter)).taken)
        << "closed, Enter is the program's again";
}

TEST_F(Commands, HelpOpensAndAnyKeyClosesIt) {
    EXPECT_TRUE(press(machine::extendedKey(machine::scan::f1)).taken);
    ASSERT_TRUE(commands.overlay(40));
    EXPECT_EQ(commands.overlay(40)->firstRow, 1);
    const auto closed = press(machine::extendedKey(machine::scan::up));
    EXPECT_TRUE(closed.taken) << "the key that closes it does nothing else";
    EXPECT_FALSE(commands.overlay(40));
    EXPECT_FALSE(press(machine::extendedKey(machine::scan::up)).taken);
}

TEST_F(Commands, RepeatWhereAmIAndTheWholeSheet) {
    EXPECT_EQ(press(machine::extendedKey(machine::scan::f2)).say,
              (Names{"Map: Texas", "Alaska and Hawaii: boxes at the lower left"}));
    const Names where = press(machine::extendedKey(machine::scan::f3)).say;
    ASSERT_EQ(where.size(), 9U);
    EXPECT_EQ(where[0], "Map: Texas");
    EXPECT_EQ(where[1], "Up: Oklahoma");
    EXPECT_EQ(where[6], "Down and left: none");
    EXPECT_EQ(press(machine::extendedKey(machine::scan::f4)).say,
              Names{"No sheet is open: Enter opens the highlighted state's sheet"});

    meaning::ScreenDescription sheet;
    sheet.label = "Texas, page 2 of 9";
    sheet.document = {{"Texas, page 1 of 9", {{"State Capitol", {"Austin"}}}},
                      {"Texas, page 2 of 9", {{"State Song", {"Texas, Our", "Texas"}}}}};
    meaning.describe(sheet);
    EXPECT_EQ(press(machine::extendedKey(machine::scan::f4)).say,
              (Names{"Texas, page 1 of 9", "State Capitol: Austin", "Texas, page 2 of 9",
                     "State Song: Texas, Our Texas"}));
}

TEST_F(Commands, AnswersAreShownOnlyWhereAskedAndAnyKeyClosesThem) {
    press(machine::extendedKey(machine::scan::f3));
    EXPECT_FALSE(commands.overlay(40)) << "a front end that shows no answers speaks them";
    EXPECT_FALSE(press(machine::extendedKey(machine::scan::up)).taken);

    commands.showAnswers(true);
    for (const int command : {1, 2, 3}) {
        const Names said =
            press(machine::extendedKey(machine::scan::functionKeys[static_cast<std::size_t>(command)])).say;
        const auto overlay = commands.overlay(80, 23);
        ASSERT_TRUE(overlay) << command;
        EXPECT_TRUE(overlay->covers);
        EXPECT_EQ(overlay->rows.front(), " " + said.front());
        EXPECT_EQ(overlay->rows.back(), " Any key closes this.");
        EXPECT_TRUE(press(machine::extendedKey(machine::scan::up)).taken)
            << "the closing key does nothing else";
        EXPECT_FALSE(commands.overlay(80, 23));
    }
}

TEST_F(Commands, AnOverlayLongerThanTheViewIsShownAPageAtATime) {
    commands.showAnswers(true);
    meaning::ScreenDescription sheet;
    sheet.label = "Texas, page 1 of 9";
    for (int page = 1; page <= 9; ++page) {
        const std::string title = "Texas, page " + std::to_string(page) + " of 9";
        sheet.document.push_back({title, {{"Field", {"one"}}, {"Other", {"two"}}}});
    }
    meaning.describe(sheet);
    const Names said = press(machine::extendedKey(machine::scan::f4)).say;

    for (const int rows : {5, 10, 23}) {
        std::string seen;
        int pages = 0;
        const auto first = commands.overlay(80, rows);
        while (const auto overlay = commands.overlay(80, rows)) {
            ASSERT_LE(overlay->rows.size(), static_cast<std::size_t>(rows));
            ASSERT_LT(++pages, 100);
            EXPECT_EQ(overlay->rows.back(), " PgDn, PgUp: more; other keys close") << rows;
            for (std::size_t i = 0; i + 1 < overlay->rows.size(); ++i) {
                seen += overlay->rows[i] + "\n";
            }
            EXPECT_TRUE(press(machine::plainKey(machine::scan::pgDn)).taken);
        }
        EXPECT_GT(pages, 1) << rows << ": PgDn on the last page closes it";
        for (const std::string& sentence : said) {
            EXPECT_NE(seen.find(" " + sentence + "\n"), std::string::npos) << rows << ": " << sentence;
        }

        press(machine::extendedKey(machine::scan::f4));
        press(machine::plainKey(machine::scan::pgDn));
        EXPECT_NE(commands.overlay(80, rows), first);
        press(machine::plainKey(machine::scan::pgUp));
        EXPECT_EQ(commands.overlay(80, rows), first) << "PgUp turns back";
        press(machine::extendedKey(machine::scan::up));
        EXPECT_FALSE(commands.overlay(80, rows));
        press(machine::extendedKey(machine::scan::f4));
    }
}

TEST_F(Commands, TheHelpFitsTheRowsOfTheView) {
    commands = FrontEndCommands{CommandFrontEnd::terminal};
    press(machine::extendedKey(machine::scan::f1));
    const auto overlay = commands.overlay(80, 23);
    ASSERT_TRUE(overlay);
    ASSERT_LE(overlay->rows.size(), 23U);
    EXPECT_EQ(overlay->rows.back(), " Any key closes this help.");
    const auto small = commands.overlay(40, 8);
    ASSERT_TRUE(small);
    EXPECT_LE(small->rows.size(), 8U);
    EXPECT_EQ(small->rows.back(), " PgDn, PgUp: more; other keys close");
}

// The commands as the window and the terminal hook them in.
TEST(CommandHook, AnswersForTheScreenPresentedAndQueuesWhereACommandGoes) {
    meaning::ScreenMeaning meaning;
    meaning.offerPlaces(map::placeList());
    meaning.describe(map::mapDescription(6));
    machine::Display display;
    display.setScreenMode(1);
    CommandHook hook(CommandFrontEnd::terminal, meaning);
    EXPECT_TRUE(hook.present(display, false).empty()) << "nobody listens: the screen is not read for words";
    meaning.describe(map::mapDescription(0)); // the program goes on before the next screen is presented

    machine::InputQueue input;
    const auto where = hook.offer(machine::extendedKey(machine::scan::f3), input);
    ASSERT_TRUE(where);
    ASSERT_FALSE(where->empty());
    EXPECT_EQ(where->front(), "Map: Texas") << "the screen on show, not the one the program went on to";
    EXPECT_FALSE(hook.offer(machine::plainKey(machine::scan::enter), input)) << "the PC's key";

    ASSERT_TRUE(hook.offer(ctrlF, input));
    for (const char c : std::string("rhode")) {
        ASSERT_TRUE(hook.offer(typed(c), input));
    }
    EXPECT_TRUE(input.empty());
    ASSERT_TRUE(hook.offer(machine::plainKey(machine::scan::enter), input));
    const auto queued = input.pop();
    ASSERT_TRUE(queued);
    EXPECT_EQ(std::get<machine::GoToPlace>(*queued), (machine::GoToPlace{45, 0}));

    const std::vector<std::string> said = hook.present(display, true);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "Map: California");
    EXPECT_EQ(hook.shownMeaning().label(), "Map: California");
}

// The window's help keeps a cell clear on every side: each page fits inside the margin, and the pages
// together hold every command the window has.
TEST_F(Commands, TheHelpWithAMarginFitsInsideItOnEveryPage) {
    for (const int columns : {40, 80}) {
        press(machine::extendedKey(machine::scan::f1));
        ASSERT_TRUE(commands.overlay(columns, machine::textRows, 1)) << columns;
        std::string seen;
        int pages = 0;
        // PgDn turns to the next page, and on the last one closes the help.
        while (const auto overlay = commands.overlay(columns, machine::textRows, 1)) {
            ASSERT_LT(++pages, 10) << columns;
            EXPECT_EQ(overlay->firstRow, 2) << columns;
            EXPECT_EQ(overlay->margin, 1);
            EXPECT_LE(overlay->rows.size(), static_cast<std::size_t>(machine::textRows - 2)) << columns;
            for (const std::string& row : overlay->rows) {
                EXPECT_LE(row.size(), static_cast<std::size_t>(columns - 2)) << row;
                seen += row + "\n";
            }
            press(machine::plainKey(machine::scan::pgDn));
        }
        for (const FrontEndCommandRow& row : frontEndCommands) {
            EXPECT_NE(seen.find(" " + std::string(row.keys) + ":"), std::string::npos) << columns << row.keys;
        }
    }
}

TEST(PaintOverlay, ACoveringOverlayWithAMarginLeavesTheScreenAtEveryEdge) {
    const std::uint32_t screen = 0x00AAAA;
    Frame frame{320, 200, std::vector<std::uint32_t>(320 * 200, screen)};
    std::vector<std::string> rows(23, " KESTOVAR: " + std::string(60, 'x'));
    paintOverlay(Overlay{2, rows, true, true, 1}, frame);
    for (int x = 0; x < 320; ++x) {
        for (const int y : {0, 7, 192, 199}) {
            ASSERT_EQ(frame.at(x, y), screen) << x << "," << y << ": the top and bottom cells";
        }
    }
    for (int y = 0; y < 200; ++y) {
        for (const int x : {0, 7, 312, 319}) {
            ASSERT_EQ(frame.at(x, y), screen) << x << "," << y << ": the left and right cells";
        }
    }
    EXPECT_EQ(frame.at(8, 8), 0x000000U) << "the box starts a cell in";
    EXPECT_EQ(frame.at(311, 191), 0x000000U) << "and ends a cell short";
}

TEST(PaintOverlay, AShortCoveringOverlayIsABoxDownToTheMargin) {
    const std::uint32_t screen = 0x00AAAA;
    Frame frame{320, 200, std::vector<std::uint32_t>(320 * 200, screen)};
    paintOverlay(Overlay{2, {" Map: Texas", " Any key closes this."}, false, true, 1}, frame);
    EXPECT_EQ(frame.at(8, 24 * 8 - 1), 0x000000U) << "the last row of the box, far below the text";
    EXPECT_EQ(frame.at(8, 24 * 8), screen) << "the bottom margin";
    Frame band{320, 200, std::vector<std::uint32_t>(320 * 200, screen)};
    paintOverlay(Overlay{24, {"A"}}, band);
    EXPECT_EQ(band.at(0, 25 * 8 - 1), screen) << "a band that does not cover stops at its rows";
}

TEST(PaintOverlay, DrawsItsRowsInTheScreensCellsOverABlankBand) {
    Frame frame{320, 200, std::vector<std::uint32_t>(320 * 200, 0x00AAAA)};
    paintOverlay(Overlay{24, {"A", ""}}, frame);
    EXPECT_EQ(frame.at(0, 23 * 8 - 1), 0x00AAAAU) << "above the band";
    EXPECT_EQ(frame.at(319, 24 * 8), 0x000000U) << "the band runs the width of the screen";
    bool inked = false;
    for (int y = 23 * 8; y < 24 * 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            inked = inked || frame.at(x, y) == 0xFFFFFFU;
        }
    }
    EXPECT_TRUE(inked) << "the A";
}

} // namespace
} // namespace kestovar::frontends

namespace kestovar::frontends {
namespace {

// The colours painted in a cell of the frame (8x8), other than the band's black.
std::set<std::uint32_t> inksOfCell(const Frame& frame, int row, int column) {
    std::set<std::uint32_t> inks;
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = (column - 1) * 8; x < column * 8; ++x) {
            if (frame.at(x, y) != 0) {
                inks.insert(frame.at(x, y));
            }
        }
    }
    return inks;
}

TEST(PaintOverlay, TheHelpShowsEachRowsKeysInWhiteAndItsWordsInGrey) {
    Frame frame{320, 200, std::vector<std::uint32_t>(320 * 200, 0)};
    paintOverlay(Overlay{1, {" Title", " F1: help", " Esc: back: home", "   Hawaii; off them: back"}, true},
                 frame);
    EXPECT_EQ(inksOfCell(frame, 2, 2), std::set<std::uint32_t>{0xFFFFFF}) << "F";
    EXPECT_EQ(inksOfCell(frame, 2, 7), std::set<std::uint32_t>{0xAAAAAA}) << "h";
    EXPECT_EQ(inksOfCell(frame, 3, 7), std::set<std::uint32_t>{0xAAAAAA})
        << "b: the keys end at the first colon";
    EXPECT_EQ(inksOfCell(frame, 4, 4), std::set<std::uint32_t>{0xAAAAAA})
        << "H: a row the words wrap onto is all words, a colon in them too";
    Frame plain{320, 200, std::vector<std::uint32_t>(320 * 200, 0)};
    paintOverlay(Overlay{1, {" Title", " F1: help"}, false}, plain);
    EXPECT_EQ(inksOfCell(plain, 2, 2), std::set<std::uint32_t>{0xAAAAAA}) << "a notice is all one colour";
}

} // namespace
} // namespace kestovar::frontends
