#include "launcher/help_text.h"

#include "frontends/common/front_end_commands.h"
#include "machine/front_end.h"
#include "machine/services.h"

namespace kestovar::frontends {

namespace {

const std::string exitZero = "0";
const std::string exitFailure = std::to_string(machine::Services::failureExitStatus);
const std::string exitUsage = "2";
const std::string exitInputEnded = std::to_string(machine::inputEndedExitStatus);

std::vector<HelpRow> programKeyRows() {
    std::vector<HelpRow> rows;
    rows.reserve(programKeys.size());
    for (const ProgramKeyRow& row : programKeys) {
        rows.push_back({std::string(row.keys), std::string(row.what)});
    }
    return rows;
}

// Each command with where it works: "F1  show the keys ... (window, terminal)".
std::vector<HelpRow> frontEndCommandRows() {
    std::vector<HelpRow> rows;
    rows.reserve(frontEndCommands.size());
    for (const FrontEndCommandRow& row : frontEndCommands) {
        rows.push_back(
            {std::string(row.keys), std::string(row.what) + " (" + frontEndList(row.worksIn) + ")"});
    }
    return rows;
}

} // namespace

std::vector<HelpSection> usageSections() {
    return {
        {"Keys and the pointer:", programKeyRows()},
        {"Front-end commands, which never reach the program:", frontEndCommandRows()},
        {"Exit status:",
         {{exitZero, "the program ended, Esc on the map"},
          {exitFailure, "a failure, reported as the PC did (a data file missing, a disk full)"},
          {exitUsage, "a mistake on the command line or in the settings file"},
          {exitInputEnded, "the keys typed ahead ran out, or the terminal went, before the program ended"}}},
    };
}

} // namespace kestovar::frontends
