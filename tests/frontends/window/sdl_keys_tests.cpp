#include "frontends/common/key_mapping.h"
#include "frontends/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace kestovar::frontends::window {
namespace {

using keymap::KeyEvent;
using namespace std::string_literals;

SDL_Keysym keysymOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE) {
    SDL_Keysym keysym{};
    keysym.scancode = scancode;
    keysym.sym = keycode;
    keysym.mod = mod;
    return keysym;
}

TEST(KeyEvents, TakeTheLayoutCharacterOnlyFromPrintingKeys) {
    EXPECT_EQ(keyEventFrom(keysymOf(SDL_SCANCODE_UP, SDLK_UP), false).layoutCharacter, 0U)
        << "SDLK_UP carries the scancode flag";
    EXPECT_EQ(keyEventFrom(keysymOf(SDL_SCANCODE_KP_8, SDLK_KP_8), false).layoutCharacter, 0U);
    const KeyEvent event = keyEventFrom(keysymOf(SDL_SCANCODE_Q, SDLK_a), false);
    EXPECT_EQ(event.layoutCharacter, U'a');
    EXPECT_EQ(event.position, keymap::hid::a + ('q' - 'a'));
}

TEST(KeyEvents, ReadEachModifierAndLock) {
    const auto mod = KMOD_RSHIFT | KMOD_RCTRL | KMOD_RALT | KMOD_RGUI | KMOD_CAPS | KMOD_NUM;
    const KeyEvent all =
        keyEventFrom(keysymOf(SDL_SCANCODE_A, SDLK_a, static_cast<Uint16>(mod)), true, false);
    EXPECT_TRUE(all.shift && all.ctrl && all.alt && all.gui && all.capsLock && all.numLock && all.repeat);
    EXPECT_FALSE(all.hasNumLock);
    const KeyEvent none = keyEventFrom(keysymOf(SDL_SCANCODE_A, SDLK_a), false, true);
    EXPECT_FALSE(none.shift || none.ctrl || none.alt || none.gui || none.capsLock || none.numLock ||
                 none.repeat);
    EXPECT_TRUE(none.hasNumLock);
}

// SDL's key presses through the shared mapping: the window's half of the translation, both sides of each
// modifier that SDL reports twice, and the characters that SDL's key codes carry.
struct SdlCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Uint16 mod;
    std::optional<std::string> keyString;
};

void PrintTo(const SdlCase& c, std::ostream* out) {
    *out << c.name;
}

class SdlKeys : public ::testing::TestWithParam<SdlCase> {};

TEST_P(SdlKeys, ReachTheProgramAsThePcKeys) {
    const SdlCase& c = GetParam();
    const auto key = keymap::pcKeyFor(keyEventFrom(keysymOf(c.scancode, c.keycode, c.mod), false, true));
    if (!c.keyString) {
        EXPECT_FALSE(key) << "got " << machine::tokenForKey(*key);
        return;
    }
    ASSERT_TRUE(key);
    EXPECT_EQ(machine::keyString(*key), *c.keyString) << "got " << machine::tokenForKey(*key);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Presses, SdlKeys, ::testing::Values(
    SdlCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "\r"s},
    SdlCase{"FrenchAOnTheQKey", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a"s},
    SdlCase{"RightShiftDigit1", SDL_SCANCODE_1, SDLK_1, KMOD_RSHIFT, "!"s},
    SdlCase{"RightCtrlC", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, "\x03"s},
    SdlCase{"RightAltX", SDL_SCANCODE_X, SDLK_x, KMOD_RALT, "\0\x2D"s},
    SdlCase{"CapsLockA", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, "A"s},
    SdlCase{"Keypad8NumLockOn", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"s},
    SdlCase{"Keypad8NumLockOff", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, "\0\x48"s},
    SdlCase{"IsoBackslash", SDL_SCANCODE_NONUSBACKSLASH, SDLK_BACKSLASH, KMOD_NONE, "\\"s},
    SdlCase{"RightCommandKeyIsTheSystems", SDL_SCANCODE_Q, SDLK_q, KMOD_RGUI, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(SdlChords, RightAltEnterIsTheWindowsToo) {
    const KeyEvent event = keyEventFrom(keysymOf(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT), false);
    EXPECT_EQ(keymap::windowCommandFor(event), keymap::WindowCommand::toggleFullscreen);
}

} // namespace
} // namespace kestovar::frontends::window
