// The pointer's script tokens and trace lines, and the one queue that keeps its events among the keys.
#include "machine/input_queue.h"
#include "machine/pointer.h"
#include "script/key_script.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace kestovar::machine {
namespace {

struct PointerTokenCase {
    const char* token;
    PointerEvent event;
    const char* traceLine;
};

void PrintTo(const PointerTokenCase& c, std::ostream* out) {
    *out << c.token;
}

class PointerTokens : public ::testing::TestWithParam<PointerTokenCase> {};

TEST_P(PointerTokens, NameAnEventAndItsTraceLine) {
    const PointerTokenCase& c = GetParam();
    const auto event = pointerFromToken(c.token);
    ASSERT_TRUE(event) << c.token;
    EXPECT_EQ(*event, c.event);
    EXPECT_EQ(traceLineOf(*event), c.traceLine);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, PointerTokens,
    ::testing::Values(
        PointerTokenCase{"click:135,140", {PointerAction::primaryPress, 135, 140}, "click 135 140"},
        PointerTokenCase{"click:0,0", {PointerAction::primaryPress, 0, 0}, "click 0 0"},
        // the widest screen's last pixel
        PointerTokenCase{"click:639,199", {PointerAction::primaryPress, 639, 199}, "click 639 199"},
        PointerTokenCase{"rclick:7,80", {PointerAction::secondaryPress, 7, 80}, "rclick 7 80"},
        PointerTokenCase{"wheel:up", {PointerAction::wheelUp, 0, 0}, "wheel up"},
        PointerTokenCase{"wheel:down", {PointerAction::wheelDown, 0, 0}, "wheel down"}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.token); });

class BadPointerTokens : public ::testing::TestWithParam<const char*> {};

TEST_P(BadPointerTokens, AreNoEventAndStopTheScript) {
    EXPECT_FALSE(pointerFromToken(GetParam()));
    const script::KeyScriptParse parse = script::parseKeyScript(std::string("Enter ") + GetParam());
    EXPECT_NE(parse.error.find(GetParam()), std::string::npos) << parse.error;
    EXPECT_TRUE(parse.script.steps.empty());
}

INSTANTIATE_TEST_SUITE_P(Tokens, BadPointerTokens,
                         ::testing::Values("click:640,0", "click:0,200", "click:1000,1", "click:1",
                                           "click:", "click:,5", "click:5,", "click:-1,2", "click:+3,2",
                                           "click:01,2", "click:1,2,3", "click:a,b", "click:1;2", "rclick:",
                                           "wheel:", "wheel:left", "wheel:up:1", "clicks:1,1", "Clicks:1,1"),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param); });

PointerEvent click(int x) {
    return PointerEvent{PointerAction::primaryPress, x, 0};
}

// What comes out of the queue, written as keys' characters and clicks' x: "a 1 b".
std::string drain(InputQueue& queue) {
    std::string out;
    while (const auto next = queue.pop()) {
        if (!out.empty()) {
            out += ' ';
        }
        if (const KeyPress* key = std::get_if<KeyPress>(&*next)) {
            out += static_cast<char>(key->character);
        } else {
            out += std::to_string(std::get<PointerEvent>(*next).x);
        }
    }
    return out;
}

TEST(InputQueue, ARequestToGoToAPlaceTakesItsTurnAmongKeysAndThePointer) {
    InputQueue queue;
    ASSERT_TRUE(queue.keys().push(KeyPress{' ', 0x39}));
    ASSERT_TRUE(queue.pushGoTo(GoToPlace{1, 0}));
    ASSERT_TRUE(queue.pushPointer(PointerEvent{PointerAction::primaryPress, 3, 4}));
    ASSERT_TRUE(queue.keys().push(KeyPress{'\r', 0x1C}));
    EXPECT_TRUE(std::holds_alternative<KeyPress>(*queue.pop()));
    EXPECT_EQ(std::get<GoToPlace>(*queue.pop()), (GoToPlace{1, 0}));
    EXPECT_TRUE(std::holds_alternative<PointerEvent>(*queue.pop()));
    EXPECT_TRUE(std::holds_alternative<KeyPress>(*queue.pop()));
    EXPECT_FALSE(queue.pop());
}

TEST(InputQueue, GivesKeysAndEventsBackInTheOrderTheyCame) {
    InputQueue queue;
    queue.pushPointer(click(1));
    queue.keys().push(characterKey('a'));
    queue.keys().push(characterKey('b'));
    queue.pushPointer(click(2));
    queue.pushPointer(click(3));
    queue.keys().push(characterKey('c'));
    EXPECT_EQ(drain(queue), "1 a b 2 3 c");
    EXPECT_TRUE(queue.empty());
}

TEST(InputQueue, KeepsTheOrderWhileKeysAreTakenAndTypedBetween) {
    InputQueue queue;
    queue.keys().push(characterKey('a'));
    queue.pushPointer(click(1));
    EXPECT_EQ(queue.keys().pop(), characterKey('a')) << "the key buffer can still be read on its own";
    queue.keys().push(characterKey('b'));
    queue.pushPointer(click(2));
    EXPECT_EQ(drain(queue), "1 b 2");
}

TEST(InputQueue, AFloodOfClicksTakesNoKeysPlaceAndIsCutAtItsOwnRing) {
    InputQueue queue;
    for (int i = 0; i < 100; ++i) {
        const bool stored = queue.pushPointer(click(i));
        EXPECT_EQ(stored, i < static_cast<int>(InputQueue::pointerCapacity)) << i;
        if (i % 5 == 0) {
            queue.keys().push(characterKey(static_cast<std::uint8_t>('a' + i / 5)));
        }
    }
    EXPECT_EQ(queue.pointerEvents(), InputQueue::pointerCapacity);
    EXPECT_EQ(queue.keys().size(), 15U) << "every key that fits the buffer is kept";
    EXPECT_EQ(drain(queue), "0 a 1 2 3 4 5 b 6 7 8 9 10 c 11 12 13 14 d e f g h i j k l m n o");
}

TEST(InputQueue, KeepsFifteenKeysWithTheBuffersRulesWhateverThePointerDoes) {
    InputQueue queue;
    for (int i = 0; i < 15; ++i) {
        queue.pushPointer(click(i));
        EXPECT_TRUE(queue.keys().push(characterKey(static_cast<std::uint8_t>('a' + i))));
    }
    EXPECT_FALSE(queue.keys().push(characterKey('z'))) << "the sixteenth key is dropped, as ever";
    EXPECT_EQ(queue.keys().size(), 15U);
}

TEST(InputQueue, ClearingEmptiesBothAndLaterInputKeepsItsOrder) {
    InputQueue queue;
    queue.keys().push(characterKey('a'));
    queue.pushPointer(click(1));
    queue.keys().push(characterKey('b'));
    queue.clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.pop());
    queue.keys().push(characterKey('c'));
    queue.pushPointer(click(2));
    EXPECT_EQ(drain(queue), "c 2");
}

} // namespace
} // namespace kestovar::machine
