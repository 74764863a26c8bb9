// The browser entry. The page has the six data files in hand before this runs (fetched beside it, or
// carried inside the single-file page) and gives them to the program in memory, each first checked as the
// data tools check it: a server's error page or a file of the wrong kind is refused with its reason on the
// page, and the program goes on without it, as without a missing file.
#include "app/command_keys.h"
#include "app/run_program.h"
#include "facts/fact_file.h"
#include "facts/record_layout.h"
#include "frontends/web/web_front_end.h"
#include "machine/picture_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kestovar;

// The files the program can use; each of the others is refused on the page with its reason.
std::vector<machine::MemoryFile> checkedDataFiles(std::vector<machine::MemoryFile> files) {
    std::vector<machine::MemoryFile> usable;
    for (machine::MemoryFile& file : files) {
        const std::string problem = file.name == facts::factFileName
                                        ? facts::factFileProblem(file.bytes.size())
                                        : machine::wholeScreenPictureProblem(file.bytes);
        if (problem.empty()) {
            usable.push_back(std::move(file));
        } else {
            frontends::web::refuseDataFile(file.name, problem);
        }
    }
    return usable;
}

std::vector<machine::KeyPress> commandKeys() {
    std::vector<machine::KeyPress> keys;
    keys.reserve(app::commandKeyTable.size());
    for (const app::CommandKeyRow& row : app::commandKeyTable) {
        keys.push_back(row.key);
    }
    return keys;
}

} // namespace

// Only memory running out throws past the program's own catch of its failures; it ends the run as an abort,
// which the page shows as "The program stopped".
int main() { // NOLINT(bugprone-exception-escape)
    const std::vector<machine::KeyPress> programKeys = commandKeys();
    meaning::ScreenMeaning meaning;
    frontends::web::WebFrontEnd frontEnd(programKeys, meaning);
    machine::MachineOptions options;
    options.memoryFiles = checkedDataFiles(frontends::web::takePageDataFiles());
    options.reportError = [](const machine::Failure& failure) {
        std::string report = std::string("kestovar: ") + failure.what();
        if (!failure.detail().empty()) {
            report += ": " + failure.detail();
        }
        frontends::web::reportToConsole(report);
    };
    return app::runProgram(frontEnd, meaning, std::move(options));
}
