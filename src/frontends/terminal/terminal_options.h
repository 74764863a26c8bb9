#pragma once

#include "frontends/registry/options.h"
#include "machine/front_end.h"
#include "meaning/screen_meaning.h"

#include <array>
#include <memory>

namespace kestovar::frontends {

// detect: the best the terminal answers for. cells: a terminal cell for each of the screen's character
// cells, its text as text. text: no picture at all, only the words a screen reader would speak, as plain
// lines.
enum class TerminalGraphics { detect, kitty, sixel, blocks, blocks256, cells, text };

// What a user may ask for; detect is what asking for none gives.
inline constexpr std::array terminalGraphicsNames = {
    Named<TerminalGraphics>{TerminalGraphics::kitty, "kitty"},
    Named<TerminalGraphics>{TerminalGraphics::sixel, "sixel"},
    Named<TerminalGraphics>{TerminalGraphics::blocks, "blocks"},
    Named<TerminalGraphics>{TerminalGraphics::blocks256, "blocks256"},
    Named<TerminalGraphics>{TerminalGraphics::cells, "cells"},
    Named<TerminalGraphics>{TerminalGraphics::text, "text"},
};

struct TerminalOptions {
    TerminalGraphics graphics = TerminalGraphics::detect;
    bool verbose = false; // say on standard error how the terminal is drawn and why
    bool speaks = false;  // speak each screen's words through speech-dispatcher (--speak)
};

inline void registerTerminalOptions(OptionRegistry& options, TerminalOptions& terminal) {
    options.choice("terminal-graphics", terminal.graphics, terminalGraphicsNames,
                   "How the terminal draws (default: the best it answers for); cells: a terminal cell for "
                   "each character cell, text as text; text: no picture, only what a screen reader would "
                   "say, as lines");
}

// Takes over the terminal; null, after saying why on standard error, when there is none to take. `meaning`
// is what the program says of its screens; it outlives the front end.
std::unique_ptr<machine::FrontEnd> makeTerminalFrontEnd(const TerminalOptions& options,
                                                        const meaning::ScreenMeaning& meaning);

} // namespace kestovar::frontends
