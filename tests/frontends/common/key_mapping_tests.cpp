#include "frontends/common/key_mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace kestovar::frontends::keymap {
namespace {

using namespace std::string_literals;

// HID positions of keys that the mapping has no name for, because it gives them nothing or finds them by
// their distance from a named key.
constexpr int f12 = hid::f1 + 11;
constexpr int equals = hid::minus + 1;
constexpr int leftBracket = hid::minus + 2;
constexpr int apostrophe = 52;
constexpr int capsLock = 57;
constexpr int scrollLock = 71;
constexpr int numLockKey = 83;
constexpr int application = 101;
constexpr int leftShift = 225;
constexpr int leftAlt = 226;
constexpr int rightCtrl = 228;

constexpr int letter(char c) {
    return hid::a + (c - 'a');
}

constexpr int digit(char c) {
    return c == '0' ? hid::digit0 : hid::digit1 + (c - '1');
}

constexpr int keypad(char c) {
    return c == '0' ? hid::keypad0 : hid::keypad1 + (c - '1');
}

constexpr int functionKey(int n) {
    return hid::f1 + n - 1;
}

enum Modifier : unsigned {
    none = 0,
    shift = 1,
    ctrl = 2,
    alt = 4,
    gui = 8,
    caps = 16,
    numLock = 32,
    noNumLockOnTheSystem = 64,
};

// One key press: where the key is, what the layout prints on it, and the modifier and lock state.
struct Press {
    int position;
    char32_t layoutCharacter = 0;
    unsigned modifiers = none;
};

KeyEvent eventFor(const Press& press, bool repeat = false) {
    KeyEvent event;
    event.position = press.position;
    event.layoutCharacter = press.layoutCharacter;
    event.shift = (press.modifiers & shift) != 0;
    event.ctrl = (press.modifiers & ctrl) != 0;
    event.alt = (press.modifiers & alt) != 0;
    event.gui = (press.modifiers & gui) != 0;
    event.capsLock = (press.modifiers & caps) != 0;
    event.numLock = (press.modifiers & numLock) != 0;
    event.hasNumLock = (press.modifiers & noNumLockOnTheSystem) == 0;
    event.repeat = repeat;
    return event;
}

struct KeyCase {
    const char* name;
    Press press;
    std::optional<std::string> keyString; // what pollKey hands the program; none: no key at all
    std::uint8_t scanCode = 0;            // the scan code the BIOS stores with it
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class PcKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PcKeys, GiveWhatThePcKeyboardBiosStores) {
    const KeyCase& c = GetParam();
    const auto key = pcKeyFor(eventFor(c.press));
    if (!c.keyString) {
        EXPECT_FALSE(key) << "got " << machine::tokenForKey(*key);
        return;
    }
    ASSERT_TRUE(key);
    EXPECT_EQ(machine::keyString(*key), *c.keyString) << "got " << machine::tokenForKey(*key);
    EXPECT_EQ(key->scanCode, c.scanCode);
}

TEST_P(PcKeys, RepeatsOfAHeldKeyGiveTheSameKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(pcKeyFor(eventFor(c.press, true)), pcKeyFor(eventFor(c.press, false)));
}

// The window and the browser disagree on the characters of keys outside the main block: SDL names Enter
// '\r' and the keypad's keys not at all, the browser names the keypad's keys by what they print and Enter
// not at all. Neither may change the key.
class KeysOutsideTheMainBlock : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysOutsideTheMainBlock, IgnoreTheLayoutCharacter) {
    const KeyCase& c = GetParam();
    const auto expected = pcKeyFor(eventFor(c.press));
    for (const char32_t printed : {U'\r', U'8', U'q', U'/', U'\u00E9'}) {
        Press press = c.press;
        press.layoutCharacter = printed;
        EXPECT_EQ(pcKeyFor(eventFor(press)), expected) << "with layout character " << std::uint32_t{printed};
    }
}

// Test names from the case names of a table.
auto caseName = [](const auto& testCase) { return std::string(testCase.param.name); };

// clang-format off
const KeyCase greyKeys[] = {
    KeyCase{"Up", {hid::up}, "\0\x48"s, 72},
    KeyCase{"Down", {hid::down}, "\0\x50"s, 80},
    KeyCase{"Left", {hid::left}, "\0\x4B"s, 75},
    KeyCase{"Right", {hid::right}, "\0\x4D"s, 77},
    KeyCase{"Home", {hid::home}, "\0\x47"s, 71},
    KeyCase{"End", {hid::end}, "\0\x4F"s, 79},
    KeyCase{"PgUp", {hid::pageUp}, "\0\x49"s, 73},
    KeyCase{"PgDn", {hid::pageDown}, "\0\x51"s, 81},
    KeyCase{"Ins", {hid::insert}, "\0\x52"s, 82},
    KeyCase{"Del", {hid::deleteKey}, "\0\x53"s, 83},
    KeyCase{"UpWithNumLockOn", {hid::up, 0, numLock}, "\0\x48"s, 72},
    KeyCase{"ShiftUp", {hid::up, 0, shift}, "\0\x48"s, 72},
    KeyCase{"CtrlHome", {hid::home, 0, ctrl}, "\0\x77"s, 119},
    KeyCase{"CtrlLeft", {hid::left, 0, ctrl}, "\0\x73"s, 115},
    KeyCase{"CtrlPgUp", {hid::pageUp, 0, ctrl}, "\0\x84"s, 132},
    KeyCase{"CtrlUpHasNoCode", {hid::up, 0, ctrl}, std::nullopt},
    KeyCase{"AltDownHasNoCode", {hid::down, 0, alt}, std::nullopt},
};

const KeyCase controlKeys[] = {
    KeyCase{"Enter", {hid::enter}, "\r"s, 28},
    KeyCase{"KeypadEnter", {hid::keypadEnter}, "\r"s, 28},
    KeyCase{"CtrlEnter", {hid::enter, 0, ctrl}, "\n"s, 28},
    KeyCase{"AltEnterHasNoCode", {hid::enter, 0, alt}, std::nullopt},
    KeyCase{"Esc", {hid::escape}, "\x1B"s, 1},
    KeyCase{"Tab", {hid::tab}, "\t"s, 15},
    KeyCase{"ShiftTab", {hid::tab, 0, shift}, "\0\x0F"s, 15},
    KeyCase{"CtrlTabHasNoCode", {hid::tab, 0, ctrl}, std::nullopt},
    KeyCase{"Backspace", {hid::backspace}, "\b"s, 14},
    KeyCase{"CtrlBackspace", {hid::backspace, 0, ctrl}, "\x7F"s, 14},
    KeyCase{"Space", {hid::space}, " "s, 57},
    KeyCase{"ShiftSpace", {hid::space, 0, shift}, " "s, 57},
};

const KeyCase functionKeys[] = {
    KeyCase{"F1", {hid::f1}, "\0\x3B"s, 59},
    KeyCase{"F5", {hid::f5}, "\0\x3F"s, 63},
    KeyCase{"F10", {hid::f10}, "\0\x44"s, 68},
    KeyCase{"ShiftF1", {hid::f1, 0, shift}, "\0\x54"s, 84},
    KeyCase{"CtrlF10", {hid::f10, 0, ctrl}, "\0\x67"s, 103},
    KeyCase{"AltF1", {hid::f1, 0, alt}, "\0\x68"s, 104},
    KeyCase{"AltBeatsShiftF2", {functionKey(2), 0, alt | shift}, "\0\x69"s, 105},
    KeyCase{"F11IsNotOnThePc", {hid::f11}, std::nullopt},
    KeyCase{"F12IsNotOnThePc", {f12}, std::nullopt},
};

const KeyCase characters[] = {
    KeyCase{"LetterA", {letter('a'), U'a'}, "a"s, 30},
    KeyCase{"ShiftA", {letter('a'), U'a', shift}, "A"s, 30},
    KeyCase{"CapsLockA", {letter('a'), U'a', caps}, "A"s, 30},
    KeyCase{"CapsLockShiftA", {letter('a'), U'a', caps | shift}, "a"s, 30},
    KeyCase{"UpperCaseLayoutCharacterIsTheSameKey", {letter('a'), U'A'}, "a"s, 30},
    KeyCase{"LetterH", {letter('h'), U'h'}, "h"s, 35},
    KeyCase{"LetterZ", {letter('z'), U'z', shift}, "Z"s, 44},
    KeyCase{"CtrlC", {letter('c'), U'c', ctrl}, "\x03"s, 46},
    KeyCase{"AltX", {letter('x'), U'x', alt}, "\0\x2D"s, 45},
    KeyCase{"FrenchAOnTheQKey", {letter('q'), U'a'}, "a"s, 16},
    KeyCase{"FrenchQOnTheAKey", {letter('a'), U'q'}, "q"s, 30},
    KeyCase{"GermanZOnTheYKey", {letter('y'), U'z', shift}, "Z"s, 21},
    KeyCase{"Digit1", {digit('1'), U'1'}, "1"s, 2},
    KeyCase{"Digit8", {digit('8'), U'8'}, "8"s, 9},
    KeyCase{"Digit0", {digit('0'), U'0'}, "0"s, 11},
    KeyCase{"ShiftDigit1", {digit('1'), U'1', shift}, "!"s, 2},
    KeyCase{"ShiftedLayoutCharacterStaysShifted", {digit('7'), U'&', shift}, "&"s, 8},
    KeyCase{"CapsLockLeavesDigits", {digit('1'), U'1', caps}, "1"s, 2},
    KeyCase{"AltDigit1", {digit('1'), U'1', alt}, "\0\x78"s, 120},
    KeyCase{"AltEquals", {equals, U'=', alt}, "\0\x83"s, 131},
    KeyCase{"CtrlDigit2IsNul", {digit('2'), U'2', ctrl}, "\0\x03"s, 3},
    KeyCase{"Slash", {hid::slash, U'/'}, "/"s, 53},
    KeyCase{"ShiftSlash", {hid::slash, U'/', shift}, "?"s, 53},
    KeyCase{"ShiftQuote", {apostrophe, U'\'', shift}, "\""s, 40},
    KeyCase{"CtrlLeftBracketIsEsc", {leftBracket, U'[', ctrl}, "\x1B"s, 26},
    KeyCase{"IsoBackslash", {hid::nonUsBackslash, U'\\'}, "\\"s, 86},
    KeyCase{"UnprintableLayoutCharacterKeepsUsCharacter", {digit('2'), U'\u00E9'}, "2"s, 3},
    KeyCase{"CommandKeyIsTheSystems", {letter('q'), U'q', gui}, std::nullopt},
};

const KeyCase keypadKeys[] = {
    KeyCase{"Keypad8NumLockOn", {keypad('8'), 0, numLock}, "8"s, 72},
    KeyCase{"Keypad2NumLockOn", {keypad('2'), 0, numLock}, "2"s, 80},
    KeyCase{"Keypad5NumLockOn", {keypad('5'), 0, numLock}, "5"s, 76},
    KeyCase{"Keypad0NumLockOn", {keypad('0'), 0, numLock}, "0"s, 82},
    KeyCase{"KeypadPointNumLockOn", {hid::keypadPeriod, 0, numLock}, "."s, 83},
    KeyCase{"Keypad8NumLockOff", {keypad('8')}, "\0\x48"s, 72},
    KeyCase{"Keypad2NumLockOff", {keypad('2')}, "\0\x50"s, 80},
    KeyCase{"Keypad4NumLockOff", {keypad('4')}, "\0\x4B"s, 75},
    KeyCase{"Keypad6NumLockOff", {keypad('6')}, "\0\x4D"s, 77},
    KeyCase{"Keypad7NumLockOff", {keypad('7')}, "\0\x47"s, 71},
    KeyCase{"Keypad9NumLockOff", {keypad('9')}, "\0\x49"s, 73},
    KeyCase{"Keypad1NumLockOff", {keypad('1')}, "\0\x4F"s, 79},
    KeyCase{"Keypad3NumLockOff", {keypad('3')}, "\0\x51"s, 81},
    KeyCase{"Keypad0NumLockOff", {keypad('0')}, "\0\x52"s, 82},
    KeyCase{"KeypadPointNumLockOff", {hid::keypadPeriod}, "\0\x53"s, 83},
    KeyCase{"Keypad5NumLockOffGivesNothing", {keypad('5')}, std::nullopt},
    KeyCase{"ShiftKeypad8NumLockOn", {keypad('8'), 0, numLock | shift}, "\0\x48"s, 72},
    KeyCase{"ShiftKeypad8NumLockOff", {keypad('8'), 0, shift}, "8"s, 72},
    KeyCase{"CtrlKeypad7", {keypad('7'), 0, numLock | ctrl}, "\0\x77"s, 119},
    KeyCase{"NoNumLockOnTheSystem", {keypad('8'), 0, numLock | noNumLockOnTheSystem}, "\0\x48"s, 72},
    KeyCase{"NoNumLockKeypad9", {keypad('9'), 0, noNumLockOnTheSystem}, "\0\x49"s, 73},
    KeyCase{"KeypadPlus", {hid::keypadPlus}, "+"s, 78},
    KeyCase{"KeypadMinus", {hid::keypadMinus, 0, numLock}, "-"s, 74},
    KeyCase{"KeypadTimes", {hid::keypadMultiply}, "*"s, 55},
    KeyCase{"KeypadDivide", {hid::keypadDivide}, "/"s, 53},
    KeyCase{"CtrlKeypadPlusHasNoCode", {hid::keypadPlus, 0, ctrl}, std::nullopt},
};

const KeyCase keysWithoutACode[] = {
    KeyCase{"Shift", {leftShift, 0, shift}, std::nullopt},
    KeyCase{"Ctrl", {rightCtrl, 0, ctrl}, std::nullopt},
    KeyCase{"Alt", {leftAlt, 0, alt}, std::nullopt},
    KeyCase{"CapsLock", {capsLock, 0, caps}, std::nullopt},
    KeyCase{"NumLock", {numLockKey, 0, numLock}, std::nullopt},
    KeyCase{"ScrollLock", {scrollLock}, std::nullopt},
    KeyCase{"Menu", {application}, std::nullopt},
    KeyCase{"NoKeyAtAll", {0}, std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(GreyKeys, PcKeys, ::testing::ValuesIn(greyKeys), caseName);
INSTANTIATE_TEST_SUITE_P(ControlKeys, PcKeys, ::testing::ValuesIn(controlKeys), caseName);
INSTANTIATE_TEST_SUITE_P(FunctionKeys, PcKeys, ::testing::ValuesIn(functionKeys), caseName);
INSTANTIATE_TEST_SUITE_P(Characters, PcKeys, ::testing::ValuesIn(characters), caseName);
INSTANTIATE_TEST_SUITE_P(Keypad, PcKeys, ::testing::ValuesIn(keypadKeys), caseName);
INSTANTIATE_TEST_SUITE_P(KeysWithoutACode, PcKeys, ::testing::ValuesIn(keysWithoutACode), caseName);

INSTANTIATE_TEST_SUITE_P(GreyKeys, KeysOutsideTheMainBlock, ::testing::ValuesIn(greyKeys), caseName);
INSTANTIATE_TEST_SUITE_P(ControlKeys, KeysOutsideTheMainBlock, ::testing::ValuesIn(controlKeys), caseName);
INSTANTIATE_TEST_SUITE_P(FunctionKeys, KeysOutsideTheMainBlock, ::testing::ValuesIn(functionKeys), caseName);
INSTANTIATE_TEST_SUITE_P(Keypad, KeysOutsideTheMainBlock, ::testing::ValuesIn(keypadKeys), caseName);
INSTANTIATE_TEST_SUITE_P(KeysWithoutACode, KeysOutsideTheMainBlock, ::testing::ValuesIn(keysWithoutACode),
                         caseName);

struct ChordCase {
    const char* name;
    Press press;
    WindowCommand command;
};

void PrintTo(const ChordCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowChords : public ::testing::TestWithParam<ChordCase> {};

TEST_P(WindowChords, BelongToTheWindow) {
    const ChordCase& c = GetParam();
    EXPECT_EQ(windowCommandFor(eventFor(c.press, false)), c.command);
    EXPECT_EQ(windowCommandFor(eventFor(c.press, true)), c.command) << "a held chord stays the window's";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Chords, WindowChords, ::testing::Values(
    ChordCase{"AltEnter", {hid::enter, U'\r', alt}, WindowCommand::toggleFullscreen},
    ChordCase{"AltKeypadEnter", {hid::keypadEnter, 0, alt | numLock}, WindowCommand::toggleFullscreen},
    ChordCase{"F11", {hid::f11}, WindowCommand::toggleFullscreen},
    ChordCase{"ShiftF11", {hid::f11, 0, shift}, WindowCommand::toggleFullscreen},
    ChordCase{"CtrlF5", {hid::f5, 0, ctrl}, WindowCommand::screenshot},
    ChordCase{"CtrlShiftF5", {hid::f5, 0, ctrl | shift}, WindowCommand::screenshot},
    ChordCase{"PlainEnterIsTheProgramsKey", {hid::enter, U'\r'}, WindowCommand::none},
    ChordCase{"CtrlAltEnterIsNot", {hid::enter, U'\r', ctrl | alt}, WindowCommand::none},
    ChordCase{"PlainF5IsTheProgramsKey", {hid::f5}, WindowCommand::none},
    ChordCase{"CtrlAltF5IsTheSystems", {hid::f5, 0, ctrl | alt}, WindowCommand::none},
    ChordCase{"CtrlF6IsTheProgramsKey", {functionKey(6), 0, ctrl}, WindowCommand::none}), caseName);
// clang-format on

TEST(WindowChordOrder, CtrlF5HasAPcCodeSoTheWindowMustCatchItFirst) {
    // The window asks windowCommandFor before pcKeyFor: F11 has no PC code, but Ctrl+F5 has one.
    const KeyEvent event = eventFor({hid::f5, 0, ctrl});
    EXPECT_EQ(windowCommandFor(event), WindowCommand::screenshot);
    EXPECT_EQ(pcKeyFor(event), machine::extendedKey(98));
}

} // namespace
} // namespace kestovar::frontends::keymap
