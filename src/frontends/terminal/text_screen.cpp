#include "frontends/terminal/text_screen.h"

#include "frontends/common/frame.h"
#include "frontends/terminal/cell_grid.h"
#include "host/cp437_unicode.h"

#include <algorithm>

namespace kestovar::frontends::terminal {

namespace {

constexpr std::uint8_t plainAttribute = 0x07;

std::uint32_t inkOf(std::uint8_t attribute) {
    return cgaColours[attribute & 0x0F];
}
std::uint32_t paperOf(std::uint8_t attribute) {
    return cgaColours[(attribute >> 4) & 0x07];
}

bool isBlank(std::uint8_t character) {
    return character == 0x00 || character == ' ' || character == 0xFF;
}

bool isPlainBlank(const TextCell& cell) {
    return cell.attribute == plainAttribute && isBlank(cell.character);
}

void appendCharacter(std::string& out, std::uint8_t character) {
    host::appendUtf8(out, host::unicodeOf(character));
}

} // namespace

TextScreen textScreenOf(const machine::Display& display) {
    TextScreen screen;
    screen.columns = display.columns();
    screen.rows = machine::textRows;
    screen.cells.resize(static_cast<std::size_t>(screen.columns) * static_cast<std::size_t>(screen.rows));
    for (int r = 1; r <= screen.rows; ++r) {
        for (int c = 1; c <= screen.columns; ++c) {
            screen.cells[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(screen.columns) +
                         static_cast<std::size_t>(c - 1)] =
                TextCell{display.cellCharacter(r, c), display.cellAttribute(r, c)};
        }
    }
    screen.cursorRow = display.cursorRow();
    screen.cursorColumn = display.cursorColumn();
    return screen;
}

CellGrid cellsOf(const TextScreen& screen, int visibleColumns, int visibleRows, ColourDepth depth) {
    CellGrid cells(std::min(screen.columns, visibleColumns), std::min(screen.rows, visibleRows));
    for (int r = 0; r < cells.rows; ++r) {
        for (int c = 0; c < cells.columns; ++c) {
            const TextCell& cell = screen.at(r + 1, c + 1);
            cells.at(c, r) =
                characterCell(host::unicodeOf(cell.character), wireColour(inkOf(cell.attribute), depth),
                              wireColour(paperOf(cell.attribute), depth));
        }
    }
    return cells;
}

std::string encodeTextScreen(const TextScreen& screen, const TextScreen* before, int row, int column,
                             int visibleColumns, int visibleRows, ColourDepth depth) {
    if (before && (before->columns != screen.columns || before->rows != screen.rows)) {
        before = nullptr;
    }
    const CellGrid cells = cellsOf(screen, visibleColumns, visibleRows, depth);
    if (!before) {
        return encodeCells(cells, nullptr, row, column, depth);
    }
    const CellGrid shown = cellsOf(*before, visibleColumns, visibleRows, depth);
    return encodeCells(cells, &shown, row, column, depth);
}

std::string encodeTextAsOutput(const TextScreen& screen, int paneColumns, ColourDepth depth) {
    const int columns = std::max(1, std::min(screen.columns, paneColumns));
    const std::string margin(static_cast<std::size_t>(std::max(0, (paneColumns - screen.columns) / 2)), ' ');
    const auto lastColumnOf = [&](int r) {
        int last = 0;
        for (int c = 1; c <= columns; ++c) {
            if (!isPlainBlank(screen.at(r, c))) {
                last = c;
            }
        }
        return last;
    };
    int lastRow = 0;
    for (int r = 1; r <= screen.rows; ++r) {
        if (lastColumnOf(r) > 0) {
            lastRow = r;
        }
    }
    const int cursorRow = std::clamp(screen.cursorRow, 1, screen.rows);
    const int rows = std::max(lastRow, cursorRow);

    std::string out;
    Pen pen;
    resetPen(out, pen);
    for (int r = 1; r <= rows; ++r) {
        const int last = lastColumnOf(r);
        if (last > 0) {
            out += margin;
        }
        for (int c = 1; c <= last; ++c) {
            const TextCell& cell = screen.at(r, c);
            if (cell.attribute == plainAttribute) {
                resetPen(out, pen);
            } else {
                setPen(out, pen, inkOf(cell.attribute), paperOf(cell.attribute), depth);
            }
            appendCharacter(out, cell.character);
        }
        resetPen(out, pen);
        if (r < rows) {
            out += "\r\n";
        }
    }
    if (rows > cursorRow) {
        out += "\x1b[";
        out += std::to_string(rows - cursorRow);
        out += 'A';
    }
    out += '\r';
    // A cursor at the start of a row stays at the start of the pane's row, where the shell's prompt goes.
    const int screenColumn = std::clamp(screen.cursorColumn, 1, columns);
    const int cursorColumn = screenColumn == 1 ? 1 : screenColumn + static_cast<int>(margin.size());
    if (cursorColumn > 1) {
        out += "\x1b[";
        out += std::to_string(cursorColumn - 1);
        out += 'C';
    }
    return out;
}

} // namespace kestovar::frontends::terminal
