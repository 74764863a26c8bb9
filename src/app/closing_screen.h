#pragma once

#include "machine/services.h"
#include "meaning/screen_meaning.h"

namespace kestovar::app {

// Leaves the map for the framed goodbye box in 80-column text and ends the program.
[[noreturn]] void showClosingScreen(machine::Services& services, meaning::ScreenMeaning& meaning);

} // namespace kestovar::app
