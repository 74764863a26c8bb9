#include "support/test_support.h"

#include "app/command_keys.h"
#include "app/run_program.h"
#include "facts/record_layout.h"
#include "host/png.h"
#include "machine/font.h"
#include "machine/picture_file.h"
#include "map/navigation_graph.h"
#include "map/regions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace kestovar::testing {

namespace {
constexpr auto recordFieldWidthTable = facts::fieldWidths();
const auto& recordFieldWidths() {
    return recordFieldWidthTable;
}
} // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestovar-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(path_, error);
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

std::string distinctFieldText(int record, std::size_t field, std::size_t width) {
    // "r20f03" then letters, so that neighbouring fields and records always differ.
    char head[16];
    std::snprintf(head, sizeof head, "r%02df%02zu", record, field);
    std::string text(head);
    for (std::size_t i = text.size(); i < width; ++i) {
        text += static_cast<char>('a' + (i + field) % 26);
    }
    return text.substr(0, width);
}

std::vector<std::uint8_t> distinctFactFile(int records) {
    std::vector<std::uint8_t> bytes;
    for (int record = 1; record <= records; ++record) {
        for (std::size_t field = 0; field < recordFieldWidths().size(); ++field) {
            const std::string text =
                distinctFieldText(record, field, static_cast<std::size_t>(recordFieldWidths()[field]));
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
    }
    return bytes;
}

std::string testNameOf(std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name.empty() ? "_" : name;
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

int runProgramWithKeys(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning,
                       machine::MachineOptions options, const std::string& keys) {
    script::ScriptedInput typedAhead(script::parseKeyScript(keys).script, meaning, {});
    options.typedAhead = &typedAhead;
    return app::runProgram(frontEnd, meaning, std::move(options));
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

frontends::Frame solidFrame(int width, int height, std::uint32_t colour) {
    frontends::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return frame;
}

void setPixel(frontends::Frame& frame, int x, int y, std::uint32_t colour) {
    frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                 static_cast<std::size_t>(x)] = colour;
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

frontends::Frame readPngFrame(const std::filesystem::path& path) {
    host::PngImage image;
    frontends::Frame frame;
    if (!host::readPng(path, image).empty()) {
        return frame;
    }
    frame.width = image.width;
    frame.height = image.height;
    frame.pixels.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        frame.pixels[i] = image.pixels[i] & 0xFFFFFF;
    }
    return frame;
}

namespace {

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

RunResult runProcess(const std::filesystem::path& dataDir, const std::string& keys,
                     const std::vector<std::string>& extraArguments) {
    TempDir out;
    // --no-config: the settings file of whoever runs the tests has no say in them.
    std::string command = shellQuote(KESTOVAR_BINARY) + " --no-config --frontend headless --data-dir " +
                          shellQuote(dataDir.string()) + " --keys " + shellQuote(keys) + " --trace " +
                          shellQuote((out / "trace.txt").string()) + " --screenshot " +
                          shellQuote((out / "shot.png").string());
    for (const auto& argument : extraArguments) {
        command += " " + shellQuote(argument);
    }
    command += " </dev/null 2>" + shellQuote((out / "errors.txt").string());
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (std::string& line : readLines(out / "trace.txt")) {
        if (line.rfind("say ", 0) == 0) {
            result.said.push_back(line.substr(4));
        } else {
            result.trace.push_back(std::move(line));
        }
    }
    result.screenshot = readPngFrame(out / "shot.png");
    std::ifstream errors(out / "errors.txt");
    std::ostringstream text;
    text << errors.rdbuf();
    result.errors = text.str();
    return result;
}

CommandResult runCommand(const std::vector<std::string>& arguments, const std::string& environment) {
    TempDir out;
    std::string command = environment;
    for (const auto& argument : arguments) {
        command += " " + shellQuote(argument);
    }
    command += " </dev/null >" + shellQuote((out / "out.txt").string()) + " 2>" +
               shellQuote((out / "errors.txt").string());
    const int raw = std::system(command.c_str());
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readText(out / "out.txt");
    result.errors = readText(out / "errors.txt");
    return result;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> fileNamesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string keysToReach(map::RegionIndex from, map::RegionIndex to) {
    std::map<map::RegionIndex, std::pair<map::RegionIndex, map::CommandCode>> cameFrom{{from, {from, {}}}};
    std::queue<map::RegionIndex> work;
    work.push(from);
    while (!work.empty() && !cameFrom.count(to)) {
        const map::RegionIndex at = work.front();
        work.pop();
        for (const map::CommandCode code : map::directionColumns) {
            const auto next = map::nextRegion(at, code);
            if (next && !cameFrom.count(*next)) {
                cameFrom[*next] = {at, code};
                work.push(*next);
            }
        }
    }
    if (!cameFrom.count(to)) {
        throw std::runtime_error("no way between the Regions");
    }
    std::vector<std::string> tokens;
    for (map::RegionIndex at = to; at != from; at = cameFrom[at].first) {
        for (const app::CommandKeyRow& row : app::commandKeyTable) {
            if (row.code == cameFrom[at].second) {
                tokens.push_back(machine::tokenForKey(row.key));
            }
        }
    }
    std::string keys;
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        keys += (keys.empty() ? "" : " ") + *token;
    }
    return keys;
}

std::size_t countLines(const std::vector<std::string>& lines, const std::string& line) {
    std::size_t n = 0;
    for (const auto& l : lines) {
        n += l == line ? 1 : 0;
    }
    return n;
}

std::vector<std::string> eventsOf(const std::vector<std::string>& trace,
                                  std::initializer_list<std::string_view> kinds) {
    std::vector<std::string> events;
    for (const std::string& line : trace) {
        const std::string_view kind = std::string_view(line).substr(0, line.find(' '));
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            events.push_back(line);
        }
    }
    return events;
}

std::vector<std::string> lastLines(const std::vector<std::string>& lines, std::size_t count) {
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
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
