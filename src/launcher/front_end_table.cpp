// The table of the native program's front ends. A front end is its folder, its line in
// src/frontends/CMakeLists.txt (which defines KESTOVAR_HAVE_<NAME> when it is built) and its row here.
#include "frontends/headless/headless_front_end.h"
#include "frontends/registry/front_ends.h"
#include "frontends/registry/window_module.h"
#include "frontends/terminal/terminal_options.h"
#include "frontends/window/window_options.h"
#include "launcher/display_probe.h"

#include <cstdlib>
#include <unistd.h>

namespace kestovar::frontends {

namespace {

struct NoOptions {};
void registerNoOptions(OptionRegistry&, NoOptions&) {}

std::unique_ptr<machine::FrontEnd> makeHeadless(const NoOptions&, const FrontEndContext& context) {
    if (!context.say) {
        return std::make_unique<headless::HeadlessFrontEnd>();
    }
    return std::make_unique<headless::HeadlessFrontEnd>(*context.meaning, context.say);
}

bool outputIsATerminal(std::string& found) {
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    found = terminal ? "standard output is a terminal" : "standard output is not a terminal";
    return terminal;
}

#ifdef KESTOVAR_HAVE_WINDOW
// The window is the default where it can open: with its module installed, on a display whose server
// answers, not a variable left set (tmux and SSH keep a stale DISPLAY).
bool windowSuitsHere(std::string& found) {
    if (!windowModuleInstalled()) {
        found = "the window's module is not installed";
        return false;
    }
    DisplayProbe probe = probeDisplaysOfEnvironment();
    found = std::move(probe.why);
    return probe.answers;
}

std::unique_ptr<machine::FrontEnd> makeWindow(const WindowOptions& options, const FrontEndContext& context) {
    WindowOptions window = options;
    window.verbose = context.verbose;
    window.speech = context.ownSpeech;
    if (window.screenshotDir.empty()) {
        window.screenshotDir = context.picturesFolder;
    }
    return loadWindowFrontEnd(window, *context.meaning);
}
#else
bool windowSuitsHere(std::string& found) {
    found = "the window is not part of this build";
    return false;
}
constexpr FrontEndMaker<WindowOptions> makeWindow = nullptr;
#endif

#ifdef KESTOVAR_HAVE_TERMINAL
std::unique_ptr<machine::FrontEnd> makeTerminal(const TerminalOptions& options,
                                                const FrontEndContext& context) {
    TerminalOptions terminal = options;
    terminal.verbose = context.verbose;
    terminal.speaks = context.ownSpeech == OwnSpeech::always;
    return makeTerminalFrontEnd(terminal, *context.meaning);
}
#else
constexpr FrontEndMaker<TerminalOptions> makeTerminal = nullptr;
#endif

// Designated fields: name, purpose, suitsHere, suitsWhen, unsuitedBecause, inputEndedMeans; built and
// newSetup come from the options type, the registrar and the maker.
constexpr std::array table = {
    frontEndRow<NoOptions, registerNoOptions, makeHeadless>({
        .name = "headless",
        .purpose = "no display: for scripts, screenshots and traces",
        .inputEndedMeans = "the keys typed ahead (--keys, --keys-file) ran out before the program ended",
    }),
    frontEndRow<WindowOptions, registerWindowOptions, makeWindow>({
        .name = "window",
        .purpose = "a desktop window",
        .suitsHere = windowSuitsHere,
        .suitsWhen = "a display answers",
        .unsuitedBecause = "no display or window module",
    }),
    frontEndRow<TerminalOptions, registerTerminalOptions, makeTerminal>({
        .name = "terminal",
        .purpose = "the terminal it runs in",
        .suitsHere = outputIsATerminal,
        .suitsWhen = "standard output is a terminal",
        .unsuitedBecause = "standard output is not a terminal",
        .inputEndedMeans = "the terminal's input ended before the program did",
    }),
};

} // namespace

std::span<const FrontEndRow> frontEndTable() {
    return table;
}

const FrontEndRow* frontEndNamed(std::string_view name) {
    for (const FrontEndRow& row : table) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

std::string frontEndNames(std::string_view separator, bool builtOnly) {
    std::string names;
    for (const FrontEndRow& row : table) {
        if (builtOnly && !row.built) {
            continue;
        }
        names += (names.empty() ? "" : std::string(separator)) + std::string(row.name);
    }
    return names;
}

FrontEndSetups newFrontEndSetups() {
    FrontEndSetups setups;
    for (const FrontEndRow& row : table) {
        setups.push_back(row.newSetup());
    }
    return setups;
}

} // namespace kestovar::frontends
