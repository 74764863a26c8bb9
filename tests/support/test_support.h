#pragma once

#include "frontends/common/frame.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/display.h"
#include "machine/services.h"
#include "map/region_table.h"
#include "meaning/screen_meaning.h"
#include "script/key_script.h"
#include "script/scripted_input.h"
#include "support/services_test_access.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::testing {

// A parameterised test case's name from its own words: letters and digits kept, everything else '_'
// ("char:H" gives "char_H"), so that test lists read as the cases do.
std::string testNameOf(std::string_view text);

// A fresh folder under the system's temporary directory, removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// A mode 1 picture whose every pixel has the given colour.
std::vector<std::uint8_t> solidPicture(int colour);

// A data folder with five solid pictures (map pictures in colour 3, so markers show against them; the info
// backgrounds and title in distinct patterns) and, when given, a fact file.
void writeFixturePictures(const std::filesystem::path& dir);

// A fact file of `records` records in which every field of record n is filled with a text that names the
// record and the field, so that a test can tell each field on the screen.
std::vector<std::uint8_t> distinctFactFile(int records);
std::string distinctFieldText(int record, std::size_t field, std::size_t width);

// The services on a headless front end, for running program parts in-process, with what the program says
// of its screens beside them and, when keys are given, those keys typed ahead.
struct Machine {
    explicit Machine(std::filesystem::path dataDir = ".", const std::string& keys = {});
    explicit Machine(machine::MachineOptions options, const std::string& keys = {},
                     script::ScriptedInput::Outlets outlets = {});
    Machine(const Machine&) = delete; // the services and the keys refer to the members
    Machine& operator=(const Machine&) = delete;
    meaning::ScreenMeaning meaning;
    frontends::headless::HeadlessFrontEnd frontEnd;
    std::unique_ptr<script::ScriptedInput> typedAhead;
    std::unique_ptr<machine::Services> services;
    machine::Display& display() { return machine::ServicesTestAccess::display(*services); }
    machine::KeyBuffer& keyboard() { return machine::ServicesTestAccess::keyboard(*services); }
    void type(const std::string& tokens);
};

// The whole program run in-process behind the front end, which reads `meaning`, with the keys typed ahead
// (and the script's places looked up among the program's): its exit status.
int runProgramWithKeys(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning,
                       machine::MachineOptions options, const std::string& keys);

// A script's steps written as tokens again ("Enter", "click:1,2", "goto:TX/2", "shot:a.png"), to compare
// what a parse gave with what was meant.
std::vector<std::string> scriptTokens(const script::KeyScript& script);

// A frame of one colour, and one pixel of a frame changed.
frontends::Frame solidFrame(int width, int height, std::uint32_t colour);
void setPixel(frontends::Frame& frame, int x, int y, std::uint32_t colour);

// Mode 1 pixels as a 320x200 grid of colour numbers.
std::vector<std::uint8_t> pixelsOf(const machine::Display& display);
std::vector<std::pair<int, int>> pixelsWithColour(const machine::Display& display, int colour);
// The characters of a 40- or 80-column text row as the graphics screen shows them, read back by matching
// each cell against the font; '?' where a cell matches no glyph.
std::string graphicsTextRow(const machine::Display& display, int row, int firstColumn, int count);
// The same from a rendered frame in the mode 1 colours (text pixels are colour 3 on 0).
std::string frameTextRow(const frontends::Frame& frame, int row, int firstColumn, int count,
                         std::uint32_t ink);

// The fewest command keys that move the highlight from one Region to another, as script tokens ("Down
// Right Right"); empty when `to` is `from`.
std::string keysToReach(map::RegionIndex from, map::RegionIndex to);

// A whole run of the program as a separate process.
struct RunResult {
    int status = -1;
    std::vector<std::string> trace; // the machine's events: every line of --trace but the "say" lines
    std::vector<std::string> said;  // the text of each "say" line
    frontends::Frame screenshot;
    std::string errors;
};
RunResult runProcess(const std::filesystem::path& dataDir, const std::string& keys,
                     const std::vector<std::string>& extraArguments = {});
frontends::Frame readPngFrame(const std::filesystem::path& path);
std::size_t countLines(const std::vector<std::string>& lines, const std::string& line);
// The lines of a trace of these kinds of event (the line's first word: "key", "load", "bell", ...), in
// their order: what a test checks of a run, whatever other events are traced beside them.
std::vector<std::string> eventsOf(const std::vector<std::string>& trace,
                                  std::initializer_list<std::string_view> kinds);
// The last `count` lines, or all of them when there are fewer.
std::vector<std::string> lastLines(const std::vector<std::string>& lines, std::size_t count);

// The code of the Failure that the call throws; a test failure when it throws none.
machine::ErrorCode failureOf(const std::function<void()>& call);

// Any program run with these arguments (each quoted for the shell), standard input empty; `environment` is
// put before the command as it stands ("HOME=/tmp/x").
struct CommandResult {
    int status = -1;
    std::string out;
    std::string errors;
};
CommandResult runCommand(const std::vector<std::string>& arguments, const std::string& environment = {});
std::string readText(const std::filesystem::path& path);
// The names of the files in a folder, sorted: what a run left on disk.
std::vector<std::string> fileNamesIn(const std::filesystem::path& dir);

} // namespace kestovar::testing
