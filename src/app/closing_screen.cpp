#include "app/closing_screen.h"

#include <string>

namespace kestovar::app {

namespace {

constexpr int white = 7;
constexpr int red = 4;
constexpr int green = 2;
constexpr int black = 0;

constexpr int boxTop = 7;
constexpr int boxBottom = 15;
constexpr int boxLeft = 22;
constexpr int insideWidth = 31;

// Code page 437 double-line box characters.
constexpr char topLeft = '\xC9';
constexpr char topRight = '\xBB';
constexpr char bottomLeft = '\xC8';
constexpr char bottomRight = '\xBC';
constexpr char horizontal = '\xCD';
constexpr char vertical = '\xBA';

void drawBorder(machine::Services& services, int row, char left, char right) {
    services.locate(row, boxLeft);
    services.printText(std::string(1, left));
    services.printText(std::string(insideWidth, horizontal));
    services.printLine(std::string(1, right));
}

meaning::ScreenDescription closingDescription() {
    meaning::ScreenDescription description;
    description.label = "Closing screen";
    for (const char* words : {"Thank You for Using", "KESTOVAR", "version - 1.0"}) {
        description.fields.push_back(meaning::DescribedField{{}, {words}});
    }
    description.describedRows = meaning::rowsBit(boxTop, boxBottom);
    return description;
}

} // namespace

void showClosingScreen(machine::Services& services, meaning::ScreenMeaning& meaning) {
    services.setScreenMode(2);
    services.setScreenMode(0);
    services.setColors(white, red);
    drawBorder(services, boxTop, topLeft, topRight);
    const std::string side = vertical + std::string(insideWidth, ' ') + vertical;
    for (int row = boxTop + 1; row < boxBottom; ++row) {
        services.locate(row, boxLeft);
        services.printLine(side);
    }
    drawBorder(services, boxBottom, bottomLeft, bottomRight);
    services.locate(9, 29);
    services.printLine("Thank You for Using");
    services.setColors(green, red);
    services.locate(11, 35);
    services.printLine("KESTOVAR");
    services.setColors(white, red);
    services.locate(12, 33);
    services.printLine("version - 1.0");
    services.locate(22, 1);
    services.setColors(white, black);
    meaning.describe(closingDescription());
    services.endProgram();
}

} // namespace kestovar::app
