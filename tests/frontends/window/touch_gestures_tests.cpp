#include "frontends/window/touch_gestures.h"

#include "support/host_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace kestovar::frontends::window {
namespace {

using Press = TouchGestures::Press;
using machine::PointerAction;

enum class Kind { down, move, up, wait };

// One thing that happens to the window: a finger coming down, moving or lifted, or time passing (only
// `at` matters then). Every step also looks whether a long press is due at its moment.
struct Step {
    Kind kind;
    TouchGestures::FingerId finger = 0;
    float x = 0;
    float y = 0;
    std::uint64_t at = 0;
};

struct GestureCase {
    const char* name;
    float aspect; // the window's height over its width
    std::vector<Step> steps;
    std::vector<Press> presses;
};

void PrintTo(const GestureCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Press> pressesOf(const GestureCase& c) {
    TouchGestures gestures;
    std::vector<Press> presses;
    const auto keep = [&presses](std::optional<Press> press) {
        if (press) {
            presses.push_back(*press);
        }
    };
    for (const Step& step : c.steps) {
        keep(gestures.held(step.at));
        switch (step.kind) {
        case Kind::down:
            gestures.fingerDown(step.finger, step.x, step.y, step.at);
            break;
        case Kind::move:
            gestures.fingerMoved(step.finger, step.x, step.y, c.aspect);
            break;
        case Kind::up:
            keep(gestures.fingerUp(step.finger));
            break;
        case Kind::wait:
            break;
        }
    }
    return presses;
}

class Gestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(Gestures, PressWhatTheFingersMean) {
    EXPECT_EQ(pressesOf(GetParam()), GetParam().presses);
}

constexpr float aspect43 = 0.75F;
constexpr Press tapAt(float x, float y) {
    return Press{PointerAction::primaryPress, x, y};
}
constexpr Press holdAt(float x, float y) {
    return Press{PointerAction::secondaryPress, x, y};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Gestures, ::testing::Values(
    GestureCase{"TapPressesWhereTheFingerCameDown", aspect43,
                {{Kind::down, 1, 0.25F, 0.5F, 0}, {Kind::up, 1, 0, 0, 100}}, {tapAt(0.25F, 0.5F)}},
    GestureCase{"TapThatWandersWithinTheSlopStillPressesWhereItBegan", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::move, 1, 0.515F, 0.52F, 50}, {Kind::up, 1, 0, 0, 100}},
                {tapAt(0.5F, 0.5F)}},
    GestureCase{"SwipeAcrossPressesNothing", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::move, 1, 0.53F, 0.5F, 50}, {Kind::up, 1, 0, 0, 100}},
                {}},
    GestureCase{"SwipeDownPressesNothing", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::move, 1, 0.5F, 0.53F, 50}, {Kind::up, 1, 0, 0, 100}},
                {}},
    // On a window twice as tall as wide, a move of 0.015 of the height is 0.03 of the width.
    GestureCase{"TheSlopIsTheSameDistanceOnATallWindow", 2.0F,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::move, 1, 0.5F, 0.515F, 50}, {Kind::up, 1, 0, 0, 100}},
                {}},
    GestureCase{"FingerHeldStillIsTheSecondaryButtonOnce", aspect43,
                {{Kind::down, 1, 0.75F, 0.25F, 1000}, {Kind::wait, 0, 0, 0, 1499},
                 {Kind::wait, 0, 0, 0, 1500}, {Kind::up, 1, 0, 0, 1700}},
                {holdAt(0.75F, 0.25F)}},
    GestureCase{"FingerLiftedJustBeforeTheHoldIsATap", aspect43,
                {{Kind::down, 1, 0.1F, 0.2F, 0}, {Kind::up, 1, 0, 0, 499}, {Kind::wait, 0, 0, 0, 600}},
                {tapAt(0.1F, 0.2F)}},
    GestureCase{"SwipeThenHoldPressesNothing", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::move, 1, 0.6F, 0.5F, 50}, {Kind::wait, 0, 0, 0, 900},
                 {Kind::up, 1, 0, 0, 1000}},
                {}},
    GestureCase{"SecondFingerCancelsTheFirst", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::down, 2, 0.6F, 0.5F, 20}, {Kind::up, 1, 0, 0, 100},
                 {Kind::up, 2, 0, 0, 110}, {Kind::wait, 0, 0, 0, 900}},
                {}},
    GestureCase{"ThirdFingerAfterACancelStartsAfresh", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::down, 2, 0.6F, 0.5F, 20}, {Kind::down, 3, 0.3F, 0.4F, 40},
                 {Kind::up, 3, 0, 0, 100}},
                {tapAt(0.3F, 0.4F)}},
    GestureCase{"MovesAndLiftsOfAnotherFingerLeaveTheTapAlone", aspect43,
                {{Kind::down, 1, 0.5F, 0.5F, 0}, {Kind::move, 7, 0.9F, 0.9F, 10}, {Kind::up, 7, 0, 0, 20},
                 {Kind::up, 1, 0, 0, 100}},
                {tapAt(0.5F, 0.5F)}},
    GestureCase{"TwoTapsInARowAreTwoPresses", aspect43,
                {{Kind::down, 1, 0.2F, 0.2F, 0}, {Kind::up, 1, 0, 0, 80}, {Kind::down, 2, 0.8F, 0.8F, 200},
                 {Kind::up, 2, 0, 0, 260}},
                {tapAt(0.2F, 0.2F), tapAt(0.8F, 0.8F)}}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

TEST(Gestures, AskToBeWokenOnlyWhileAFingerIsDown) {
    TouchGestures gestures;
    EXPECT_EQ(gestures.deadline(), 0U);
    gestures.fingerDown(1, 0.5F, 0.5F, 1000);
    EXPECT_EQ(gestures.deadline(), 1000U + TouchGestures::longPressMs);
    EXPECT_TRUE(gestures.fingerUp(1));
    EXPECT_EQ(gestures.deadline(), 0U);
}

} // namespace
} // namespace kestovar::frontends::window
