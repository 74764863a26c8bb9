#include "launcher/command_line.h"

#include "host/message_text.h"
#include "kestovar/version.h"
#include "launcher/help_text.h"
#include "launcher/settings_file.h"
#include "machine/go_to_place.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <set>
#include <span>

namespace kestovar::frontends {

namespace {

std::string joined(const std::vector<std::string>& names, const std::string& separator) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : separator) + name;
    }
    return list;
}

// "a, b or c"
std::string spokenList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return list;
}

// Outside text in a message, quoted and made safe to print.
std::string inQuotes(const std::string& value) {
    return host::quotedPrintable(value);
}

// The checks of the options' values, each failing with words a user reads as a sentence after the
// option's name ("--scale: "20" is not a whole number from 1 to 16").
CLI::Validator oneOf(const std::vector<std::string>& names) {
    return {[names](std::string& value) -> std::string {
                if (std::find(names.begin(), names.end(), value) != names.end()) {
                    return {};
                }
                return inQuotes(value) + " is not " + spokenList(names);
            },
            ""};
}

CLI::Validator wholeNumberFrom(int low, int high) {
    return {[low, high](std::string& value) {
                int number = 0;
                return host::wholeNumberProblem({}, value, low, high, number);
            },
            ""};
}

// A folder, or a file that is there and no folder (whether it can be read is for its reader to say).
CLI::Validator existing(bool folder) {
    return {[folder](std::string& value) -> std::string {
                std::error_code error;
                const bool isFolder = std::filesystem::is_directory(value, error);
                const bool found = folder ? isFolder : std::filesystem::exists(value, error) && !isFolder;
                return found ? std::string{}
                             : inQuotes(value) + (folder ? " is not a folder" : " is not a file");
            },
            ""};
}

// Options that belong to the command line alone.
bool settable(const CLI::Option& option) {
    const std::string name = option.get_name();
    return name != "--help" && name != "--version" && name != "--config" && name != "--no-config";
}

bool isFlag(const CLI::Option& option) {
    return option.get_expected_max() == 0;
}

// CLI11's own words for a wrong command line, in plain ones where they read like a parser's.
std::string plainUsageError(const CLI::App& cli, const CLI::ParseError& error) {
    std::string what = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        for (const CLI::Option* option : cli.get_options()) {
            if (!isFlag(*option) && option->count() > 1) {
                return option->get_name() + (option->count() == 2
                                                 ? " given twice"
                                                 : " given " + std::to_string(option->count()) + " times");
            }
        }
        for (const CLI::Option* option : cli.get_options()) {
            if (option->count() == 0 && what.rfind(option->get_name() + ":", 0) == 0) {
                return option->get_name() + " needs a value";
            }
        }
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const std::vector<std::string> extras = cli.remaining();
        if (!extras.empty()) {
            const std::string& first = extras.front();
            return first.rfind('-', 0) == 0
                       ? "unknown option " + first + " (kestovar --help lists them)"
                       : "unexpected " + inQuotes(first) + ": the program takes only options";
        }
    }
    return what;
}

// The names a settings file may give, for the message that refuses another.
std::string settingNames(const CLI::App& cli) {
    std::string names;
    for (const CLI::Option* known : cli.get_options()) {
        if (settable(*known)) {
            names += names.empty() ? "" : ", ";
            names += known->get_name().substr(2);
        }
    }
    return names;
}

// One setting onto its option; an error, empty when it was taken.
std::string takeSetting(CLI::Option& option, const Setting& setting) {
    if (isFlag(option) != (setting.kind == Setting::Kind::yesNo)) {
        return setting.name +
               (isFlag(option) ? ": true or false is expected" : ": a value, not true or false, is expected");
    }
    option.add_result(setting.value);
    try {
        option.run_callback();
    } catch (const CLI::Error& error) {
        std::string message = error.what();
        const std::string prefix = option.get_name() + ": ";
        if (message.rfind(prefix, 0) == 0) {
            message = message.substr(prefix.size());
        }
        return setting.name + ": " + message;
    }
    return {};
}

// The settings file's entries onto the same options as the command line's, where it gave none. Returns
// an error, empty when every setting was taken.
std::string applySettings(CLI::App& cli, const SettingsFile& file, const std::string& fileName) {
    for (const Setting& setting : file.settings) {
        const std::string where = fileName + ":" + std::to_string(setting.line) + ": ";
        CLI::Option* option = cli.get_option_no_throw("--" + setting.name);
        if (!option || !settable(*option) || setting.name.rfind('-', 0) == 0) {
            return where + inQuotes(setting.name) + " is not a setting; the settings are " +
                   settingNames(cli);
        }
        const std::set<CLI::Option*> excluded = option->get_excludes();
        if (option->count() > 0 || std::any_of(excluded.begin(), excluded.end(),
                                               [](const CLI::Option* other) { return other->count() > 0; })) {
            continue; // the command line (or a setting before it) wins
        }
        if (std::string error = takeSetting(*option, setting); !error.empty()) {
            return where + error;
        }
    }
    return {};
}

// The registry on CLI11: each option becomes one of CLI11's, and one line of --help.
class CliOptions final : public OptionRegistry {
  public:
    explicit CliOptions(CLI::App& cli) : cli_(cli) {}

    // The --help section that the next options go into.
    void section(std::string title) { sections_.push_back({std::move(title), {}}); }
    // A line of --help for an option that CLI11 holds already (--help, --config, ...).
    void describe(std::string what, std::string does) {
        sections_.back().rows.push_back({std::move(what), std::move(does)});
    }
    // The sections that hold an option.
    std::vector<HelpSection> sections() const {
        std::vector<HelpSection> shown;
        std::copy_if(sections_.begin(), sections_.end(), std::back_inserter(shown),
                     [](const HelpSection& section) { return !section.rows.empty(); });
        return shown;
    }

    // A word of a list known only when the program runs (the front ends' names), kept as the word.
    void oneWordOf(std::string_view name, std::string& target, const std::vector<std::string>& words,
                   const std::string& help) {
        cli_.add_option(option(name), target, help)->check(oneOf(words));
        describe(option(name) + " " + joined(words, "|"), help);
    }

    void flag(std::string_view name, bool& target, std::string_view help) override {
        cli_.add_flag(option(name), target, std::string(help));
        describe(option(name), std::string(help));
    }
    // Whether the option of that name (without its dashes) takes a whole number.
    bool takesNumber(const std::string& name) const { return numbers_.contains(name); }

    void number(std::string_view name, int& target, int low, int high, std::string_view valueName,
                std::string_view help) override {
        numbers_.emplace(name);
        cli_.add_option(option(name), target, std::string(help))
            ->type_name(std::string(valueName))
            ->check(wholeNumberFrom(low, high));
        describe(option(name) + " " + std::string(valueName), std::string(help));
    }
    void text(std::string_view name, std::string& target, std::string_view valueName,
              std::string_view help) override {
        cli_.add_option(option(name), target, std::string(help))->type_name(std::string(valueName));
        describe(option(name) + " " + std::string(valueName), std::string(help));
    }
    void path(std::string_view name, std::filesystem::path& target, PathCheck check,
              std::string_view valueName, std::string_view help) override {
        CLI::Option* added =
            cli_.add_option(option(name), target, std::string(help))->type_name(std::string(valueName));
        if (check != PathCheck::none) {
            added->check(existing(check == PathCheck::existingFolder));
        }
        describe(option(name) + " " + std::string(valueName), std::string(help));
    }

  protected:
    void wordChoice(std::string_view name, std::vector<std::string_view> words,
                    std::optional<std::string_view> defaultWord, std::function<void(std::size_t)> choose,
                    std::string_view help) override {
        const std::vector<std::string> names(words.begin(), words.end());
        cli_.add_option_function<std::string>(
                option(name),
                [names, choose](const std::string& value) {
                    choose(static_cast<std::size_t>(std::find(names.begin(), names.end(), value) -
                                                    names.begin()));
                },
                std::string(help))
            ->check(oneOf(names));
        std::string described(help);
        if (defaultWord) {
            described += " (default: " + std::string(*defaultWord) + ")";
        }
        describe(option(name) + " " + joined(names, "|"), described);
    }

  private:
    static std::string option(std::string_view name) { return "--" + std::string(name); }

    CLI::App& cli_;
    std::vector<HelpSection> sections_;
    std::set<std::string, std::less<>> numbers_;
};

// A value the settings file wrote without the quotes TOML needs, said as its setting needs it written: a
// flag's as true or false, a text's in quotes (the file's error shows it so); a number's, which quotes do
// not mend, and an unknown name's as they would be refused in quotes.
std::string bareValueProblem(CLI::App& cli, const CliOptions& options, const SettingsFile& file,
                             const std::string& fileName) {
    const Setting& bare = *file.bareValue;
    const CLI::Option* option = cli.get_option_no_throw("--" + bare.name);
    if (option && settable(*option)) {
        if (isFlag(*option)) {
            return fileName + ":" + std::to_string(bare.line) + ": " + bare.name + ": " +
                   inQuotes(bare.value) + " is not true or false: write " + bare.name + " = true or " +
                   bare.name + " = false";
        }
        if (!options.takesNumber(bare.name)) {
            return file.error;
        }
    }
    SettingsFile asText;
    asText.settings.push_back(bare);
    std::string error = applySettings(cli, asText, fileName);
    return error.empty() ? file.error : error;
}

// "the window where a display answers, else the terminal where standard output is one"
std::string defaultFrontEnd() {
    std::string text;
    for (const FrontEndRow& row : frontEndTable()) {
        if (row.built && row.suitsHere) {
            text += (text.empty() ? "the " : ", else the ") + std::string(row.name) + " where " +
                    std::string(row.suitsWhen);
        }
    }
    return text;
}

// The front ends and what each is for, as a section of --help.
void describeFrontEnds(CliOptions& options) {
    options.section("Front ends (--frontend NAME):");
    for (const FrontEndRow& row : frontEndTable()) {
        options.describe(std::string(row.name),
                         std::string(row.purpose) + (row.built ? "" : " (not part of this build)"));
    }
}

void registerGeneralOptions(CliOptions& options, LaunchChoices& choices) {
    options.path("data-dir", choices.dataDir, PathCheck::existingFolder, "DIR",
                 "The folder with kestovar.dat and kestovar.000 to kestovar.004 (default: the bundled data)");
    options.path("facts", choices.facts, PathCheck::existingFile, "FILE",
                 "A fact file to read in place of the data folder's kestovar.dat, with the pictures of "
                 "--data-dir (default: the bundled ones)");
    std::vector<std::string> names;
    for (const FrontEndRow& row : frontEndTable()) {
        names.emplace_back(row.name);
    }
    const std::string byDefault = defaultFrontEnd();
    options.oneWordOf("frontend", choices.frontEnd, names,
                      "How to show it" +
                          (byDefault.empty() ? std::string() : " (default: " + byDefault + ")"));
    options.text("keys", choices.keys, "TOKENS",
                 "Keys typed ahead, e.g. \"Enter PgDn Esc char:H shot:map.png click:160,100\"");
    options.path("keys-file", choices.keysFile, PathCheck::existingFile, "FILE",
                 "A file of key tokens, typed ahead before those of --keys");
    options.text("state", choices.state, "STATE",
                 "Start at this state on the map, by postal code or name (TX, Texas, \"New York\"), without "
                 "waiting on the title");
    options.number("page", choices.page, 1, machine::largestPageAsked, "1-9",
                   "With --state, open its sheet at this page");
    options.path("screenshot", choices.screenshot, PathCheck::none, "PATH",
                 "Save the last screen as a PNG file when the run ends");
    options.path("trace", choices.trace, PathCheck::none, "PATH",
                 "Write a line for each key, click, bell, picture load and mode change");
    options.flag("verbose", choices.verbose,
                 "Say what the program chose and why (window size, sound, how the terminal draws)");
    options.flag("speak", choices.speak,
                 "Speak each screen's words through speech-dispatcher (the window and the terminal)");
    options.flag("no-speak", choices.noSpeak,
                 "Never speak by itself, not even where a screen reader runs that cannot read the window");
}

std::string helpText(const CliOptions& options, std::size_t width) {
    std::vector<HelpSection> sections = options.sections();
    for (HelpSection& usage : usageSections()) {
        sections.push_back(std::move(usage));
    }
    std::string text;
    for (const std::string& line :
         wrapped("KESTOVAR " + std::string(version) + ", an interactive reference map of the United States",
                 width)) {
        text += line + "\n";
    }
    return text + "\nUsage: kestovar [OPTION]...\n" + formattedHelp(sections, width);
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const UserEnvironment& environment,
                             std::size_t helpWidth) {
    CLI::App cli{"KESTOVAR - an interactive reference map of the United States", "kestovar"};
    CliOptions options(cli);
    CommandLine line;
    LaunchChoices& choices = line.choices;
    choices.frontEnds = newFrontEndSetups();

    options.section("Options:");
    options.describe("--help, -h", "Show this help and leave");
    cli.set_version_flag("--version", "kestovar " + std::string(version), "Show the version and leave");
    options.describe("--version", "Show the version and leave");
    registerGeneralOptions(options, choices);
    cli.get_option("--page")->needs(cli.get_option("--state"));
    cli.get_option("--speak")->excludes(cli.get_option("--no-speak"));
    std::filesystem::path config;
    bool noConfig = false;
    CLI::Option* configOption = cli.add_option("--config", config)->type_name("FILE")->check(existing(false));
    options.describe("--config FILE",
                     "Read the settings from FILE instead of ~/.config/kestovar/kestovar.toml");
    cli.add_flag("--no-config", noConfig)->excludes(configOption);
    options.describe("--no-config", "Read no settings file");
    describeFrontEnds(options);
    const std::span<const FrontEndRow> table = frontEndTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        options.section("With --frontend " + std::string(table[i].name) + ":");
        choices.frontEnds[i]->registerOptions(options);
    }

    std::vector<const char*> argv{"kestovar"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        line.output = helpText(options, helpWidth);
        line.exitStatus = 0;
        return line;
    } catch (const CLI::CallForVersion& call) {
        line.output = std::string(call.what()) + "\n";
        line.exitStatus = 0;
        return line;
    } catch (const CLI::ParseError& error) {
        line.error = plainUsageError(cli, error);
        line.exitStatus = 2;
        return line;
    }

    if (!noConfig) {
        const bool named = !config.empty();
        const std::filesystem::path path = named ? config : settingsFilePath(environment);
        if (!path.empty()) {
            const SettingsFile file = readSettingsFile(path, named);
            const std::string fileName = host::printable(path.string(), 200);
            std::string error = file.error;
            if (file.bareValue) {
                error = bareValueProblem(cli, options, file, fileName);
            } else if (error.empty()) {
                error = applySettings(cli, file, fileName);
            }
            if (!error.empty()) {
                line.error = error;
                line.exitStatus = 2;
                return line;
            }
            std::error_code missing;
            if (named || std::filesystem::exists(path, missing)) {
                choices.settingsFile = path;
            }
        }
    }
    return line;
}

} // namespace kestovar::frontends
