#include "frontends/terminal/character_cells.h"

#include "host/cp437_unicode.h"
#include "machine/font.h"

#include <array>

namespace kestovar::frontends::terminal {

namespace {

constexpr int cellSize = static_cast<int>(machine::glyphBytes);

// A row with a character to read; blank cells read as spaces wherever the picture is plain.
bool rowHoldsCharacters(const machine::ScreenText& characters, int row) { // from 1
    for (int column = 1; column <= characters.columns; ++column) {
        const std::uint8_t character = characters.at(row, column);
        if (character != machine::noCharacter && character != ' ') {
            return true;
        }
    }
    return false;
}

// The longest run of rows without characters: its first row (from 0) and length.
std::pair<int, int> longestPictureRun(const machine::ScreenText& characters) {
    int bestStart = 0;
    int bestLength = 0;
    int start = 0;
    for (int row = 0; row <= characters.rows; ++row) {
        if (row < characters.rows && !rowHoldsCharacters(characters, row + 1)) {
            continue;
        }
        if (row - start > bestLength) {
            bestStart = start;
            bestLength = row - start;
        }
        start = row + 1;
    }
    return {bestStart, bestLength};
}

std::uint32_t averageOf(const Frame& frame, int x0, int x1, int y0, int y1) {
    std::uint32_t sums[3] = {0, 0, 0};
    std::uint32_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = frame.at(x, y);
            sums[0] += (p >> 16) & 0xFF;
            sums[1] += (p >> 8) & 0xFF;
            sums[2] += p & 0xFF;
            ++count;
        }
    }
    if (count == 0) {
        return 0;
    }
    const auto mean = [count](std::uint32_t sum) { return (sum + count / 2) / count; };
    return mean(sums[0]) << 16 | mean(sums[1]) << 8 | mean(sums[2]);
}

Cell characterCellAt(const Frame& frame, std::uint8_t character, int x0, int y0, ColourDepth depth) {
    const CellColours colours = coloursOfCharacter(frame, character, x0, y0);
    return characterCell(host::unicodeOf(character), wireColour(colours.ink, depth),
                         wireColour(colours.paper, depth));
}

bool cellChanged(const Frame& before, const Frame& after, int x0, int y0) {
    for (int y = y0; y < y0 + cellSize; ++y) {
        for (int x = x0; x < x0 + cellSize; ++x) {
            if (before.at(x, y) != after.at(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// The cell's dots where it has `ink`.
std::array<std::uint8_t, cellSize> dotsOf(const Frame& frame, int x0, int y0, std::uint32_t ink) {
    std::array<std::uint8_t, cellSize> rows{};
    for (int row = 0; row < cellSize; ++row) {
        for (int bit = 0; bit < cellSize; ++bit) {
            if (frame.at(x0 + bit, y0 + row) == ink) {
                rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> bit);
            }
        }
    }
    return rows;
}

std::uint8_t characterIn(const Frame& frame, int x0, int y0) {
    std::optional<std::uint32_t> first;
    std::optional<std::uint32_t> second;
    for (int y = y0; y < y0 + cellSize; ++y) {
        for (int x = x0; x < x0 + cellSize; ++x) {
            const std::uint32_t p = frame.at(x, y);
            if (!first || *first == p) {
                first = p;
            } else if (!second || *second == p) {
                second = p;
            } else {
                return machine::noCharacter; // three colours: picture
            }
        }
    }
    if (!second) {
        return ' ';
    }
    // Either colour may be the ink.
    const auto one = machine::characterOfGlyph(dotsOf(frame, x0, y0, *first));
    const auto other = machine::characterOfGlyph(dotsOf(frame, x0, y0, *second));
    return one ? *one : other ? *other : machine::noCharacter;
}

} // namespace

CellColours coloursOfCharacter(const Frame& frame, std::uint8_t character, int x0, int y0) {
    std::optional<std::uint32_t> ink;
    std::optional<std::uint32_t> paper;
    for (int row = 0; row < cellSize && !(ink && paper); ++row) {
        const std::uint8_t bits = machine::glyphRow(character, row);
        for (int bit = 0; bit < cellSize; ++bit) {
            const bool dot = (bits >> (cellSize - 1 - bit) & 1) != 0;
            (dot ? ink : paper) = frame.at(x0 + bit, y0 + row);
        }
    }
    const std::uint32_t background = paper.value_or(ink.value_or(0));
    return CellColours{ink.value_or(background), background};
}

void rereadChangedCells(const Frame& before, const Frame& after, machine::ScreenText& characters) {
    for (int row = 0; row < characters.rows; ++row) {
        for (int column = 0; column < characters.columns; ++column) {
            const int x0 = column * cellSize;
            const int y0 = row * cellSize;
            if (x0 + cellSize > after.width || y0 + cellSize > after.height ||
                !cellChanged(before, after, x0, y0)) {
                continue;
            }
            characters.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(characters.columns) +
                             static_cast<std::size_t>(column)] = characterIn(after, x0, y0);
        }
    }
}

std::optional<std::vector<ShownRow>> shownRowsFor(const machine::ScreenText& characters, int paneRows) {
    const int missingRows = characters.rows - paneRows;
    const auto [runStart, runLength] = longestPictureRun(characters);
    if (missingRows > 0 && (runLength - missingRows < (runLength + 1) / 2 || runLength - missingRows < 1)) {
        return std::nullopt;
    }
    std::vector<ShownRow> rows;
    for (int row = 0; row < characters.rows; ++row) {
        if (missingRows > 0 && row == runStart) {
            // The run's pixel rows shared out over the rows it keeps.
            const int kept = runLength - missingRows;
            const int pixels = runLength * cellSize;
            for (int k = 0; k < kept; ++k) {
                rows.push_back(ShownRow{runStart * cellSize + k * pixels / kept,
                                        runStart * cellSize + (k + 1) * pixels / kept, false});
            }
            row += runLength - 1;
            continue;
        }
        rows.push_back(ShownRow{row * cellSize, (row + 1) * cellSize, true});
    }
    return rows;
}

CellGrid characterCellsOf(const Frame& frame, const machine::ScreenText& characters,
                          const std::vector<ShownRow>& rows, ColourDepth depth) {
    CellGrid grid(characters.columns, static_cast<int>(rows.size()));
    for (int r = 0; r < grid.rows; ++r) {
        const ShownRow& shown = rows[static_cast<std::size_t>(r)];
        const int middle = shown.top + (shown.bottom - shown.top) / 2;
        for (int c = 0; c < grid.columns; ++c) {
            const int x0 = c * cellSize;
            const std::uint8_t character =
                shown.characters ? characters.at(shown.top / cellSize + 1, c + 1) : machine::noCharacter;
            if (character != machine::noCharacter) {
                grid.at(c, r) = characterCellAt(frame, character, x0, shown.top, depth);
                continue;
            }
            grid.at(c, r) =
                blockCell(wireColour(averageOf(frame, x0, x0 + cellSize, shown.top, middle), depth),
                          wireColour(averageOf(frame, x0, x0 + cellSize, middle, shown.bottom), depth));
        }
    }
    return grid;
}

} // namespace kestovar::frontends::terminal
