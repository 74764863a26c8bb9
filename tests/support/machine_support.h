#pragma once

#include "frontends/common/frame.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/display.h"
#include "machine/failure.h"
#include "machine/services.h"
#include "meaning/screen_meaning.h"
#include "script/key_script.h"
#include "script/scripted_input.h"
#include "support/host_support.h"
#include "support/services_test_access.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What tests of the machine and above use: pictures, the services on the headless front end (the machine's
// simplest front end), the screen read back as text, failures.
namespace kestovar::testing {

// A mode 1 picture whose every pixel has the given colour.
std::vector<std::uint8_t> solidPicture(int colour);

// A data folder with five solid pictures (map pictures in colour 3, so markers show against them; the info
// backgrounds and title in distinct patterns).
void writeFixturePictures(const std::filesystem::path& dir);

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

// A script's steps written as tokens again ("Enter", "click:1,2", "goto:TX/2", "shot:a.png"), to compare
// what a parse gave with what was meant.
std::vector<std::string> scriptTokens(const script::KeyScript& script);

// Mode 1 pixels as a 320x200 grid of colour numbers.
std::vector<std::uint8_t> pixelsOf(const machine::Display& display);
std::vector<std::pair<int, int>> pixelsWithColour(const machine::Display& display, int colour);
// The characters of a 40- or 80-column text row as the graphics screen shows them, read back by matching
// each cell against the font; '?' where a cell matches no glyph.
std::string graphicsTextRow(const machine::Display& display, int row, int firstColumn, int count);
// The same from a rendered frame in the mode 1 colours (text pixels are colour 3 on 0).
std::string frameTextRow(const frontends::Frame& frame, int row, int firstColumn, int count,
                         std::uint32_t ink);

// The code of the Failure that the call throws; a test failure when it throws none.
machine::ErrorCode failureOf(const std::function<void()>& call);

} // namespace kestovar::testing
