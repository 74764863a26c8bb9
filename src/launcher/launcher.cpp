#include "launcher/launcher.h"

#include "frontends/common/frame.h"
#include "frontends/registry/front_ends.h"
#include "host/host_file.h"
#include "host/message_line.h"
#include "host/message_text.h"
#include "host/output_file.h"
#include "host/png.h"
#include "host/program_paths.h"
#include "launcher/command_line.h"
#include "script/scripted_input.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestovar::frontends {

namespace {

constexpr int usageErrorStatus = machine::usageErrorExitStatus;
constexpr int failureExitStatus = machine::Services::failureExitStatus;

// --help fits 80 columns, or a narrower terminal's width.
std::size_t helpWidth() {
    constexpr std::size_t widest = 80;
    constexpr std::size_t narrowest = 40;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return std::clamp<std::size_t>(size.ws_col, narrowest, widest);
    }
    return widest;
}

void complain(const std::string& message) {
    host::writeMessageLine("kestovar", message);
}

// A key file of a million bytes holds far more keys than anyone types.
constexpr std::size_t maxKeyFileBytes = std::size_t{1024} * 1024;

// The keys typed ahead: the key file's, then those of --keys. Each is parsed on its own, so that an error's
// line and column are those of the text it names.
std::optional<script::KeyScript> scriptOf(const LaunchChoices& choices) {
    script::KeyScript steps;
    if (!choices.state.empty()) {
        // A start at a state is the request a link makes, before any key.
        steps.addGoTo(script::GoToToken{choices.state, choices.page, "--state"});
    }
    const auto add = [&steps](std::string_view text, const std::string& source) {
        script::KeyScriptParse parse = script::parseKeyScript(text, std::move(steps));
        if (!parse.error.empty()) {
            complain(source + ": " +
                     script::keyScriptError(parse.badToken, host::quotedPrintable(parse.badToken), parse.line,
                                            parse.column));
            return false;
        }
        steps = std::move(parse.script);
        return true;
    };
    if (!choices.keysFile.empty()) {
        std::string text;
        const host::HostFileRead read =
            host::readHostFile(choices.keysFile, maxKeyFileBytes, text, host::OverBound::refuse);
        if (read.error != host::HostFileError::none) {
            complain("cannot read the key file " + host::printable(choices.keysFile.string()) + ": " +
                     host::describeHostFileError(read, maxKeyFileBytes));
            return std::nullopt;
        }
        if (!add(text, host::printable(choices.keysFile.string()))) {
            return std::nullopt;
        }
    }
    if (!add(choices.keys, "--keys")) {
        return std::nullopt;
    }
    return steps;
}

// A file of the run, by what names it: what it writes (the trace, the screenshots) and what it reads that a
// write could replace (the key file, the fact file, the settings file).
struct RunFile {
    std::string namedBy;
    std::filesystem::path path;
    bool written = false;
};

// Whether two paths are one file: the same once made canonical (a file to be written need not be there
// yet), or one file where both are there (a hard link, a second mount).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    // weakly_canonical keeps a relative path relative when its first part is not there yet, and "." and ".."
    // in the part that is not there.
    const auto canonical = [&error](const std::filesystem::path& path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error)
            .lexically_normal();
    };
    const std::filesystem::path canonicalA = canonical(a);
    if (error) {
        return false;
    }
    const std::filesystem::path canonicalB = canonical(b);
    return !error && canonicalA == canonicalB;
}

std::vector<RunFile> runFiles(const LaunchChoices& choices, const script::KeyScript& script) {
    std::vector<RunFile> files;
    const auto add = [&files](std::string namedBy, const std::filesystem::path& path, bool written) {
        if (!path.empty()) {
            files.push_back({std::move(namedBy), path, written});
        }
    };
    add("--trace", choices.trace, true);
    add("--screenshot", choices.screenshot, true);
    for (const std::string& shotPath : script.shotPaths) {
        add("shot:" + host::printable(shotPath), shotPath, true);
    }
    add("--keys-file", choices.keysFile, false);
    add("--facts", choices.facts, false);
    add("the settings file", choices.settingsFile, false);
    return files;
}

// Two outputs of one run would silently replace one another, and an output named like an input would write
// over it: the first such pair, said, else nothing.
std::string sameFileProblem(const std::vector<RunFile>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            const RunFile& first = files[i];
            const RunFile& second = files[j];
            if (!first.written || !sameFile(first.path, second.path)) {
                continue;
            }
            const std::string file = host::quotedPrintable(second.path.string(), 200);
            if (!second.written) {
                return first.namedBy + " would write over " + file + ", which " + second.namedBy + " reads";
            }
            return first.namedBy + " and " + second.namedBy + " name one file, " + file +
                   ": one would replace the other";
        }
    }
    return {};
}

// The trace is written as the run goes, into a file that takes its name only when the run is over and
// every line has been written.
class TraceFile {
  public:
    explicit TraceFile(const std::filesystem::path& path) : file_(path) {}
    bool open() { return file_.open(); }
    void line(std::string_view text) {
        file_.write(text);
        file_.write("\n");
    }
    bool commit() { return file_.commit(); }
    const std::string& error() const { return file_.error(); }

  private:
    host::OutputFile file_;
};

// The one named, else the first of the table that suits this machine; with verbose, each one tried says
// what it found.
const FrontEndRow* chosenFrontEnd(const std::string& name, bool verbose, std::string& error) {
    if (!name.empty()) {
        return frontEndNamed(name);
    }
    std::string reasons;
    for (const FrontEndRow& row : frontEndTable()) {
        if (!row.built || !row.suitsHere) {
            continue;
        }
        std::string found;
        const bool suits = row.suitsHere(found);
        if (verbose) {
            complain("the " + std::string(row.name) + (suits ? " is chosen: " : " is not chosen: ") + found);
        }
        if (suits) {
            return &row;
        }
        reasons +=
            (reasons.empty() ? "" : " and ") + (found.empty() ? std::string(row.unsuitedBecause) : found);
    }
    error = (reasons.empty() ? "no front end starts by itself" : reasons) + ": choose one with --frontend " +
            frontEndNames("|", true);
    return nullptr;
}

std::unique_ptr<machine::FrontEnd> startFrontEnd(const FrontEndRow& row, const FrontEndSetup& setup,
                                                 const FrontEndContext& context, std::string& error) {
    std::unique_ptr<machine::FrontEnd> frontEnd = setup.make(context);
    if (!frontEnd) {
        error = "the " + std::string(row.name) +
                (row.built ? " front end could not start" : " front end is not part of this build");
    }
    return frontEnd;
}

bool saveScreenshot(const std::filesystem::path& path, const machine::Display& display) {
    const std::string error = host::writeRgbPng(path, renderFrame(display));
    if (!error.empty()) {
        complain("screenshot: " + error);
        return false;
    }
    return true;
}

// The status to leave with at once after --help, --version or a usage error: 0 only when the text
// reached standard output.
int leaveAtOnce(const CommandLine& line) {
    if (!line.error.empty()) {
        complain(line.error);
    }
    if (!host::writeStandardOutput("kestovar", line.output)) {
        return failureExitStatus;
    }
    return *line.exitStatus;
}

// What the machine is given of the choices, less the scripted input and the trace: the data folder and the
// fact file, and how failures reach the user.
machine::MachineOptions machineOptionsOf(const LaunchChoices& choices, const Program& program) {
    machine::MachineOptions options;
    options.dataDir = choices.dataDir.empty() ? host::bundledDataDir() : choices.dataDir;
    if (!choices.facts.empty()) {
        options.filesElsewhere.emplace(program.factFileName, choices.facts);
    }
    // One line: the message and what it concerns ("File not found: DATA/kestovar.003"); the report's
    // module and address mean something only on the emulated screen.
    options.reportError = [](const machine::Failure& failure) {
        std::string line = failure.what();
        if (!failure.detail().empty()) {
            line += ": " + host::printable(failure.detail(), 200);
        }
        host::writeMessageLine("kestovar", line);
    };
    return options;
}

// How the scripted input reaches the user: its screenshots written as PNG, its steps passed over traced,
// a place the command line named and the program does not offer said.
script::ScriptedInput::Outlets scriptOutlets(std::function<void(std::string_view)> trace) {
    script::ScriptedInput::Outlets outlets;
    outlets.saveShot = [](const std::string& path, const machine::Display& display) {
        return saveScreenshot(path, display);
    };
    outlets.trace = std::move(trace);
    outlets.reportUsage = [](std::string_view line) { complain(std::string(line)); };
    return outlets;
}

} // namespace

int launch(int argc, char** argv, const Program& program) {
    const UserEnvironment environment = currentUserEnvironment();
    CommandLine line = parseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                                        environment, helpWidth());
    if (line.exitStatus) {
        return leaveAtOnce(line);
    }
    LaunchChoices& choices = line.choices;
    if (choices.verbose && !choices.settingsFile.empty()) {
        complain("settings read from " + host::printable(choices.settingsFile.string(), 200));
    }
    auto script = scriptOf(choices);
    if (!script) {
        return usageErrorStatus;
    }
    if (const std::string problem = sameFileProblem(runFiles(choices, *script)); !problem.empty()) {
        complain(problem);
        return usageErrorStatus;
    }
    std::optional<TraceFile> traceFile;
    if (!choices.trace.empty()) {
        traceFile.emplace(choices.trace);
        if (!traceFile->open()) {
            complain(traceFile->error());
            return failureExitStatus;
        }
    }
    // Ctrl+F5 in the window saves in the user's pictures unless the user names a folder: an installed
    // program's data folder is not theirs to write in.
    // What the program says of its screens: it fills it, the front end reads it.
    meaning::ScreenMeaning meaning;
    FrontEndContext context;
    context.meaning = &meaning;
    context.verbose = choices.verbose;
    context.ownSpeech = choices.speak     ? OwnSpeech::always
                        : choices.noSpeak ? OwnSpeech::never
                                          : OwnSpeech::automatic;
    context.picturesFolder = screenshotFolder(environment);
    // A headless run traces what a screen reader would be told of each screen.
    if (traceFile) {
        context.say = [&traceFile](std::string_view sentence) {
            traceFile->line("say " + std::string(sentence));
        };
    }
    std::string error;
    const FrontEndRow* row = chosenFrontEnd(choices.frontEnd, choices.verbose, error);
    if (!row) {
        complain(error);
        return usageErrorStatus;
    }
    const auto index = static_cast<std::size_t>(row - frontEndTable().data());
    std::unique_ptr<machine::FrontEnd> frontEnd =
        startFrontEnd(*row, *choices.frontEnds[index], context, error);
    if (!frontEnd) {
        complain(error);
        // A front end that this build has but that cannot start here (a display it cannot draw on) is a
        // failure of the run, not of the command line.
        return row->built ? failureExitStatus : usageErrorStatus;
    }

    std::function<void(std::string_view)> trace;
    if (traceFile) {
        trace = [&traceFile](std::string_view text) { traceFile->line(text); };
    }
    script::ScriptedInput typedAhead(std::move(*script), meaning, scriptOutlets(trace),
                                     choices.screenshot.string());
    meaning.whenPlacesOffered(
        [&typedAhead](std::span<const meaning::Place> places) { typedAhead.checkNamedPlaces(places); });

    machine::MachineOptions options = machineOptionsOf(choices, program);
    options.typedAhead = &typedAhead;
    options.trace = trace;
    options.placeName = [&meaning](int place) { return meaning::traceNameOf(meaning.places(), place); };
    int status = program.run(*frontEnd, meaning, std::move(options));
    // A script that ends without Esc stops a `set -e` script with status 3: one line says why.
    if (status == machine::inputEndedExitStatus && !row->inputEndedMeans.empty()) {
        complain(std::string(row->inputEndedMeans) + " (exit status " + std::to_string(status) + ")");
    }
    if (traceFile && !traceFile->commit()) {
        complain(traceFile->error());
        status = failureExitStatus;
    }
    return status;
}

} // namespace kestovar::frontends
