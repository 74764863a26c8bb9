#pragma once

#include "machine/front_end.h"
#include "machine/services.h"
#include "meaning/screen_meaning.h"

namespace kestovar::app {

// A whole run of KESTOVAR on the emulated machine behind the front end: start-up, the map, the closing
// screen; a failure inside a service is reported on the screen as the PC did and ends the run. The program
// says what its screens mean in `meaning`, which the front end reads beside each display. The front end is
// finished with the last screen, and the run's exit status returned: 0 through the closing screen, 1 after
// a failure, the front end's own status when its input ended. The native and the browser entries, the
// tests and the benchmarks all run the program through this one sequence, which is the only place that
// catches a Failure. The browser page allows catching here alone, by this function's mangled name
// (web_catching_functions in src/frontends/web/CMakeLists.txt): a change of its parameters changes both.
int runProgram(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning, machine::MachineOptions options);

} // namespace kestovar::app
