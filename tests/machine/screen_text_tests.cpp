#include "machine/font.h"
#include "machine/screen_text.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>
#include <string>

namespace kestovar::machine {
namespace {

Display graphicsScreen(int mode = 1) {
    Display display;
    display.setScreenMode(mode);
    display.hideKeyLine();
    display.clearScreen();
    return display;
}

// A row of the screen text, '~' where a cell shows no character.
std::string rowOf(const ScreenText& text, int row, int first, int count) {
    std::string out;
    for (int column = first; column < first + count; ++column) {
        const std::uint8_t c = text.at(row, column);
        out += c == noCharacter ? '~' : static_cast<char>(c);
    }
    return out;
}

std::array<std::uint8_t, 8> glyphOf(std::uint8_t character) {
    std::array<std::uint8_t, 8> rows{};
    for (int r = 0; r < 8; ++r) {
        rows[static_cast<std::size_t>(r)] = glyphRow(character, r);
    }
    return rows;
}

TEST(ScreenText, EveryGlyphReadsAsACharacterThatDrawsIt) {
    for (unsigned c = 0; c < 256; ++c) {
        const auto character = characterOfGlyph(glyphOf(static_cast<std::uint8_t>(c)));
        ASSERT_TRUE(character) << c;
        EXPECT_EQ(glyphOf(*character), glyphOf(static_cast<std::uint8_t>(c))) << c;
    }
    EXPECT_EQ(characterOfGlyph(glyphOf('A')), std::uint8_t{'A'});
    EXPECT_EQ(characterOfGlyph(glyphOf(0)), std::uint8_t{' '}) << "blanks read as a space";
    EXPECT_EQ(characterOfGlyph(glyphOf(0xFF)), std::uint8_t{' '});
    EXPECT_FALSE(characterOfGlyph({0x81, 0, 0, 0, 0, 0, 0, 0x18})) << "no glyph";
}

TEST(ScreenText, PrintedTextReadsBackInBothGraphicsModes) {
    for (const int mode : {1, 2}) {
        Display display = graphicsScreen(mode);
        display.locate(12, 5);
        display.printText("State Capitol : Austin");
        const ScreenText text = readScreenText(display);
        EXPECT_EQ(text.columns, mode == 1 ? 40 : 80);
        EXPECT_EQ(rowOf(text, 12, 1, 30), "    State Capitol : Austin    ") << mode;
        EXPECT_EQ(rowOf(text, 11, 1, 10), "          ") << "blank cells are spaces";
    }
}

TEST(ScreenText, AGlyphInAnyOneColourReadsAndOneInTwoColoursDoesNot) {
    Display display = graphicsScreen();
    for (int colour = 1; colour <= 3; ++colour) {
        for (int r = 0; r < 8; ++r) {
            for (int x = 0; x < 8; ++x) {
                if (glyphRow('K', r) & (0x80 >> x)) {
                    display.setPixel(8 * colour + x, r, colour);
                    display.setPixel(8 * 10 + x, r, x < 4 ? 1 : 2);
                }
            }
        }
    }
    const ScreenText text = readScreenText(display);
    EXPECT_EQ(rowOf(text, 1, 2, 3), "KKK");
    EXPECT_EQ(text.at(1, 11), noCharacter);
}

TEST(ScreenText, DrawingOverACellStopsItReadingAsTheCharacter) {
    Display display = graphicsScreen();
    display.locate(23, 2);
    display.printText("Texas");
    // A marker's stroke through the x of Texas (column 4, pixel columns 24 to 31, pixel rows 176 to 183).
    display.plotPoint(20, 180, 2);
    display.runDrawString("r8");
    const ScreenText text = readScreenText(display);
    EXPECT_EQ(rowOf(text, 23, 2, 5), "T~~as");
    display.locate(23, 2);
    display.printText("Texas");
    EXPECT_EQ(rowOf(readScreenText(display), 23, 2, 5), "Texas") << "printing again makes it text again";
}

TEST(ScreenText, APictureReadsOnlyWhereItsCellsAreGlyphs) {
    Display display = graphicsScreen();
    display.memory().fill(0x55); // colour 1 everywhere: the full block
    display.setPixel(0, 0, 2);
    const ScreenText text = readScreenText(display);
    EXPECT_EQ(text.at(1, 1), noCharacter);
    EXPECT_EQ(text.at(1, 2), 0xDB);
}

TEST(ScreenText, TheTextModeReadsItsCharactersWhateverTheirColours) {
    Display display;
    display.setScreenMode(2);
    display.setScreenMode(0);
    display.setColors(2, 4);
    display.locate(11, 35);
    display.printText("KESTOVAR");
    display.locate(7, 22);
    display.printText("\xC9\xCD");
    const ScreenText text = readScreenText(display);
    EXPECT_EQ(text.columns, 80);
    EXPECT_EQ(rowOf(text, 11, 34, 10), " KESTOVAR ");
    EXPECT_EQ(text.at(7, 22), 0xC9);
    EXPECT_EQ(text.at(7, 23), 0xCD);
}

} // namespace
} // namespace kestovar::machine
