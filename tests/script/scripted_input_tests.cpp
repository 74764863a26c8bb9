// Scripted input on the machine: the steps typed ahead as the program asks, the screenshots they take,
// the places they name looked up among the program's.
#include "machine/services.h"
#include "meaning/screen_meaning.h"
#include "script/key_script.h"
#include "script/scripted_input.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestovar::script {
namespace {

using machine::Input;
using machine::KeyInput;
using machine::PointerAction;
using machine::PointerEvent;
using machine::RunEnded;
using machine::ServicesTestAccess;
using testing::Machine;

// Texas is index 0 and Michigan index 1, the numbers expected in the GoToPlace inputs below.
// Michigan has no code, so a script can reach it by its name alone.
const std::vector<meaning::Place> places = {{"TX", "Texas"}, {"", "Michigan (upper peninsula)"}};

// Records the screenshots asked for: each path, with the keys already typed ahead when it was taken.
struct Shots {
    std::vector<std::pair<std::string, std::size_t>> taken;
    // The outlets are handed to the machine's constructor, before its services can be pointed to,
    // so a test sets this afterwards. While it is null, the number of waiting keys is recorded as
    // 0.
    machine::Services* services = nullptr;
    // What saveShot answers; false plays a screenshot that could not be written.
    bool writes = true;

    ScriptedInput::Outlets outlets() {
        ScriptedInput::Outlets outlets;
        // The lambda holds a pointer to this object, so a Shots must stay where it is and outlive
        // whatever uses its outlets. The tests declare it before the machine for that reason.
        outlets.saveShot = [this](const std::string& path, const machine::Display&) {
            taken.emplace_back(path, services ? ServicesTestAccess::keyboard(*services).size() : 0);
            return writes;
        };
        return outlets;
    }
};

TEST(ScriptedInput, KeysAreTypedAheadUpToEachScreenshot) {
    Shots shots;
    // The first wait types a and b and stops at shot:one. The wait after b finds nothing left,
    // takes that screenshot, types c and stops at shot:two.
    Machine machine(machine::MachineOptions{}, "char:a char:b shot:one char:c shot:two shot:three",
                    shots.outlets());
    shots.services = machine.services.get();
    EXPECT_EQ(machine.services->waitForKey(), "a");
    EXPECT_EQ(machine.keyboard().size(), 1U) << "b is already typed";
    EXPECT_EQ(machine.services->waitForKey(), "b");
    EXPECT_TRUE(shots.taken.empty()) << "no screenshot before the program asks for the key after b";
    EXPECT_EQ(machine.services->waitForKey(), "c");
    ASSERT_EQ(shots.taken.size(), 1U);
    EXPECT_EQ(shots.taken[0], (std::pair<std::string, std::size_t>{"one", 0}))
        << "taken while the program waits, nothing typed ahead";
    // Screenshots at the end of the script are still taken: this wait takes both and then ends the
    // run, as no key is left to give.
    EXPECT_THROW(machine.services->waitForKey(), RunEnded);
    ASSERT_EQ(shots.taken.size(), 3U);
    EXPECT_EQ(shots.taken[1].first, "two");
    EXPECT_EQ(shots.taken[2].first, "three");
}

TEST(ScriptedInput, ThePointersEventsAreTypedAheadLikeKeys) {
    Shots shots;
    Machine machine(machine::MachineOptions{}, "click:1,1 char:b shot:one wheel:up", shots.outlets());
    machine.services->setScreenMode(1);
    // Click and key are typed by the same wait, up to the screenshot, and come out in the order of
    // the script.
    EXPECT_EQ(machine.services->waitForInput(), Input(PointerEvent{PointerAction::primaryPress, 1, 1}));
    EXPECT_EQ(machine.keyboard().size(), 1U) << "b is already typed";
    EXPECT_EQ(machine.services->waitForInput(), Input(KeyInput{"b"}));
    EXPECT_TRUE(shots.taken.empty()) << "no screenshot before the program asks for the input after b";
    // A wheel token carries no position, so the event has 0, 0.
    EXPECT_EQ(machine.services->waitForInput(), Input(PointerEvent{PointerAction::wheelUp, 0, 0}));
    ASSERT_EQ(shots.taken.size(), 1U);
    EXPECT_EQ(shots.taken[0].first, "one");
}

TEST(ScriptedInput, AFloodOfClicksLosesNoKeyWhereTheQueueIsFull) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "click:" + std::to_string(i) + ",0 ";
    }
    for (int i = 0; i < 40; ++i) {
        text += "char:a ";
    }
    Machine machine(machine::MachineOptions{}, text);
    machine.services->setScreenMode(1);
    int clicks = 0;
    int keys = 0;
    try {
        // The loop has no count of its own; RunEnded leaves it once the script has no more to
        // give. Input lost on the way would show as a smaller count, not as a hang.
        for (;;) {
            const Input input = machine.services->waitForInput();
            std::holds_alternative<PointerEvent>(input) ? ++clicks : ++keys;
        }
    } catch (const RunEnded&) {
    }
    EXPECT_EQ(clicks, 40);
    EXPECT_EQ(keys, 40);
    EXPECT_EQ(machine.frontEnd.bells(), 0);
}

TEST(ScriptedInput, APlaceIsLookedUpAmongTheProgramsWhenItIsFedAndOneItLacksIsPassedOver) {
    std::vector<std::string> trace;
    ScriptedInput::Outlets outlets;
    outlets.trace = [&trace](std::string_view line) { trace.emplace_back(line); };
    Machine machine(machine::MachineOptions{},
                    "goto:Atlantis goto:texas/2 goto:michigan_(upper_peninsula) Esc", std::move(outlets));
    // The places are offered after the script has been parsed and handed over. That works because
    // a goto is looked up when it is fed, not when it is read.
    machine.meaning.offerPlaces(places);
    // Atlantis is passed over within this one wait, which goes on to the next step and returns
    // Texas, index 0, page 2.
    EXPECT_EQ(machine.services->waitForInput(), Input(machine::GoToPlace{0, 2}));
    // One line for the unknown place; those that are found write none to this trace.
    EXPECT_EQ(trace, std::vector<std::string>{"goto unknown Atlantis"});
    // The token names no page, so the page is 0.
    EXPECT_EQ(machine.services->waitForInput(), Input(machine::GoToPlace{1, 0}));
    EXPECT_EQ(machine.services->waitForInput(), Input(KeyInput{"\x1B"}));
}

TEST(ScriptedInput, APlaceTheRunNamedItselfAndTheProgramLacksIsAUsageError) {
    for (const char* named : {"tx", "Atlantis"}) {
        KeyScript steps =
            parseKeyScript("goto:Atlantis Enter").script; // a script's own: passed over when fed
        // The third member names the option the place came from, and the message begins with it.
        // It also sets this goto apart from the script's own: with "tx", the script's Atlantis
        // must still raise no error.
        steps.addGoTo(GoToToken{named, 2, "--state"});
        std::vector<std::string> usage;
        ScriptedInput::Outlets outlets;
        outlets.reportUsage = [&usage](std::string_view line) { usage.emplace_back(line); };
        meaning::ScreenMeaning meaning;
        const ScriptedInput input(std::move(steps), meaning, std::move(outlets));
        if (std::string(named) == "tx") {
            // The places come as an argument; the meaning object here has never been offered any.
            EXPECT_NO_THROW(input.checkNamedPlaces(places));
            EXPECT_TRUE(usage.empty());
            continue;
        }
        try {
            input.checkNamedPlaces(places);
            // Reached only if nothing was thrown. It records the failure without throwing, so the
            // usage text is still compared.
            ADD_FAILURE() << "accepted";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.status, machine::usageErrorExitStatus);
        }
        EXPECT_EQ(usage,
                  std::vector<std::string>{"--state \"Atlantis\": no such state; give its postal code or "
                                           "its name (TX, Texas, \"New York\")"});
    }
}

TEST(ScriptedInput, AScreenshotNotWrittenFailsTheRunAndTheLastScreenIsSavedAtTheEnd) {
    for (const bool writes : {true, false}) {
        Shots shots;
        shots.writes = writes;
        meaning::ScreenMeaning meaning;
        // The last argument is the path for the screen that finishRun saves.
        ScriptedInput input(parseKeyScript("shot:a.png").script, meaning, shots.outlets(), "last.png");
        machine::InputQueue queue;
        // The script holds nothing but a screenshot, so it is taken at once and the queue stays
        // empty.
        input.typeAhead(queue, machine::Display{});
        EXPECT_TRUE(queue.empty());
        // The status passed in comes back when the screenshots were written; a failed write
        // replaces it with the failure status.
        EXPECT_EQ(input.finishRun(machine::Display{}, machine::inputEndedExitStatus),
                  writes ? machine::inputEndedExitStatus : machine::Services::failureExitStatus);
        // A failed write does not stop the later one: the last screen is still tried.
        ASSERT_EQ(shots.taken.size(), 2U);
        EXPECT_EQ(shots.taken[1].first, "last.png");
    }
}

} // namespace
} // namespace kestovar::script
