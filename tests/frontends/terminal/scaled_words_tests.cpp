/*
 * Checks how words on a graphics screen are found, and how the half-block painter writes them as
 * real text over the picture. Screens are printed on a test machine, then read twice from one
 * display, as a rendered frame and as characters, which together make the Content under test. The
 * run tests look at what textRunsOf finds in the characters. The painter tests paint into a Canvas
 * and feed its output to a ScreenModel, whose cells are then searched; that parse is asserted
 * first, because the model stops at bytes it does not know and the rest of its cells would then
 * mean nothing.
 */
#include "frontends/terminal/painters.h"
#include "frontends/terminal/scaled_words.h"
#include "screen_model.h"

#include "frontends/common/frame.h"
#include "machine/screen_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestovar::frontends::terminal {
namespace {

// A graphics screen with words printed on it, each row's text from `column`, as the painters take it.
Content contentOf(const std::vector<std::string>& rows, int column = 1) {
    kestovar::testing::Machine machine;
    machine.services->setScreenMode(1);
    machine.services->hideKeyLine();
    machine.services->clearScreen();
    // Screen rows count from 1 and the vector from 0, so rows[0] goes to row 1. An empty string
    // still takes up its row.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        machine.services->locate(static_cast<int>(r) + 1, column);
        machine.services->printText(rows[r]);
    }
    // Both readings come after all the printing, so the pixels and the characters describe the
    // same screen.
    Content content;
    renderFrame(machine.display(), content.frame);
    content.characters = machine::readScreenText(machine.display());
    return content;
}

machine::ScreenText textOf(const std::vector<std::string>& rows) {
    return contentOf(rows).characters;
}

struct RunCase {
    const char* name;
    std::string row;
    std::vector<std::pair<int, std::string>> runs; // column, text
};

// GoogleTest finds this by argument lookup and shows the case's name when it fails, in place of
// the struct's raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class TextRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(TextRuns, AreWordsWithSingleSpaces) {
    std::vector<std::pair<int, std::string>> found;
    for (const TextRun& run : textRunsOf(textOf({GetParam().row}))) {
        EXPECT_EQ(run.row, 1);
        // Columns count from 1: five leading spaces put "Texas" at column 6.
        found.emplace_back(run.column, std::string(run.characters.begin(), run.characters.end()));
    }
    EXPECT_EQ(found, GetParam().runs);
}

// In the two-space case "State Area" fills columns 1 to 10 and four spaces follow, so the next run
// starts at 15. The box character takes column 7 itself, which puts "HAWAII" at 8. The 35 spaces
// leave "TEXAS" in columns 36 to 40, the right edge of this mode's text.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextRuns,
    ::testing::Values(
        RunCase{"one word", "Texas", {{1, "Texas"}}}, RunCase{"centred", "     Texas     ", {{6, "Texas"}}},
        RunCase{"single spaces keep a run", "State Capitol : Austin", {{1, "State Capitol : Austin"}}},
        RunCase{"two spaces part runs",
                "State Area    : 268,601 sq.mi.",
                {{1, "State Area"}, {15, ": 268,601 sq.mi."}}},
        RunCase{"a box character parts runs", "ALASKA\xB3HAWAII", {{1, "ALASKA"}, {8, "HAWAII"}}},
        RunCase{"to the last column", std::string(35, ' ') + "TEXAS", {{36, "TEXAS"}}},
        RunCase{"blank", "", {}}),
    [](const auto& testCase) { return kestovar::testing::testNameOf(testCase.param.name); });

// A sheet of the kind the program draws: a picture with a block-letter title, its fields in rows 8 to
// 18, and the help on row 21.
Content sheetContent() {
    kestovar::testing::Machine machine;
    machine::Services& services = *machine.services;
    services.setScreenMode(1);
    services.hideKeyLine();
    services.clearScreen();
    // A frame round the fields, and the title as a cyan block.
    for (int x = 20; x < 300; ++x) {
        machine.display().setPixel(x, 50, 1);
        machine.display().setPixel(x, 150, 1);
    }
    // Only every second pixel is set, so the title exists as a pattern in the frame and not as
    // characters. The word "TEXAS" can reach the painter only through picturedWords below, which
    // names the same rows from 30, 12 high.
    for (int y = 30; y < 42; ++y) {
        for (int x = 121; x < 192; x += 2) {
            machine.display().setPixel(x, y, 1);
        }
    }
    // The padding matters to the alignment checks: "Dec. 29" follows 16 characters and "28th
    // state" follows 16 spaces, so both begin at screen column 21 when printed from column 5.
    const std::vector<std::pair<int, std::string>> lines = {
        {8, "Date of"},
        {9, "Incorporation : Dec. 29, 1845"},
        {10, "                28th state"},
        {12, "State Area    : 268,601 sq.mi."},
        {14, "State Capitol : Austin"},
    };
    for (const auto& [row, text] : lines) {
        services.locate(row, 5);
        services.printText(text);
    }
    services.locate(21, 4);
    services.printText("PgDn/PgUp: page \x07 Esc: back to map");
    Content content;
    renderFrame(machine.display(), content.frame);
    content.characters = machine::readScreenText(machine.display());
    content.picturedWords = {meaning::PicturedWords{114, 30, 93, 12, "TEXAS"}};
    // The help on row 21 lies outside these rows, yet the test expects it as words too.
    content.textRows = meaning::rowsBit(8, 18);
    content.nameLine = "Texas \u2014 page 1 of 9 \u2014 F1: keys";
    return content;
}

// One pane size in cells, and whether the title is expected as the word "TEXAS" there or is left
// to the picture, as in the largest pane.
struct PaneCase {
    int columns;
    int rows;
    bool titleAsWords;
};

class HalfBlockWords : public ::testing::TestWithParam<PaneCase> {};

// The column of `text` on the model's screen, if it is there.
std::optional<std::size_t> columnOf(const testing::ScreenModel& screen, int rows, const std::string& text) {
    // Takes the topmost row that holds the text. The result is a byte offset from 0 in the row's
    // UTF-8, not a cell number, so two results compare as columns only where the cells to their
    // left take equally many bytes.
    for (int row = 1; row <= rows; ++row) {
        if (const std::size_t at = screen.rowText(row).find(text); at != std::string::npos) {
            return at;
        }
    }
    return std::nullopt;
}

TEST_P(HalfBlockWords, WritesTheScreensWordsWholeOverItsPicture) {
    const PaneCase& pane = GetParam();
    const Content content = sheetContent();
    const std::unique_ptr<Painter> painter = makeHalfBlockPainter(ColourDepth::trueColour);
    Canvas canvas;
    canvas.size = TerminalSize{pane.columns, pane.rows, 8, 16, false};
    painter->paint(content, canvas);

    testing::ScreenModel screen(pane.columns, pane.rows);
    ASSERT_TRUE(screen.feed(canvas.out)) << screen.error();
    // The line break after each row keeps a phrase from matching across the end of one row and the
    // start of the next.
    std::string all;
    for (int row = 1; row <= pane.rows; ++row) {
        all += screen.rowText(row) + "\n";
    }
    for (const char* words : {"Date of", "Incorporation : Dec. 29, 1845", "28th state", "State Area",
                              ": 268,601 sq.mi.", "State Capitol : Austin", "PgDn/PgUp: page"}) {
        EXPECT_NE(all.find(words), std::string::npos) << words << " in\n" << all;
    }
    EXPECT_EQ(all.find("TEXAS") != std::string::npos, pane.titleAsWords) << all;
    // Words under each other on the sheet stay under each other.
    EXPECT_EQ(columnOf(screen, pane.rows, "Dec. 29"), columnOf(screen, pane.rows, "28th state"));
    // On the sheet the colon stands 14 characters into its line and "Capitol" 6 into its own. The
    // difference of 8 must survive, so words are moved as runs and not stretched with the picture.
    EXPECT_EQ(*columnOf(screen, pane.rows, ": 268,601"), *columnOf(screen, pane.rows, "Capitol") + 8);
    // Each on its own background: the screen's black behind its light grey.
    const auto row = [&](const std::string& text) {
        // Rows count from 1, so 0 is free to mean that the text was not found.
        for (int r = 1; r <= pane.rows; ++r) {
            if (screen.rowText(r).find(text) != std::string::npos) {
                return r;
            }
        }
        return 0;
    };
    const int areaRow = row("State Area");
    ASSERT_GT(areaRow, 0);
    const std::string areaText = screen.rowText(areaRow);
    // find counts from 0 and at() from 1, hence the added one. The offset is the cell's column as
    // long as everything left of the words is one byte per cell.
    const auto areaColumn = static_cast<int>(areaText.find("State Area")) + 1;
    EXPECT_EQ(screen.at(areaRow, areaColumn).ink, 0xAAAAAAU);
    EXPECT_EQ(screen.at(areaRow, areaColumn).paper, 0x000000U);
    // The name under the picture, on the pane's last row or the one below the picture.
    const Placement placement = canvas.shownPlacement();
    // Stops the test here without a name row, since rowText looks its cells up by row - 1 without
    // a range check.
    ASSERT_GT(placement.nameRow, 0);
    EXPECT_NE(screen.rowText(placement.nameRow).find("Texas \u2014 page 1 of 9 \u2014 F1: keys"),
              std::string::npos);
    // Nothing beside the picture but the name.
    for (int r = 1; r <= pane.rows; ++r) {
        for (int c = 1; c <= pane.columns; ++c) {
            // The placement covers row up to, but not including, row + rows, and the columns
            // likewise.
            const bool inPicture = r >= placement.row && r < placement.row + placement.rows &&
                                   c >= placement.column && c < placement.column + placement.columns;
            if (!inPicture && r != placement.nameRow) {
                EXPECT_FALSE(screen.at(r, c).written) << r << "," << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panes, HalfBlockWords,
                         ::testing::Values(PaneCase{80, 24, true}, PaneCase{120, 40, true},
                                           PaneCase{200, 60, true}, PaneCase{330, 110, false}),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param.columns) + "x" +
                                    std::to_string(testCase.param.rows);
                         });

TEST(HalfBlockWords, GivesEachRowOfWordsARowOfItsOwnInAShortPicture) {
    // Rows 1 to 22 each hold a word: 25 text rows scaled into the 23 of an 80x24 pane's picture would put
    // some of them on one row.
    std::vector<std::string> rows;
    for (int r = 1; r <= 22; ++r) {
        rows.push_back("row" + std::to_string(r));
    }
    const Content content = contentOf(rows, 3);
    const std::unique_ptr<Painter> painter = makeHalfBlockPainter(ColourDepth::trueColour);
    Canvas canvas;
    canvas.size = TerminalSize{80, 24, 8, 16, false};
    painter->paint(content, canvas);
    testing::ScreenModel screen(80, 24);
    ASSERT_TRUE(screen.feed(canvas.out)) << screen.error();
    // Each word must be strictly lower than the last, so two words sharing a row fail, and so does
    // a missing word, whose found stays 0.
    int previous = 0;
    for (const std::string& word : rows) {
        int found = 0;
        for (int r = 1; r <= 24; ++r) {
            const std::string text = screen.rowText(r);
            const std::size_t at = text.find(word);
            // "row1" is also the start of "row10" to "row19", so a match counts only if a space or
            // the end of the text follows. rowText cuts trailing spaces, which makes the end of
            // the text a normal case.
            if (at != std::string::npos &&
                (at + word.size() == text.size() || text[at + word.size()] == ' ')) {
                found = r;
            }
        }
        EXPECT_GT(found, previous) << word << " below the word before it";
        previous = found;
    }
}

} // namespace
} // namespace kestovar::frontends::terminal
