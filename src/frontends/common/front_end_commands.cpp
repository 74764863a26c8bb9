#include "frontends/common/front_end_commands.h"

#include "machine/font.h"

#include <algorithm>

namespace kestovar::frontends {

namespace {

constexpr std::uint32_t overlayText = 0xAAAAAA;
constexpr std::uint32_t overlayTitle = 0xFFFFFF;
constexpr std::uint32_t overlayPaper = 0x000000;
constexpr int cellSide = static_cast<int>(machine::glyphBytes);
constexpr int promptRows = 2;

void paintCell(Frame& frame, int row, int column, std::uint8_t character, std::uint32_t ink) {
    for (int y = 0; y < cellSide; ++y) {
        const std::uint8_t bits = machine::glyphRow(character, y);
        for (int x = 0; x < cellSide; ++x) {
            const int px = (column - 1) * cellSide + x;
            const int py = (row - 1) * cellSide + y;
            if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) {
                continue;
            }
            frame.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(frame.width) +
                         static_cast<std::size_t>(px)] = (bits & (0x80 >> x)) != 0 ? ink : overlayPaper;
        }
    }
}

// `start` then the words, wrapped at the width onto rows that start a little in.
void addWrapped(std::vector<std::string>& rows, std::string line, std::string_view what, std::size_t width) {
    const std::size_t indent = 3;
    std::string word;
    const auto flush = [&] {
        if (word.empty()) {
            return;
        }
        if (line.size() + word.size() > width && line.size() > indent) {
            rows.push_back(line);
            line = std::string(indent, ' ');
        }
        line += word;
        word.clear();
    };
    for (const char c : std::string(what) + " ") {
        word += c;
        if (c == ' ') {
            flush();
        }
    }
    flush();
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    rows.push_back(line);
}

// "F1" then its words, wrapped at the width with the words' column kept.
void addRow(std::vector<std::string>& rows, std::string_view keys, std::string_view what, std::size_t width) {
    addWrapped(rows, " " + std::string(keys) + ": ", what, width);
}

std::size_t rowWidth(int columns) {
    return static_cast<std::size_t>(std::max(columns, 20) - 1);
}

const std::string helpClosing = " Any key closes this help.";
const std::string answerClosing = " Any key closes this.";
const std::string pagesClosing = " PgDn, PgUp: more; other keys close";

} // namespace

std::optional<FrontEndCommand> frontEndCommandFor(machine::KeyPress key) {
    for (const FrontEndCommandRow& row : frontEndCommands) {
        if (row.key && *row.key == key) {
            return row.command;
        }
    }
    return std::nullopt;
}

std::string frontEndList(CommandFrontEnds frontEnds) {
    std::string names;
    for (const CommandFrontEndName& named : commandFrontEndNames) {
        if (frontEnds.contains(named.frontEnd)) {
            names += (names.empty() ? "" : ", ") + std::string(named.name);
        }
    }
    return names;
}

void paintOverlay(const Overlay& overlay, Frame& frame) {
    const int columns = frame.width / cellSide;
    const int margin = std::max(overlay.margin, 0);
    // A covering overlay shorter than the screen is a box down to the bottom margin all the same, as the
    // help is, not a band with the screen showing on under its last row.
    const auto boxRows =
        overlay.covers
            ? static_cast<std::size_t>(std::max(frame.height / cellSide - margin - overlay.firstRow + 1, 0))
            : std::size_t{0};
    for (std::size_t i = 0; i < std::max(overlay.rows.size(), boxRows); ++i) {
        const int row = overlay.firstRow + static_cast<int>(i);
        static const std::string blank;
        const std::string& text = i < overlay.rows.size() ? overlay.rows[i] : blank;
        // A row of keys starts with one space; the rows its words wrap onto start with more.
        const bool keysRow = text.size() > 1 && text[0] == ' ' && text[1] != ' ';
        const std::size_t keysEnd = overlay.keysBright && keysRow ? text.find(": ") : std::string::npos;
        for (int column = 1 + margin; column <= columns - margin; ++column) {
            const auto at = static_cast<std::size_t>(column - 1 - margin);
            const auto character = at < text.size() ? static_cast<std::uint8_t>(text[at]) : std::uint8_t{' '};
            const bool bright = i == 0 || (keysEnd != std::string::npos && at < keysEnd);
            paintCell(frame, row, column, character, bright ? overlayTitle : overlayText);
        }
    }
}

std::vector<std::string> helpRows(int columns, CommandFrontEnd frontEnd) {
    const std::size_t width = rowWidth(columns);
    std::vector<std::string> rows = {" KESTOVAR: the keys"};
    for (const ProgramKeyRow& row : programKeys) {
        addRow(rows, row.keys, row.what, width);
    }
    for (const FrontEndCommandRow& row : frontEndCommands) {
        if (row.worksIn.contains(frontEnd)) {
            addRow(rows, row.keys, row.what, width);
        }
    }
    rows.push_back(helpClosing);
    return rows;
}

std::vector<std::string> helpSentences(CommandFrontEnd frontEnd) {
    std::vector<std::string> said = {"The keys"};
    for (const ProgramKeyRow& row : programKeys) {
        said.push_back(std::string(row.keys) + ": " + std::string(row.what));
    }
    for (const FrontEndCommandRow& row : frontEndCommands) {
        if (row.worksIn.contains(frontEnd)) {
            said.push_back(std::string(row.keys) + ": " + std::string(row.what));
        }
    }
    said.emplace_back("Any key closes this help");
    return said;
}

FrontEndCommands::Outcome FrontEndCommands::key(machine::KeyPress key, const machine::Display& display,
                                                const meaning::ScreenMeaning& meaning,
                                                const Announcer& announcer) {
    Outcome outcome;
    if (helpOpen_ || !answer_.empty()) {
        outcome.taken = true;
        if (key == machine::plainKey(machine::scan::pgDn) && page_ < lastPage_) {
            ++page_;
            return outcome;
        }
        if (key == machine::plainKey(machine::scan::pgUp) && page_ > 0) {
            --page_;
            return outcome;
        }
        if (helpOpen_) {
            outcome.say = {"Help closed"};
        }
        helpOpen_ = false;
        answer_.clear();
        page_ = 0;
        return outcome;
    }
    if (find_) {
        outcome.taken = true;
        switch (find_->key(key)) {
        case FindPrompt::Result::go:
            outcome.goTo = machine::GoToPlace{*find_->chosen(), 0};
            find_.reset();
            break;
        case FindPrompt::Result::cancelled:
            find_.reset();
            outcome.say = {"Find closed"};
            break;
        case FindPrompt::Result::open:
            outcome.say = {find_->spoken()};
            break;
        }
        return outcome;
    }
    const auto command = frontEndCommandFor(key);
    if (!command) {
        return outcome;
    }
    outcome.taken = true;
    switch (*command) {
    case FrontEndCommand::help:
        helpOpen_ = true;
        page_ = 0;
        outcome.say = helpSentences(frontEnd_);
        break;
    case FrontEndCommand::find:
        find_.emplace(meaning.places());
        outcome.say = {"Find a state: type its name, Tab to choose, Enter to go, Esc to cancel"};
        break;
    case FrontEndCommand::repeat:
        outcome.say = announcer.lastSaid();
        break;
    case FrontEndCommand::whereAmI:
        outcome.say = whereAmI(display, meaning);
        break;
    case FrontEndCommand::readSheet:
        if (meaning.description().document.empty()) {
            outcome.say = {"No sheet is open: Enter opens the highlighted state's sheet"};
        } else {
            outcome.say = wholeDocument(display, meaning);
        }
        break;
    case FrontEndCommand::screenshot:
    case FrontEndCommand::fullscreen:
        outcome.taken = false; // the window's own keys, which it takes before this
        break;
    }
    if (showAnswers_ && (*command == FrontEndCommand::repeat || *command == FrontEndCommand::whereAmI ||
                         *command == FrontEndCommand::readSheet)) {
        answer_ = outcome.say;
        page_ = 0;
    }
    return outcome;
}

std::vector<std::string> FrontEndCommands::coveringRows(int columns) const {
    if (helpOpen_) {
        std::vector<std::string> rows = helpRows(columns, frontEnd_);
        rows.pop_back(); // its closing line, which the overlay puts under each page
        return rows;
    }
    std::vector<std::string> rows;
    for (const std::string& sentence : answer_) {
        addWrapped(rows, " ", sentence, rowWidth(columns));
    }
    return rows;
}

std::optional<Overlay> FrontEndCommands::overlay(int columns, int rows, int margin) const {
    if (helpOpen_ || !answer_.empty()) {
        margin = std::clamp(margin, 0, std::max(std::min(columns, rows) / 4, 0));
        std::vector<std::string> body = coveringRows(columns - 2 * margin);
        const auto room = static_cast<std::size_t>(std::max(rows - 2 * margin - 1, 1));
        if (body.size() <= room) {
            lastPage_ = 0;
            body.push_back(helpOpen_ ? helpClosing : answerClosing);
            return Overlay{1 + margin, body, helpOpen_, true, margin};
        }
        lastPage_ = static_cast<int>((body.size() - 1) / room);
        const auto first = static_cast<std::size_t>(std::min(page_, lastPage_)) * room;
        std::vector<std::string> page(body.begin() + static_cast<std::ptrdiff_t>(first),
                                      body.begin() +
                                          static_cast<std::ptrdiff_t>(std::min(first + room, body.size())));
        page.push_back(pagesClosing);
        return Overlay{1 + margin, page, helpOpen_, true, margin};
    }
    if (find_) {
        return Overlay{machine::textRows - promptRows + 1, find_->rows(columns), false};
    }
    return std::nullopt;
}

} // namespace kestovar::frontends
