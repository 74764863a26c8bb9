// The window module's one entry, as window_module.h describes it.
#include "frontends/registry/window_module.h"
#include "host/message_line.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) kestovar::machine::FrontEnd*
kestovar_window_front_end(int interface, std::size_t optionsSize,
                          const kestovar::frontends::WindowOptions* options,
                          const kestovar::meaning::ScreenMeaning* meaning) {
    using namespace kestovar::frontends;
    // A module left from another build would read the options wrongly: it refuses them instead.
    if (interface != windowModuleInterface || optionsSize != sizeof(WindowOptions) || !options || !meaning) {
        kestovar::host::writeMessageLine("kestovar",
                                         "the window module belongs to another build of the program");
        return nullptr;
    }
    // Nothing may unwind through a C function.
    try {
        return makeWindowFrontEnd(*options, *meaning).release();
    } catch (const std::exception& error) {
        kestovar::host::writeMessageLine("kestovar", std::string("cannot open a window: ") + error.what());
        return nullptr;
    }
}

// Keeps the factory's type and the function in step.
[[maybe_unused]] static constexpr kestovar::frontends::WindowModuleFactory checkedFactory =
    &kestovar_window_front_end;
