#include "support/machine_support.h"

#include "machine/font.h"
#include "machine/keys.h"
#include "machine/picture_file.h"
#include "machine/pointer.h"

#include <array>
#include <stdexcept>
#include <variant>

#include <gtest/gtest.h>

namespace kestovar::testing {

std::vector<std::uint8_t> solidPicture(int colour) {
    machine::VideoMemory memory{};
    const auto b = static_cast<std::uint8_t>(colour * 0x55);
    memory.fill(b);
    return machine::encodePictureFile(machine::pictureOfScreen(memory));
}

void writeFixturePictures(const std::filesystem::path& dir) {
    writeBytes(dir / "kestovar.000", solidPicture(3));
    writeBytes(dir / "kestovar.001", solidPicture(0));
    writeBytes(dir / "kestovar.002", solidPicture(0));
    writeBytes(dir / "kestovar.003", solidPicture(1));
    writeBytes(dir / "kestovar.004", solidPicture(3));
}

namespace {

machine::MachineOptions inFolder(std::filesystem::path dataDir) {
    machine::MachineOptions options;
    options.dataDir = std::move(dataDir);
    return options;
}

} // namespace

Machine::Machine(std::filesystem::path dataDir, const std::string& keys)
    : Machine(inFolder(std::move(dataDir)), keys) {}

Machine::Machine(machine::MachineOptions options, const std::string& keys,
                 script::ScriptedInput::Outlets outlets) {
    if (!keys.empty()) {
        const script::KeyScriptParse parse = script::parseKeyScript(keys);
        if (!parse.error.empty()) {
            throw std::invalid_argument(parse.error);
        }
        typedAhead = std::make_unique<script::ScriptedInput>(parse.script, meaning, std::move(outlets));
        options.typedAhead = typedAhead.get();
    }
    services = std::make_unique<machine::Services>(frontEnd, std::move(options));
}

void Machine::type(const std::string& tokens) {
    for (const script::ScriptStep& step : script::parseKeyScript(tokens).script.steps) {
        if (const auto* key = std::get_if<machine::KeyPress>(&step)) {
            keyboard().push(*key);
        } else if (const auto* pointer = std::get_if<machine::PointerEvent>(&step)) {
            machine::ServicesTestAccess::input(*services).pushPointer(*pointer);
        }
    }
}

std::vector<std::string> scriptTokens(const script::KeyScript& script) {
    std::vector<std::string> tokens;
    for (const script::ScriptStep& step : script.steps) {
        if (const auto* key = std::get_if<machine::KeyPress>(&step)) {
            tokens.push_back(machine::tokenForKey(*key));
        } else if (const auto* pointer = std::get_if<machine::PointerEvent>(&step)) {
            // The trace's "click 1 2" is the token's "click:1,2".
            std::string line = machine::traceLineOf(*pointer);
            const std::size_t space = line.find(' ');
            line[space] = ':';
            if (const std::size_t second = line.find(' ', space); second != std::string::npos) {
                line[second] = ',';
            }
            tokens.push_back(line);
        } else if (const auto* goTo = std::get_if<script::GoToStep>(&step)) {
            const script::GoToToken& token = script.goToOf(*goTo);
            tokens.push_back("goto:" + token.place +
                             (token.page > 0 ? "/" + std::to_string(token.page) : ""));
        } else {
            tokens.push_back("shot:" + script.shotPathOf(std::get<script::ShotStep>(step)));
        }
    }
    return tokens;
}

std::vector<std::uint8_t> pixelsOf(const machine::Display& display) {
    std::vector<std::uint8_t> pixels(320 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            pixels[static_cast<std::size_t>(y * 320 + x)] = display.pixel(x, y);
        }
    }
    return pixels;
}

std::vector<std::pair<int, int>> pixelsWithColour(const machine::Display& display, int colour) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < display.pixelHeight(); ++y) {
        for (int x = 0; x < display.pixelWidth(); ++x) {
            if (display.pixel(x, y) == colour) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

namespace {

char matchGlyph(const std::array<std::uint8_t, 8>& rows) {
    for (int c = 32; c < 127; ++c) {
        bool same = true;
        for (int r = 0; r < 8 && same; ++r) {
            same = machine::glyphRow(static_cast<std::uint8_t>(c), r) == rows[static_cast<std::size_t>(r)];
        }
        if (same) {
            return static_cast<char>(c);
        }
    }
    bool blank = true;
    for (auto r : rows) {
        blank = blank && r == 0;
    }
    return blank ? ' ' : '?';
}

} // namespace

namespace {

// Reads count cells of a text row back into characters, asking isInk whether a pixel is set.
template <typename IsInk> std::string readTextRow(int row, int firstColumn, int count, IsInk isInk) {
    std::string text;
    for (int column = firstColumn; column < firstColumn + count; ++column) {
        std::array<std::uint8_t, 8> rows{};
        for (int r = 0; r < 8; ++r) {
            std::uint8_t bits = 0;
            for (int c = 0; c < 8; ++c) {
                if (isInk((column - 1) * 8 + c, (row - 1) * 8 + r)) {
                    bits = static_cast<std::uint8_t>(bits | (0x80 >> c));
                }
            }
            rows[static_cast<std::size_t>(r)] = bits;
        }
        text += matchGlyph(rows);
    }
    return text;
}

} // namespace

std::string graphicsTextRow(const machine::Display& display, int row, int firstColumn, int count) {
    return readTextRow(row, firstColumn, count, [&](int x, int y) { return display.pixel(x, y) != 0; });
}

std::string frameTextRow(const frontends::Frame& frame, int row, int firstColumn, int count,
                         std::uint32_t ink) {
    return readTextRow(row, firstColumn, count, [&](int x, int y) { return frame.at(x, y) == ink; });
}

machine::ErrorCode failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const machine::Failure& failure) {
        return failure.code();
    }
    ADD_FAILURE() << "no failure";
    return machine::ErrorCode::illegalFunctionCall;
}

} // namespace kestovar::testing
