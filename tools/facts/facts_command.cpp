#include "facts_command.h"

#include "fact_find.h"
#include "fact_sources.h"
#include "kestovar/version.h"
#include "sheet_text.h"

#include "host/message_line.h"
#include "host/message_text.h"
#include "host/program_paths.h"

namespace kestovar::facts_tool {

namespace {

constexpr const char* program = "kestovar-facts";

// How to run the program on what pack made, where --help and the manual page end.
constexpr const char* howToRun =
    "To run the program on a fact file you packed: kestovar --facts OUT, with the bundled pictures or "
    "those of --data-dir DIR.";

std::string shown(const std::filesystem::path& path) {
    return host::printable(path.string(), 200);
}

// Each command's result: what it wrote, in one line, or the sheet it shows.
std::string packed(const FactsCommand& command) {
    const std::size_t records = pack(command.input, command.output);
    return "wrote " + shown(command.output) + ": " + std::to_string(records) + " records of " +
           std::to_string(facts::recordLength) + " bytes, one for each state, from the sources in " +
           shown(command.input) + "\n";
}

std::string unpacked(const FactsCommand& command) {
    const std::size_t sources = unpack(command.input, command.output, command.force);
    return "wrote " + std::to_string(sources) + " sources into " + shown(command.output) +
           ", one <postal code>.toml for each state, from the records of " + shown(command.input) + "\n";
}

std::string sheet(const std::filesystem::path& file, const std::string& stateName) {
    const auto state = findState(stateName);
    if (!state) {
        throw Refusal(
            {host::quotedPrintable(stateName) + " is neither the name nor the postal code of a state"});
    }
    const int number = *recordOfState(state->name);
    return sheetText(recordOfFactFile(readFactFile(file), number), *state, number);
}

// The fact file that find and export read when none is named: the one the program runs on by itself.
std::filesystem::path factFileOf(const FactsCommand& command) {
    return command.input.empty() ? host::bundledDataDir() / std::string(facts::factFileName) : command.input;
}

// What the command prints and the status it ends with.
struct Answer {
    std::string output;
    int status = 0;
};

Answer found(const FactsCommand& command) {
    const std::string file = readFactFile(factFileOf(command));
    const meaning::FactIndex index(factSheets(file));
    const std::vector<std::uint32_t> facts = index.find(command.query);
    return {command.json ? foundFactsJson(index, facts) : foundFactLines(index, facts),
            facts.empty() ? 1 : 0};
}

Answer answer(const FactsCommand& command) {
    switch (command.kind) {
    case FactsCommand::Kind::pack:
        return {packed(command)};
    case FactsCommand::Kind::unpack:
        return {unpacked(command)};
    case FactsCommand::Kind::show:
        return {sheet(command.input, command.state)};
    case FactsCommand::Kind::find:
        return found(command);
    case FactsCommand::Kind::exportTable:
        return {factTable(readFactFile(factFileOf(command)), command.format)};
    }
    return {};
}

// A refused fact file ends find as grep ends on a file it cannot read.
constexpr int findTroubleStatus = 2;

} // namespace

FactsCommandLine parseFactsCommandLine(const std::vector<std::string>& arguments) {
    CLI::App app{
        "Packs the fact sources of the 50 states into kestovar.dat, unpacks a fact file into sources, "
        "shows a state's info sheet, finds facts and exports them as a table."};
    tools::setUpToolCommandLine(app, program, kestovar::version, howToRun);

    FactsCommand command;
    auto* packCommand =
        app.add_subcommand("pack", "Build the fact file OUT from the <postal code>.toml files in DIR");
    packCommand->add_option("DIR", command.input, "Folder of the 50 sources")->required();
    packCommand->add_option("OUT", command.output, "Fact file to write")->required();
    packCommand->footer(howToRun);

    auto* unpackCommand =
        app.add_subcommand("unpack", "Write the sources that pack back into FILE, byte for byte, into DIR");
    unpackCommand->add_option("FILE", command.input, "Fact file to read")->required();
    unpackCommand->add_option("DIR", command.output, "Folder for the 50 sources")->required();
    unpackCommand->add_flag("--force", command.force, "Replace sources already in DIR");

    auto* showCommand = app.add_subcommand("show", "Print the nine pages of a state's info sheet");
    showCommand->add_option("FILE", command.input, "Fact file to read")->required();
    showCommand->add_option("STATE", command.state, "Postal code or name, e.g. TX or Texas")->required();

    auto* findCommand = app.add_subcommand(
        "find", "Print each fact whose label and value hold every word of QUERY: state, page, label, value");
    findCommand->add_option("QUERY", command.query, "Words, each found as the start of a word, e.g. 1889")
        ->required();
    findCommand->add_option("FILE", command.input, "Fact file to read (default: the bundled one)");
    findCommand->add_flag("--json", command.json, "Print the facts as a JSON array");
    findCommand->footer("Exit status: 0 when a fact was found, 1 when none was, 2 for a usage error or a "
                        "fact file that cannot be read.");

    std::string format;
    auto* exportCommand = app.add_subcommand(
        "export", "Print the facts as a table: a row for each state, a column for each field");
    exportCommand->add_option("--format", format, "csv (RFC 4180) or json")
        ->required()
        ->check(CLI::IsMember({"csv", "json"}).description(""))
        ->type_name("csv|json");
    exportCommand->add_option("FILE", command.input, "Fact file to read (default: the bundled one)");

    if (auto exit = tools::parseToolCommandLine(app, program, arguments)) {
        return {std::nullopt, std::move(exit)};
    }
    command.kind = *packCommand     ? FactsCommand::Kind::pack
                   : *unpackCommand ? FactsCommand::Kind::unpack
                   : *findCommand   ? FactsCommand::Kind::find
                   : *exportCommand ? FactsCommand::Kind::exportTable
                                    : FactsCommand::Kind::show;
    command.format = format == "json" ? TableFormat::json : TableFormat::csv;
    return {command, std::nullopt};
}

int runFactsCommand(const FactsCommand& command) {
    const bool finding = command.kind == FactsCommand::Kind::find;
    std::vector<std::string> problems;
    try {
        const Answer done = answer(command);
        if (!host::writeStandardOutput(program, done.output)) {
            return finding ? findTroubleStatus : 1;
        }
        return done.status;
    } catch (const Refusal& refusal) {
        problems = refusal.problems();
    } catch (const std::exception& error) {
        problems = {error.what()};
    }
    for (const std::string& problem : problems) {
        host::writeMessageLine(program, problem);
    }
    if (command.kind == FactsCommand::Kind::pack || command.kind == FactsCommand::Kind::unpack) {
        host::writeMessageLine(program, "nothing written");
    }
    return finding ? findTroubleStatus : 1;
}

} // namespace kestovar::facts_tool
