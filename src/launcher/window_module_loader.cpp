// The desktop window, loaded from its module only when it is chosen (see frontends/window_module.h).
#include "frontends/registry/window_module.h"
#include "host/message_line.h"
#include "host/message_text.h"
#include "host/program_paths.h"
#include "launcher/module_check.h"

#include <dlfcn.h>

namespace kestovar::frontends {

namespace {

// Found as the data folder is: the build tree's for a program run from the build tree, else the copy
// installed beside the program (so an installed tree can be moved), else the configured install location.
// Where neither is there, the place beside the program, where this install would have put it.
std::filesystem::path windowModulePath() {
    if (host::runFromBuildTree()) {
        return KESTOVAR_BUILD_WINDOW_MODULE;
    }
    std::error_code error;
    std::filesystem::path installed = KESTOVAR_INSTALL_WINDOW_MODULE;
    if (const auto exeDir = host::executableDir(); !exeDir.empty()) {
        auto beside = (exeDir / KESTOVAR_WINDOW_MODULE_FROM_BIN).lexically_normal();
        if (std::filesystem::is_regular_file(beside, error) ||
            !std::filesystem::is_regular_file(installed, error)) {
            return beside;
        }
    }
    return installed;
}

} // namespace

bool windowModuleInstalled() {
    std::error_code error;
    return std::filesystem::is_regular_file(windowModulePath(), error);
}

std::unique_ptr<machine::FrontEnd> loadWindowFrontEnd(const WindowOptions& options,
                                                      const meaning::ScreenMeaning& meaning) {
    const std::filesystem::path path = windowModulePath();
    if (std::error_code error; !std::filesystem::exists(path, error)) {
        host::writeMessageLine("kestovar", "the window is not installed: there is no " +
                                               host::printable(path.string(), 200) +
                                               " (Debian's package kestovar-window holds it)");
        return nullptr;
    }
    if (const std::string problem = moduleProblem(path); !problem.empty()) {
        host::writeMessageLine("kestovar", "cannot load the window: " + problem);
        return nullptr;
    }
    // The module stays loaded to the end of the process: the front end's code and SDL's are in it.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        host::writeMessageLine("kestovar", std::string("cannot load the window: ") + ::dlerror());
        return nullptr;
    }
    void* symbol = ::dlsym(module, windowModuleFactoryName);
    if (!symbol) {
        host::writeMessageLine("kestovar", host::printable(path.string(), 200) + " is not the window module");
        return nullptr;
    }
    const auto factory = reinterpret_cast<WindowModuleFactory>(symbol);
    return std::unique_ptr<machine::FrontEnd>(
        factory(windowModuleInterface, sizeof(WindowOptions), &options, &meaning));
}

} // namespace kestovar::frontends
