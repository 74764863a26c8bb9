#pragma once

#include "frontends/window/window_options.h"

#include <cstddef>
#include <memory>

// The desktop window lives in a module of its own (kestovar-window.so), which the program loads only when
// the window is chosen, so that a headless or terminal run never maps SDL or the X libraries. The module
// offers one C function, found by name; both sides are built from this header.
namespace kestovar::frontends {

// Raised whenever what crosses between the program and the module changes shape.
inline constexpr int windowModuleInterface = 2;

inline constexpr const char* windowModuleFactoryName = "kestovar_window_front_end";

// Makes and opens the window, which reads `meaning` beside each display. Returns null when the window
// cannot be opened (after saying why on standard error), or when the module was built for another
// interface or another WindowOptions. The caller owns the front end and deletes it through
// machine::FrontEnd's virtual destructor.
using WindowModuleFactory = machine::FrontEnd* (*)(int interface, std::size_t optionsSize,
                                                   const WindowOptions* options,
                                                   const meaning::ScreenMeaning* meaning);

// The program's side (launcher/window_module_loader.cpp): loads the module and calls its factory; null,
// after saying why, when either fails.
std::unique_ptr<machine::FrontEnd> loadWindowFrontEnd(const WindowOptions& options,
                                                      const meaning::ScreenMeaning& meaning);

// Whether the module is where the program loads it from: an install may leave it out (Debian's kestovar
// without the package kestovar-window that it recommends), and then the window is no default.
bool windowModuleInstalled();

} // namespace kestovar::frontends
