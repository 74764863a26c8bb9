#include "machine/failure.h"
#include "machine/input_source.h"
#include "machine/picture_file.h"
#include "machine/services.h"
#include "script/key_script.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestovar::machine {
namespace {

using testing::graphicsTextRow;
using testing::Machine;
using testing::TempDir;

TEST(FailureReport, IsWrittenAtTheCursorThenWaitsForOneFreshKey) {
    std::string errors;
    MachineOptions options;
    options.reportError = [&errors](const Failure& failure) { errors += failure.detail(); };
    Machine machine(std::move(options));
    machine.services->setScreenMode(1);
    machine.services->hideKeyLine();
    machine.services->locate(3, 1);
    machine.services->printText("ab");
    machine.type("Enter Esc");
    const int status = machine.services->reportFailure(Failure(ErrorCode::badFileMode, "kestovar.000"));
    EXPECT_EQ(status, Services::failureExitStatus);
    EXPECT_NE(status, 0);
    // The line break comes first: the message starts on the row after the cursor's.
    EXPECT_EQ(graphicsTextRow(machine.display(), 3, 1, 3), "ab ");
    EXPECT_EQ(graphicsTextRow(machine.display(), 4, 1, 40), "Bad file mode in module KESTOVAR at addr");
    EXPECT_EQ(graphicsTextRow(machine.display(), 5, 1, 14), "ess 1000:0360 ");
    EXPECT_EQ(graphicsTextRow(machine.display(), 7, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(machine.display().cursorRow(), 8);
    EXPECT_EQ(machine.display().cursorColumn(), 1);
    EXPECT_TRUE(machine.keyboard().empty()) << "keys typed before are discarded";
    EXPECT_EQ(errors, "kestovar.000") << "the failure is handed on once, with what went wrong";
}

TEST(Keyboard, PollKeyReturnsNothingWhenNoKeyWaits) {
    Machine machine;
    EXPECT_EQ(machine.services->pollKey(), "");
    machine.type("Home char:a");
    EXPECT_EQ(machine.services->pollKey(), std::string("\0\x47", 2));
    EXPECT_EQ(machine.services->pollKey(), "a");
    EXPECT_EQ(machine.services->pollKey(), "");
}

TEST(Keyboard, WaitingWithNoKeyLeftEndsAHeadlessRun) {
    Machine machine;
    try {
        machine.services->waitForKey();
        ADD_FAILURE() << "returned";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.status, machine::inputEndedExitStatus);
    }
    EXPECT_EQ(machine.frontEnd.presents(), 1) << "the screen is shown before waiting";
}

TEST(Trace, RecordsKeysBellsLoadsAndModes) {
    TempDir dir;
    testing::writeBytes(dir / "pic", testing::solidPicture(1));
    std::string trace;
    MachineOptions options;
    options.dataDir = dir.path();
    options.trace = [&trace](std::string_view line) { (trace += line) += '\n'; };
    frontends::headless::HeadlessFrontEnd frontEnd;
    Services services(frontEnd, std::move(options));
    services.setScreenMode(1);
    services.loadPicture("pic");
    ServicesTestAccess::keyboard(services).push(characterKey('Q'));
    services.pollKey();
    services.beep();
    EXPECT_EQ(services.finishRun(0), 0);
    EXPECT_EQ(trace, "mode 1\nload pic\nkey char:Q\nbell\nexit 0\n");
    EXPECT_EQ(frontEnd.bells(), 1);
}

// An input source that types one key each time it is asked, and says what it saw.
class CountingSource final : public InputSource {
  public:
    void typeAhead(InputQueue& input, const Display& display) override {
        asked.push_back(std::to_string(input.keys().size()) + " waiting, mode " +
                        std::to_string(display.mode()));
        if (keys > 0) {
            --keys;
            input.keys().push(characterKey('k'));
        }
    }
    int finishRun(const Display&, int status) override {
        finishedWith = status;
        return 7;
    }
    int keys = 2;
    std::vector<std::string> asked;
    int finishedWith = -1;
};

TEST(InputSource, IsAskedWheneverNothingWaitsBeforeTheFrontEndAndHasTheLastWordOnTheStatus) {
    CountingSource source;
    std::string trace;
    MachineOptions options;
    options.typedAhead = &source;
    options.trace = [&trace](std::string_view line) { (trace += line) += '\n'; };
    Machine machine(std::move(options));
    machine.services->setScreenMode(1);
    machine.type("char:a");
    EXPECT_EQ(machine.services->waitForKey(), "a") << "what waits already comes first";
    EXPECT_TRUE(source.asked.empty());
    EXPECT_EQ(machine.services->waitForKey(), "k");
    EXPECT_EQ(machine.services->pollKey(), "k") << "polling asks it too";
    EXPECT_THROW(machine.services->waitForKey(), RunEnded) << "then the headless front end has nothing";
    EXPECT_EQ(source.asked,
              (std::vector<std::string>{"0 waiting, mode 1", "0 waiting, mode 1", "0 waiting, mode 1"}));
    EXPECT_EQ(machine.services->finishRun(0), 7);
    EXPECT_EQ(source.finishedWith, 0);
    EXPECT_EQ(trace.substr(trace.rfind("exit")), "exit 7\n")
        << "the status the source gave is the one traced";
}

TEST(Trace, NamesARequestToGoToAPlaceAsTheProgramNamesIt) {
    std::string trace;
    MachineOptions options;
    options.trace = [&trace](std::string_view line) { (trace += line) += '\n'; };
    Machine unnamed(options);
    ServicesTestAccess::input(*unnamed.services).pushGoTo(GoToPlace{6, 2});
    unnamed.services->waitForInput();
    options.placeName = [](int place) { return place == 6 ? std::string("TX") : std::string("?"); };
    Machine named(options);
    ServicesTestAccess::input(*named.services).pushGoTo(GoToPlace{6, 0});
    named.services->waitForInput();
    EXPECT_EQ(trace, "goto 6 page 2\ngoto TX\n");
}

TEST(Keyboard, PollKeyPassesOverThePointersEvents) {
    Machine machine;
    machine.type("click:1,1 char:a wheel:up rclick:2,2");
    EXPECT_EQ(machine.services->pollKey(), "a");
    EXPECT_EQ(machine.services->pollKey(), "") << "a program that reads only keys has no mouse driver";
    EXPECT_TRUE(ServicesTestAccess::input(*machine.services).empty());
}

// Input as the program takes it, written as the trace names it.
std::string nameOf(const Input& input) {
    if (const auto* pointer = std::get_if<PointerEvent>(&input)) {
        return traceLineOf(*pointer);
    }
    return "key " + std::to_string(std::get<KeyInput>(input).key.size());
}

TEST(Input, ComesInTheOrderTypedAndIsTraced) {
    std::string trace;
    MachineOptions options;
    options.trace = [&trace](std::string_view line) { (trace += line) += '\n'; };
    Machine machine(std::move(options), "char:a click:135,140 rclick:3,4 wheel:down Esc wheel:up");
    machine.services->setScreenMode(1);
    std::vector<std::string> taken;
    for (int i = 0; i < 6; ++i) {
        taken.push_back(nameOf(machine.services->waitForInput()));
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"key 1", "click 135 140", "rclick 3 4", "wheel down", "key 1",
                                               "wheel up"}));
    EXPECT_EQ(trace, "mode 1\nkey char:a\nclick 135 140\nrclick 3 4\nwheel down\nkey Esc\nwheel up\n");
    EXPECT_THROW(machine.services->waitForInput(), RunEnded);
    EXPECT_FALSE(machine.services->pollInput());
}

struct PlaceCase {
    const char* name;
    std::vector<int> modes;
    const char* token;
    int x;
    int y;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class PointerPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PointerPlace, IsThePixelInGraphicsModesAndTheCellInTextMode) {
    const PlaceCase& c = GetParam();
    Machine machine;
    for (int mode : c.modes) {
        machine.services->setScreenMode(mode);
    }
    machine.type(c.token);
    const auto input = machine.services->pollInput();
    ASSERT_TRUE(input);
    const auto* pointer = std::get_if<PointerEvent>(&*input);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->x, c.x);
    EXPECT_EQ(pointer->y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PointerPlace,
    ::testing::Values(PlaceCase{"mode 1 pixel", {1}, "click:135,140", 135, 140},
                      PlaceCase{"mode 1 keeps the pointer on its screen", {1}, "click:639,199", 319, 199},
                      PlaceCase{"mode 2 pixel", {2}, "rclick:639,199", 639, 199},
                      PlaceCase{"80 column text cell", {2, 0}, "click:639,199", 79, 24},
                      PlaceCase{"80 column text first cell", {2, 0}, "click:7,7", 0, 0},
                      PlaceCase{"40 column text cell", {1, 0}, "click:17,199", 2, 24},
                      PlaceCase{"40 column text keeps it on the screen", {1, 0}, "click:639,0", 39, 0}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(Point, GivesThePixelsColourAndMinusOneOffTheScreen) {
    Machine machine;
    machine.services->setScreenMode(1);
    machine.services->plotPoint(5, 6, 2);
    machine.services->plotPoint(319, 199, 1);
    EXPECT_EQ(machine.services->point(5, 6), 2);
    EXPECT_EQ(machine.services->point(319, 199), 1);
    EXPECT_EQ(machine.services->point(6, 6), 0);
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{320, 0}, std::pair{0, 200}}) {
        EXPECT_EQ(machine.services->point(x, y), -1) << x << "," << y;
    }
    machine.services->setScreenMode(0);
    EXPECT_THROW(machine.services->point(0, 0), Failure);
}

// Hands the machine one key or event of the pointer each time it waits, as a person would type while it
// waits.
class ArrivingInput final : public machine::FrontEnd {
  public:
    explicit ArrivingInput(std::vector<script::ScriptStep> items) : items_(std::move(items)) {}
    void present(const Display&) override {}
    void pumpInput(InputQueue&) override {}
    bool waitForInput(InputQueue& input) override {
        if (next_ == items_.size()) {
            return false;
        }
        const script::ScriptStep& item = items_[next_++];
        if (const auto* key = std::get_if<KeyPress>(&item)) {
            input.keys().push(*key);
        } else {
            input.pushPointer(std::get<PointerEvent>(item));
        }
        return true;
    }
    int inputEndedStatus() const override { return machine::inputEndedExitStatus; }
    void bell() override {}
    void finish(const Display&, int) override {}
    std::size_t taken() const { return next_; }

  private:
    std::vector<script::ScriptStep> items_;
    std::size_t next_ = 0;
};

TEST(FailureReport, AnyKeyOrAPressEndsItsWaitButTheWheelDoesNot) {
    for (const char* last : {"char:x", "click:1,1", "rclick:1,1"}) {
        ArrivingInput frontEnd(
            script::parseKeyScript(std::string("wheel:up wheel:down ") + last + " Enter").script.steps);
        Services services(frontEnd, MachineOptions{});
        services.setScreenMode(1);
        services.reportFailure(Failure(ErrorCode::fileNotFound));
        EXPECT_EQ(frontEnd.taken(), 3U) << last;
    }
}

TEST(RecordFiles, ServicesNumberTheirFiles) {
    TempDir dir;
    testing::writeBytes(dir / "f.dat", {'a', 'b', 'c', 'd'});
    Machine machine(dir.path());
    machine.services->openRecordFile(1, "f.dat", 2);
    const int widths[] = {1, 1};
    machine.services->defineFields(1, widths);
    machine.services->readRecord(1, 2);
    EXPECT_EQ(machine.services->field(1, 0), "c");
    EXPECT_EQ(machine.services->field(1, 1), "d");
    EXPECT_THROW(machine.services->readRecord(2, 1), Failure);
    EXPECT_THROW(machine.services->openRecordFile(1, "f.dat", 2), Failure);
}

TEST(EndProgram, EndsTheRunWithStatusZero) {
    Machine machine;
    try {
        machine.services->endProgram();
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
}

} // namespace
} // namespace kestovar::machine
