#pragma once

#include "machine/keys.h"
#include "machine/services.h"
#include "map/command_code.h"
#include "meaning/screen_meaning.h"

#include <array>

namespace kestovar::app {

using map::CommandCode;

struct CommandKeyRow {
    machine::KeyPress key; // compared as the key string pollKey gives for it
    CommandCode code = CommandCode::none;
};

// clang-format off
// Compared in this order, each as a whole key string.
inline constexpr std::array<CommandKeyRow, 10> commandKeyTable = {{
    // key                                        CommandCode
    {machine::plainKey(machine::scan::up),     CommandCode::up},
    {machine::plainKey(machine::scan::down),   CommandCode::down},
    {machine::plainKey(machine::scan::left),   CommandCode::left},
    {machine::plainKey(machine::scan::right),  CommandCode::right},
    {machine::plainKey(machine::scan::home),   CommandCode::upLeft},
    {machine::plainKey(machine::scan::pgUp),   CommandCode::upRight},
    {machine::plainKey(machine::scan::end),    CommandCode::downLeft},
    {machine::plainKey(machine::scan::pgDn),   CommandCode::downRight},
    {machine::plainKey(machine::scan::enter),  CommandCode::select},
    {machine::plainKey(machine::scan::esc),    CommandCode::quit},
}};
// clang-format on

// Waits for one of the ten command keys and returns its code; every other key rings the bell and is
// waited past, a listener told it is not a key here. Ends the run (RunEnded) when no key will ever come.
CommandCode readCommandKey(machine::Services& services, meaning::ScreenMeaning& meaning);

} // namespace kestovar::app
