#pragma once

#include "frontends/common/announcer.h"
#include "frontends/common/frame.h"
#include "frontends/common/place_finder.h"
#include "machine/display.h"
#include "machine/go_to_place.h"
#include "machine/keys.h"
#include "meaning/screen_meaning.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::frontends {

// What a front end does for the person in front of it without the PC: none of these keys reaches the
// program, and each is one the program has no use for (its bell, on the map, is all it would give).
enum class FrontEndCommand { help, find, repeat, whereAmI, readSheet, screenshot, fullscreen };

// The front ends that offer the commands, each with the name the command line gives it.
enum class CommandFrontEnd : std::uint8_t { window, terminal };
struct CommandFrontEndName {
    CommandFrontEnd frontEnd;
    std::string_view name;
};
inline constexpr std::array<CommandFrontEndName, 2> commandFrontEndNames = {{
    {CommandFrontEnd::window, "window"},
    {CommandFrontEnd::terminal, "terminal"},
}};

// A set of those front ends: where a command works.
class CommandFrontEnds {
  public:
    constexpr CommandFrontEnds(std::initializer_list<CommandFrontEnd> frontEnds) {
        for (const CommandFrontEnd frontEnd : frontEnds) {
            bits_ = static_cast<std::uint8_t>(bits_ | bitOf(frontEnd));
        }
    }
    constexpr bool contains(CommandFrontEnd frontEnd) const { return (bits_ & bitOf(frontEnd)) != 0; }

  private:
    static constexpr std::uint8_t bitOf(CommandFrontEnd frontEnd) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(frontEnd));
    }
    std::uint8_t bits_ = 0;
};

// "window, terminal": the set as --help names it, in the order of commandFrontEndNames.
std::string frontEndList(CommandFrontEnds frontEnds);

struct FrontEndCommandRow {
    FrontEndCommand command;
    std::string_view keys; // as a person reads them
    // The PC key it is taken from, as the front ends decode keys; none where the front end knows the key
    // itself (the window's own Ctrl+F5 and Alt+Enter).
    std::optional<machine::KeyPress> key;
    CommandFrontEnds worksIn;
    std::string_view what;
};

inline constexpr CommandFrontEnds windowAndTerminal = {CommandFrontEnd::window, CommandFrontEnd::terminal};
inline constexpr CommandFrontEnds windowOnly = {CommandFrontEnd::window};

inline constexpr machine::KeyPress ctrlF{0x06, 0x21};

// The one list of the front-end commands: --help, the manual page, the README and the help overlay show
// these rows.
// clang-format off
inline constexpr std::array<FrontEndCommandRow, 7> frontEndCommands = {{
    // command                         keys            PC key                                   where              what
    {FrontEndCommand::help,       "F1",           machine::extendedKey(machine::scan::f1), windowAndTerminal, "show the keys and the pointer's use; any key closes it"},
    {FrontEndCommand::find,       "Ctrl+F",       ctrlF,                                   windowAndTerminal, "find a state by name: type, Tab or arrows to choose, Enter to go, Esc to cancel"},
    {FrontEndCommand::repeat,     "F2",           machine::extendedKey(machine::scan::f2), windowAndTerminal, "say the last announcement again"},
    {FrontEndCommand::whereAmI,   "F3",           machine::extendedKey(machine::scan::f3), windowAndTerminal, "say where you are and where each direction leads"},
    {FrontEndCommand::readSheet,  "F4",           machine::extendedKey(machine::scan::f4), windowAndTerminal, "read the whole open sheet, all nine pages"},
    {FrontEndCommand::screenshot, "Ctrl+F5",      std::nullopt,                            windowOnly,        "save a screenshot"},
    {FrontEndCommand::fullscreen, "Alt+Enter, F11", std::nullopt,                          windowOnly,        "fullscreen on and off"},
}};
// clang-format on

// The program's own keys and the pointer, as the help overlay and the manual tell them.
struct ProgramKeyRow {
    std::string_view keys;
    std::string_view what;
};
// clang-format off
inline constexpr std::array<ProgramKeyRow, 6> programKeys = {{
    {"Arrows, Home, PgUp, End, PgDn", "move to the next state that way"},
    {"Enter",                         "open the state's sheet of facts"},
    {"PgDn, PgUp",                    "turn the sheet's pages"},
    {"Esc",                           "back to the map; on the map, quit"},
    {"Click",                         "a state: go there; again: its sheet"},
    {"Click the sea boxes",           "Alaska and Hawaii; off them: back"},
}};
// clang-format on

std::optional<FrontEndCommand> frontEndCommandFor(machine::KeyPress key);

// Text drawn by a front end over the screen, in the character cells of the screen's own grid: rows of code
// page 437 text from a row (from 1), over a blank band as wide as the screen.
struct Overlay {
    int firstRow = 1;
    std::vector<std::string> rows;
    // Rows of the form " keys: what" show their keys in white, as the help lists them.
    bool keysBright = false;
    // Over the whole screen (the help, an answer) rather than a band of it: a front end may draw it as
    // rows of its own over the whole of its view; drawn into the screen, it is a box down to the margin.
    bool covers = false;
    // Cells left clear on every side of a covering overlay, where the screen shows round it: its rows
    // start that many cells in (firstRow counts them) and end as far from the right.
    int margin = 0;

    bool operator==(const Overlay&) const = default;
};

// Draws the overlay into a frame of the screen (8x8 cells): light grey text on black, the first row (and
// with keysBright each row's keys) in white.
void paintOverlay(const Overlay& overlay, Frame& frame);

// The help overlay's rows for a screen so many columns wide, and the same as sentences for a listener: the
// program's keys and the commands of that front end.
std::vector<std::string> helpRows(int columns, CommandFrontEnd frontEnd);
std::vector<std::string> helpSentences(CommandFrontEnd frontEnd);

// The front-end commands at work in one front end: it is offered each key before the PC gets it, and says
// whether it took it, what to say, where to go and what to draw.
class FrontEndCommands {
  public:
    struct Outcome {
        bool taken = false;           // the key never reaches the PC
        std::vector<std::string> say; // UTF-8 sentences
        std::optional<machine::GoToPlace> goTo;
    };

    // `frontEnd`: the front end these commands work in.
    explicit FrontEndCommands(CommandFrontEnd frontEnd) : frontEnd_(frontEnd) {}

    // A front end that nobody may hear shows the answers of the last announcement, where-am-I and the
    // whole sheet over the screen too, until any key (but the paging keys) closes them, as the help is
    // closed.
    void showAnswers(bool show) { showAnswers_ = show; }

    // `display` is the screen last presented, `meaning` what the program said it means, `announcer` what
    // was said of it.
    Outcome key(machine::KeyPress key, const machine::Display& display, const meaning::ScreenMeaning& meaning,
                const Announcer& announcer);
    // What to draw over a view of so many columns and rows now, if anything. Help or an answer longer than
    // the rows is shown a page at a time, PgDn and PgUp turning the pages; it keeps `margin` cells clear
    // on every side.
    std::optional<Overlay> overlay(int columns, int rows = machine::textRows, int margin = 0) const;
    bool open() const { return helpOpen_ || !answer_.empty() || find_.has_value(); }
    bool helpOpen() const { return helpOpen_; }

  private:
    std::vector<std::string> coveringRows(int columns) const;

    CommandFrontEnd frontEnd_;
    bool showAnswers_ = false;
    bool helpOpen_ = false;
    std::vector<std::string> answer_; // the answer shown; empty when none is
    int page_ = 0;
    mutable int lastPage_ = 0; // the last page there was when the overlay was last drawn
    std::optional<FindPrompt> find_;
};

} // namespace kestovar::frontends
