#include "app/command_keys.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace kestovar::app {
namespace {

using testing::Machine;

// The codes by their numbers, as the program's users know them.
struct CommandCase {
    const char* keys;
    int code;
    int bells;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.keys;
}

class ReadCommandKey : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ReadCommandKey, ReturnsTheCodeOfTheFirstCommandKeyAndRingsForEveryOther) {
    const CommandCase& c = GetParam();
    Machine machine;
    machine.type(c.keys);
    EXPECT_EQ(static_cast<int>(readCommandKey(*machine.services, machine.meaning)), c.code) << c.keys;
    EXPECT_EQ(machine.frontEnd.bells(), c.bells) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadCommandKey,
    ::testing::Values(CommandCase{"Up", 8, 0}, CommandCase{"Down", 2, 0}, CommandCase{"Left", 4, 0},
                      CommandCase{"Right", 6, 0}, CommandCase{"Home", 7, 0}, CommandCase{"PgUp", 9, 0},
                      CommandCase{"End", 1, 0}, CommandCase{"PgDn", 3, 0}, CommandCase{"Enter", 13, 0},
                      CommandCase{"Esc", 27, 0},
                      // Num Lock on: the keypad's digits are characters, not arrows.
                      CommandCase{"char:8 char:2 char:5 Up", 8, 3},
                      CommandCase{"char:H Up", 8, 1}, // 72 alone is not the extended Up
                      CommandCase{"F1 F10 Tab Space Backspace Ins Del char:a char:Z char:0 Esc", 27, 10}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.keys); });

TEST(ReadCommandKey, LeavesTheKeysAfterTheCommandInTheBuffer) {
    Machine machine;
    machine.type("char:x Down Enter");
    EXPECT_EQ(readCommandKey(*machine.services, machine.meaning), CommandCode::down);
    EXPECT_EQ(readCommandKey(*machine.services, machine.meaning), CommandCode::select);
    EXPECT_EQ(machine.frontEnd.bells(), 1);
}

} // namespace
} // namespace kestovar::app
