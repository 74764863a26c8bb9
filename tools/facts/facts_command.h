#pragma once

#include "fact_table.h"
#include "tool_command_line.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestovar::facts_tool {

// One run of kestovar-facts as its command line names it.
struct FactsCommand {
    enum class Kind { pack, unpack, show, find, exportTable };
    Kind kind = Kind::show;
    // The sources' folder for pack, the fact file for the others (find and export: the bundled one when
    // none is named).
    std::filesystem::path input;
    std::filesystem::path output;          // the fact file for pack, the sources' folder for unpack
    bool force = false;                    // unpack: replace sources already there
    std::string state;                     // show: a postal code or a name, as given
    std::string query;                     // find: the words to find, as given
    bool json = false;                     // find: the facts found as JSON
    TableFormat format = TableFormat::csv; // export
};

// The command, or how to leave at once (help, version, a usage error with status 2).
struct FactsCommandLine {
    std::optional<FactsCommand> command;
    std::optional<tools::CommandLineExit> exit;
};

// The arguments after the program's name.
FactsCommandLine parseFactsCommandLine(const std::vector<std::string>& arguments);

// Does the command: 0 on success, 1 with every problem written to standard error. find, as grep does: 0
// when it found a fact, 1 when it found none, 2 when it could not look (a fact file refused).
int runFactsCommand(const FactsCommand& command);

} // namespace kestovar::facts_tool
