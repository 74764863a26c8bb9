#pragma once

#include "machine/front_end.h"
#include "machine/services.h"
#include "meaning/screen_meaning.h"

#include <string_view>

namespace kestovar::frontends {

// What runs behind the chosen front end: the whole program, as app::runProgram runs it, saying what its
// screens mean in `meaning`.
using ProgramRunner = int (*)(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning,
                              machine::MachineOptions options);

// The program as the launcher needs to know it.
struct Program {
    ProgramRunner run = nullptr;
    // The bare name the program opens its fact file by: --facts gives the machine another file for it,
    // and the program opens it by this name as ever.
    std::string_view factFileName;
};

// The native command line: reads the options, starts the chosen front end and runs the program behind it.
// Returns the process's exit status: the run's own, or 2 for a usage error.
int launch(int argc, char** argv, const Program& program);

} // namespace kestovar::frontends
