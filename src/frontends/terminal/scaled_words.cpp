#include "frontends/terminal/scaled_words.h"

#include "frontends/terminal/character_cells.h"
#include "host/cp437_unicode.h"
#include "machine/font.h"

#include <algorithm>
#include <utility>

namespace kestovar::frontends::terminal {

namespace {

constexpr int cellSize = static_cast<int>(machine::glyphBytes);

bool isSpace(std::uint8_t character) {
    return character == ' ' || character == machine::noCharacter;
}

// Code page 437's shades, boxes and blocks.
bool isPictureCharacter(std::uint8_t character) {
    return character >= 0xB0 && character <= 0xDF;
}

// A run's end: two spaces, or a cell that is no word's.
bool endsRun(const machine::ScreenText& text, int row, int column) {
    const std::uint8_t character = text.at(row, column);
    if (character == machine::noCharacter || isPictureCharacter(character)) {
        return true;
    }
    return character == ' ' && (column == text.columns || isSpace(text.at(row, column + 1)));
}

// Characters placed on a row of the grid: from `wanted` (a column of the grid, from 0) where there is room.
struct Piece {
    int wanted = 0;
    std::vector<Cell> cells;
};

// A row of words: the grid row it belongs on, and its pieces in the order they stand.
struct Line {
    int wanted = 0;
    std::vector<Piece> pieces;
};

int scaled(long long value, int to, int from) {
    return from <= 0 ? 0 : static_cast<int>(value * to / from);
}

// The commonest colour of the part, and the commonest other one (the paper and the ink of its words).
CellColours coloursOfPart(const Frame& frame, const meaning::PicturedWords& words) {
    std::vector<std::pair<int, std::uint32_t>> counts;
    for (int y = std::max(0, words.y); y < std::min(frame.height, words.y + words.height); ++y) {
        for (int x = std::max(0, words.x); x < std::min(frame.width, words.x + words.width); ++x) {
            const std::uint32_t pixel = frame.at(x, y);
            auto found = std::find_if(counts.begin(), counts.end(),
                                      [pixel](const auto& count) { return count.second == pixel; });
            if (found == counts.end()) {
                counts.emplace_back(0, pixel);
                found = counts.end() - 1;
            }
            --found->first; // counted down, so that the commonest sorts first
        }
    }
    std::sort(counts.begin(), counts.end());
    if (counts.empty()) {
        return {};
    }
    const std::uint32_t paper = counts[0].second;
    return CellColours{counts.size() > 1 ? counts[1].second : paper, paper};
}

// Gives each line a row of the grid of its own: its wanted row where the lines above leave it free, else
// the next free one, and pushed up again from the bottom where that runs past the grid.
std::vector<int> rowsFor(const std::vector<Line>& lines, int gridRows) {
    std::vector<int> rows(lines.size());
    int previous = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rows[i] = std::max(lines[i].wanted, previous + 1);
        previous = rows[i];
    }
    int next = gridRows;
    for (std::size_t i = lines.size(); i-- > 0;) {
        rows[i] = std::max(0, std::min(rows[i], next - 1));
        next = rows[i];
    }
    return rows;
}

// Writes the pieces of a line on grid row `row`, each whole and apart from the one before where the
// row's width allows, else as far right as the pieces after it leave room for.
void writeLine(CellGrid& grid, const Line& line, int row) {
    std::vector<int> starts(line.pieces.size());
    int end = -1; // one past the last column taken, -1 before the first piece
    for (std::size_t i = 0; i < line.pieces.size(); ++i) {
        const auto length = static_cast<int>(line.pieces[i].cells.size());
        const int latest = std::max(0, grid.columns - length);
        starts[i] = std::max(std::min(line.pieces[i].wanted, latest), end < 0 ? 0 : end + 1);
        end = starts[i] + length;
    }
    int limit = grid.columns + 1;
    for (std::size_t i = line.pieces.size(); i-- > 0;) {
        const auto length = static_cast<int>(line.pieces[i].cells.size());
        starts[i] = std::max(0, std::min(starts[i], limit - 1 - length));
        limit = starts[i];
    }
    for (std::size_t i = 0; i < line.pieces.size(); ++i) {
        const std::vector<Cell>& cells = line.pieces[i].cells;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const int column = starts[i] + static_cast<int>(k);
            if (column < grid.columns) {
                grid.at(column, row) = cells[k];
            }
        }
    }
}

// Where each text column of a group of rows goes in the grid (from 0, index the column from 1): at its
// scaled place where no run of the group goes on across from the column before, else straight after that
// one, and all of them moved so that the group's words stand in the middle of their scaled span. So every
// run stays whole, and words that stand under each other on the screen, in rows that are one text (a
// sheet's fields), stand under each other in the grid too.
std::vector<int> columnsOfGroup(const std::vector<const TextRun*>& group, int textColumns, int gridColumns,
                                int frameWidth) {
    std::vector<bool> joined(static_cast<std::size_t>(textColumns) + 2, false); // column c to c - 1
    for (const TextRun* run : group) {
        for (int c = run->column + 1; c < run->column + static_cast<int>(run->characters.size()); ++c) {
            joined[static_cast<std::size_t>(c)] = true;
        }
    }
    std::vector<int> to(static_cast<std::size_t>(textColumns) + 2, 0);
    for (int c = 1; c <= textColumns; ++c) {
        const int place = scaled(static_cast<long long>(c - 1) * cellSize, gridColumns, frameWidth);
        const int after = c == 1 ? 0 : to[static_cast<std::size_t>(c - 1)] + 1;
        to[static_cast<std::size_t>(c)] =
            joined[static_cast<std::size_t>(c)] ? after : std::max(after, place);
    }
    // The group's words, narrower than their scaled span, stand in its middle: centred words stay centred
    // (a name line, a help line), and words in a box stay in it.
    int first = textColumns;
    int last = 1;
    for (const TextRun* run : group) {
        first = std::min(first, run->column);
        last = std::max(last, run->column + static_cast<int>(run->characters.size()) - 1);
    }
    if (first <= last) {
        const int middle =
            scaled(static_cast<long long>(first - 1 + last) * cellSize, gridColumns, 2 * frameWidth);
        const int shift =
            middle - (to[static_cast<std::size_t>(first)] + to[static_cast<std::size_t>(last)] + 1) / 2;
        for (int c = 1; c <= textColumns; ++c) {
            to[static_cast<std::size_t>(c)] = std::max(0, to[static_cast<std::size_t>(c)] + shift);
        }
    }
    // Pulled back where that runs past the grid's right edge.
    int limit = gridColumns;
    for (int c = textColumns; c >= 1; --c) {
        to[static_cast<std::size_t>(c)] = std::min(to[static_cast<std::size_t>(c)], limit - 1);
        limit = to[static_cast<std::size_t>(c)];
    }
    return to;
}

Piece pieceOfRun(const Frame& frame, const TextRun& run, int wanted, ColourDepth depth) {
    Piece piece;
    piece.wanted = std::max(0, wanted);
    const int y0 = (run.row - 1) * cellSize;
    for (std::size_t k = 0; k < run.characters.size(); ++k) {
        const int x0 = (run.column - 1 + static_cast<int>(k)) * cellSize;
        const CellColours colours = coloursOfCharacter(frame, run.characters[k], x0, y0);
        piece.cells.push_back(characterCell(host::unicodeOf(run.characters[k]),
                                            wireColour(colours.ink, depth),
                                            wireColour(colours.paper, depth)));
    }
    return piece;
}

// The part's words centred where the part is.
Piece pieceOfPart(const Frame& frame, const meaning::PicturedWords& words, int gridColumns,
                  ColourDepth depth) {
    const CellColours colours = coloursOfPart(frame, words);
    Piece piece;
    for (const char character : words.text) {
        piece.cells.push_back(characterCell(host::unicodeOf(static_cast<std::uint8_t>(character)),
                                            wireColour(colours.ink, depth),
                                            wireColour(colours.paper, depth)));
    }
    const int middle = scaled(2LL * words.x + words.width, gridColumns, 2 * frame.width);
    piece.wanted = std::max(0, middle - static_cast<int>(piece.cells.size()) / 2);
    return piece;
}

// The runs in groups: those of rows that are one text (each in textRows, with none between them that is
// not) together, those of every other row by row.
std::vector<std::vector<const TextRun*>> groupsOf(const std::vector<TextRun>& runs, std::uint32_t textRows) {
    const auto inText = [textRows](int row) {
        return row >= 1 && row <= 32 && ((textRows >> (row - 1)) & 1U) != 0;
    };
    const auto allInText = [&inText](int first, int last) {
        for (int row = first; row <= last; ++row) {
            if (!inText(row)) {
                return false;
            }
        }
        return true;
    };
    std::vector<std::vector<const TextRun*>> groups;
    for (const TextRun& run : runs) {
        const TextRun* last = groups.empty() ? nullptr : groups.back().back();
        if (last == nullptr || (last->row != run.row && !allInText(last->row, run.row))) {
            groups.emplace_back();
        }
        groups.back().push_back(&run);
    }
    return groups;
}

} // namespace

std::vector<TextRun> textRunsOf(const machine::ScreenText& text) {
    std::vector<TextRun> runs;
    for (int row = 1; row <= text.rows; ++row) {
        for (int column = 1; column <= text.columns; ++column) {
            const std::uint8_t first = text.at(row, column);
            if (isSpace(first) || isPictureCharacter(first)) {
                continue;
            }
            TextRun run{row, column, {}};
            while (column <= text.columns && !endsRun(text, row, column)) {
                run.characters.push_back(text.at(row, column));
                ++column;
            }
            while (!run.characters.empty() && run.characters.back() == ' ') {
                run.characters.pop_back();
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

bool picturedWordsReadable(const meaning::PicturedWords& words, const Frame& frame, int width, int height) {
    return frame.width > 0 && frame.height > 0 && 4LL * width >= 3LL * frame.width &&
           4LL * height >= 3LL * frame.height && !words.text.empty();
}

Frame withoutWords(const Frame& frame, const std::vector<TextRun>& runs,
                   const std::vector<meaning::PicturedWords>& pictured, int width, int height) {
    Frame plain = frame;
    const auto paint = [&plain](int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(plain.height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(plain.width, x1); ++x) {
                plain.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(plain.width) +
                             static_cast<std::size_t>(x)] = colour;
            }
        }
    };
    for (const TextRun& run : runs) {
        const int y0 = (run.row - 1) * cellSize;
        for (std::size_t k = 0; k < run.characters.size(); ++k) {
            const int x0 = (run.column - 1 + static_cast<int>(k)) * cellSize;
            paint(x0, y0, x0 + cellSize, y0 + cellSize,
                  coloursOfCharacter(frame, run.characters[k], x0, y0).paper);
        }
    }
    for (const meaning::PicturedWords& words : pictured) {
        if (!picturedWordsReadable(words, frame, width, height)) {
            paint(words.x, words.y, words.x + words.width, words.y + words.height,
                  coloursOfPart(frame, words).paper);
        }
    }
    return plain;
}

void writeWords(CellGrid& grid, const Frame& frame, const std::vector<TextRun>& runs,
                const std::vector<meaning::PicturedWords>& pictured, std::uint32_t textRows,
                ColourDepth depth) {
    if (grid.columns <= 0 || grid.rows <= 0 || frame.height <= 0) {
        return;
    }
    const int textColumns = frame.width / cellSize;
    const std::vector<std::vector<const TextRun*>> groups = groupsOf(runs, textRows);
    std::vector<Line> lines;
    for (const std::vector<const TextRun*>& group : groups) {
        const std::vector<int> to = columnsOfGroup(group, textColumns, grid.columns, frame.width);
        int lineRow = 0; // the text row of the last line
        for (const TextRun* run : group) {
            if (lines.empty() || run->row != lineRow) {
                // The grid row under the middle of the text row.
                lines.push_back(Line{scaled(static_cast<long long>(run->row - 1) * cellSize + cellSize / 2,
                                            grid.rows, frame.height),
                                     {}});
                lineRow = run->row;
            }
            const int wanted = to[static_cast<std::size_t>(std::clamp(run->column, 1, textColumns))];
            lines.back().pieces.push_back(pieceOfRun(frame, *run, wanted, depth));
        }
    }
    for (const meaning::PicturedWords& words : pictured) {
        if (picturedWordsReadable(words, frame, grid.columns, grid.rows * 2)) {
            continue;
        }
        const int wanted = scaled(2LL * words.y + words.height, grid.rows, 2 * frame.height);
        lines.push_back(Line{wanted, {pieceOfPart(frame, words, grid.columns, depth)}});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.wanted < b.wanted; });
    const std::vector<int> rows = rowsFor(lines, grid.rows);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        writeLine(grid, lines[i], rows[i]);
    }
}

} // namespace kestovar::frontends::terminal
