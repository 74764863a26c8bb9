// The command line and the settings file: which wins, and what each mistake says.
#include "frontends/terminal/terminal_options.h"
#include "frontends/window/window_options.h"
#include "launcher/command_line.h"
#include "launcher/settings_file.h"
#include "support/host_support.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kestovar::frontends {
namespace {

using testing::TempDir;

// The choices as one line, so that a case states all of them at once; the names are the option tables'.
std::string described(const LaunchChoices& choices) {
    // The options are looked up by type; a null result is answered with a text that matches no
    // case, so the test fails instead of dereferencing it.
    const auto* window = optionsOf<WindowOptions>(choices.frontEnds);
    const auto* terminal = optionsOf<TerminalOptions>(choices.frontEnds);
    if (!window || !terminal) {
        return "no window or terminal options";
    }
    // Cases compare this whole line, so the order and spacing here must agree with the defaults
    // below and with the expected texts. A value missing from its name table shows as ?, except
    // for the graphics, where it shows as detect. Speech looks at speak before noSpeak, so if both
    // were set the line would say on.
    return "frontend=" + choices.frontEnd + " scale=" + std::to_string(window->scale) +
           " scaling=" + std::string(nameOf(scalingNames, window->scaling).value_or("?")) +
           " look=" + std::string(nameOf(lookNames, window->look).value_or("?")) +
           " renderer=" + std::string(nameOf(rendererNames, window->renderer).value_or("?")) +
           " mute=" + (window->mute ? "yes" : "no") + " fullscreen=" + (window->fullscreen ? "yes" : "no") +
           " graphics=" + std::string(nameOf(terminalGraphicsNames, terminal->graphics).value_or("detect")) +
           " shots=" + window->screenshotDir.string() + " data=" + choices.dataDir.string() +
           " facts=" + choices.facts.string() + " keys=" + choices.keys +
           " verbose=" + (choices.verbose ? "yes" : "no") + " speech=" +
           (choices.speak     ? "on"
            : choices.noSpeak ? "off"
                              : "auto");
}

// Describes a launch with no arguments and no settings file. A scale of 0 lies outside the 1 to 16
// that a user can give, so it marks a scale nobody set. Cases that change one field derive their
// text from this line with replaced().
const std::string defaults =
    "frontend= scale=0 scaling=sharp look=sharp renderer=auto mute=no fullscreen=no graphics=detect "
    "shots= data= facts= keys= verbose=no speech=auto";

struct SettingsCase {
    const char* name;
    // An empty text still creates the file, unlike nullptr, so the missing and the empty file are
    // separate cases.
    const char* userFile;  // the user's kestovar.toml; nullptr: there is none
    // When this is nullptr nothing is written, yet OTHER in the arguments still becomes a path;
    // that is how a missing --config file is tested.
    const char* otherFile; // a file that --config OTHER names
    // OTHER and DIR in an argument stand for the second file's path and the test's folder, which
    // are known only when the test runs.
    std::vector<std::string> arguments;
    // The choices as described(), with DIR for the test's folder; or, when it starts with "error: ", the
    // usage error, with USER and OTHER for the two files' paths.
    std::string expected;
};

void PrintTo(const SettingsCase& c, std::ostream* out) {
    *out << c.name;
}

// Replaces every occurrence and goes on searching after the inserted text, so a replacement that
// contains the searched text is not replaced again. The searched text must not be empty, or it
// would be found at each position and the loop would not end. Callers include the field's name:
// replacing scaling=sharp in the defaults leaves look=sharp alone, which sharp by itself would
// not.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class SettingsFilePrecedence : public ::testing::TestWithParam<SettingsCase> {};

// Each case builds its own folder tree, fills in the placeholders, parses once and compares either
// the error or the described choices. The files must be on disk before parseCommandLine runs,
// because it reads the settings and checks paths they name.
TEST_P(SettingsFilePrecedence, GivesTheseChoicesOrThisError) {
    const SettingsCase& c = GetParam();
    TempDir dir;
    const std::string base = dir.path().string();
    std::filesystem::create_directories(dir / "config/kestovar");
    std::filesystem::create_directories(dir / "data");
    // The data-dir and facts settings are refused unless the folder and the file exist, so cases
    // that name DIR/data and DIR/data/own.dat need both. An empty file is enough here.
    testing::writeBytes(dir / "data/own.dat", {});
    const auto userPath = dir / "config/kestovar/kestovar.toml";
    const auto otherPath = dir / "other.toml";
    // Only DIR is filled in here, so a file's text cannot use USER or OTHER. The other bytes are
    // written as they stand, which lets cases hold letters outside ASCII or broken TOML.
    const auto write = [&base](const std::filesystem::path& path, const char* text) {
        const std::string filled = replaced(text, "DIR", base);
        testing::writeBytes(path, std::vector<std::uint8_t>(filled.begin(), filled.end()));
    };
    if (c.userFile) {
        write(userPath, c.userFile);
    }
    if (c.otherFile) {
        write(otherPath, c.otherFile);
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(replaced(replaced(argument, "OTHER", otherPath.string()), "DIR", base));
    }
    // Both folders lie in the test's own directory, so the settings of whoever runs the tests play
    // no part. The home folder is not created, since the configuration folder takes precedence
    // over it.
    UserEnvironment environment;
    environment.home = base + "/home";
    environment.configHome = base + "/config";

    const CommandLine line = parseCommandLine(arguments, environment);
    // Error texts quote full paths, so USER:3 turns into the path of this run's user file followed
    // by :3.
    std::string expected =
        replaced(replaced(c.expected, "USER", userPath.string()), "OTHER", otherPath.string());
    expected = replaced(expected, "DIR", base);
    // A backward search from position 0 can match only at the start, so this tests for a prefix.
    if (expected.rfind("error: ", 0) == 0) {
        EXPECT_EQ(line.exitStatus, 2);
        EXPECT_EQ("error: " + line.error, expected);
    } else {
        EXPECT_FALSE(line.exitStatus) << line.error;
        EXPECT_EQ(described(line.choices), expected);
    }
}

// Each value differs from its default, so a setting that is not read shows in the result. The
// cases keep pointers from c_str(), so this string must outlive them and must not be changed.
const std::string allSettings = "frontend = \"terminal\"\n"
                                "scale = 4\n"
                                "scaling = \"integer\"\n"
                                "look = \"crt\"\n"
                                "renderer = \"software\"\n"
                                "mute = true\n"
                                "fullscreen = true\n"
                                "terminal-graphics = \"sixel\"\n"
                                "screenshot-dir = \"DIR/shots\"\n"
                                "data-dir = \"DIR/data\"\n"
                                "facts = \"DIR/data/own.dat\"\n"
                                "verbose = true\n";

// The message is compared whole, so a new setting or a changed order must be repeated here.
// Options such as config are absent because a file may not set them: a case below writes config =
// "x.toml" and gets the unknown-setting error.
const std::string settingNames =
    "data-dir, facts, frontend, keys, keys-file, state, page, screenshot, trace, verbose, speak, no-speak, "
    "scale, fullscreen, scaling, look, renderer, mute, no-bell-flash, screenshot-dir, terminal-graphics";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFilePrecedence,
    ::testing::Values(
        SettingsCase{"no settings file", nullptr, nullptr, {}, defaults},
        SettingsCase{"an empty settings file", "", nullptr, {}, defaults},
        SettingsCase{
            "every setting from the file",
            allSettings.c_str(),
            nullptr,
            {},
            "frontend=terminal scale=4 scaling=integer look=crt renderer=software mute=yes fullscreen=yes "
            "graphics=sixel shots=DIR/shots data=DIR/data facts=DIR/data/own.dat keys= verbose=yes "
            "speech=auto"},
        SettingsCase{
            "the command line wins over the file",
            allSettings.c_str(),
            nullptr,
            {"--frontend", "headless", "--scale", "2", "--scaling", "square", "--look", "sharp", "--renderer",
             "gpu", "--terminal-graphics", "blocks", "--screenshot-dir", "/tmp"},
            "frontend=headless scale=2 scaling=square look=sharp renderer=gpu mute=yes fullscreen=yes "
            "graphics=blocks shots=/tmp data=DIR/data facts=DIR/data/own.dat keys= verbose=yes speech=auto"},
        SettingsCase{"a flag on the command line wins over false in the file",
                     "mute = false\n",
                     nullptr,
                     {"--mute"},
                     replaced(defaults, "mute=no", "mute=yes")},
        SettingsCase{
            "--speak", nullptr, nullptr, {"--speak"}, replaced(defaults, "speech=auto", "speech=on")},
        SettingsCase{"speech asked for in the file",
                     "speak = true\n",
                     nullptr,
                     {},
                     replaced(defaults, "speech=auto", "speech=on")},
        SettingsCase{"--no-speak wins over the file's speak",
                     "speak = true\n",
                     nullptr,
                     {"--no-speak"},
                     replaced(defaults, "speech=auto", "speech=off")},
        SettingsCase{"--speak wins over the file's no-speak",
                     "no-speak = true\n",
                     nullptr,
                     {"--speak"},
                     replaced(defaults, "speech=auto", "speech=on")},
        SettingsCase{"--speak and --no-speak together",
                     nullptr,
                     nullptr,
                     {"--speak", "--no-speak"},
                     "error: --speak excludes --no-speak"},
        SettingsCase{
            "false in the file leaves a flag off", "mute = false\nverbose = false\n", nullptr, {}, defaults},
        SettingsCase{"comments and blank lines",
                     "# my choices\n\n  scale = 2   # twice 320x240\n\n",
                     nullptr,
                     {},
                     replaced(defaults, "scale=0", "scale=2")},
        SettingsCase{"--no-config reads no file", allSettings.c_str(), nullptr, {"--no-config"}, defaults},
        SettingsCase{"--config reads its file instead of the user's",
                     "scale = 3\n",
                     "scaling = \"square\"\n",
                     {"--config", "OTHER"},
                     replaced(defaults, "scaling=sharp", "scaling=square")},
        SettingsCase{"--config FILE that is missing",
                     "",
                     nullptr,
                     {"--config", "OTHER"},
                     "error: --config: \"OTHER\" is not a file"},
        SettingsCase{"--config and --no-config together",
                     nullptr,
                     "",
                     {"--config", "OTHER", "--no-config"},
                     "error: --config excludes --no-config"},
        SettingsCase{"an unknown setting",
                     "scale = 2\n\ncolour = \"green\"\n",
                     nullptr,
                     {},
                     "error: USER:3: \"colour\" is not a setting; the settings are " + settingNames},
        SettingsCase{"a setting of the command line alone",
                     "config = \"x.toml\"\n",
                     nullptr,
                     {},
                     "error: USER:1: \"config\" is not a setting; the settings are " + settingNames},
        SettingsCase{"the first of two mistakes",
                     "nonsense = 1\nscale = 99\n",
                     nullptr,
                     {},
                     "error: USER:1: \"nonsense\" is not a setting; the settings are " + settingNames},
        SettingsCase{"a scale out of range",
                     "# big\nscale = 20\n",
                     nullptr,
                     {},
                     "error: USER:2: scale: \"20\" is not a whole number from 1 to 16"},
        SettingsCase{"a scale in words",
                     "scale = \"large\"\n",
                     nullptr,
                     {},
                     "error: USER:1: scale: \"large\" is not a whole number from 1 to 16"},
        SettingsCase{"a renderer that does not exist",
                     "renderer = \"fast\"\n",
                     nullptr,
                     {},
                     "error: USER:1: renderer: \"fast\" is not auto, gpu or software"},
        SettingsCase{"a front end that does not exist",
                     "frontend = \"pager\"\n",
                     nullptr,
                     {},
                     "error: USER:1: frontend: \"pager\" is not headless, window or terminal"},
        SettingsCase{"a bad value in a file that the command line overrides",
                     "frontend = \"pager\"\n",
                     nullptr,
                     {"--frontend", "headless"},
                     replaced(defaults, "frontend=", "frontend=headless")},
        SettingsCase{"a data folder that does not exist",
                     "data-dir = \"DIR/nowhere\"\n",
                     nullptr,
                     {},
                     "error: USER:1: data-dir: \"DIR/nowhere\" is not a folder"},
        SettingsCase{"a flag set in words",
                     "mute = \"yes\"\n",
                     nullptr,
                     {},
                     "error: USER:1: mute: true or false is expected"},
        SettingsCase{"a value set to true",
                     "frontend = true\n",
                     nullptr,
                     {},
                     "error: USER:1: frontend: a value, not true or false, is expected"},
        SettingsCase{
            "a section",
            "\n[window]\nscale = 2\n",
            nullptr,
            {},
            "error: USER:2: [window]: settings are not in sections; write each as name = value at the top"},
        SettingsCase{"a list",
                     "keys = [\"Enter\", \"Esc\"]\n",
                     nullptr,
                     {},
                     "error: USER:1: keys: a value in quotes, a whole number, true or false is expected"},
        SettingsCase{"a text without its quotes",
                     "scale = 2\nfrontend = headless   # no display here\n",
                     nullptr,
                     {},
                     "error: USER:2: frontend: headless needs double quotes: frontend = \"headless\""},
        SettingsCase{
            "a path without its quotes",
            "data-dir = /home/me/my data\n",
            nullptr,
            {},
            "error: USER:1: data-dir: /home/me/my data needs double quotes: data-dir = \"/home/me/my "
            "data\""},
        SettingsCase{"a flag in words without quotes",
                     "fullscreen = yes\n",
                     nullptr,
                     {},
                     "error: USER:1: fullscreen: \"yes\" is not true or false: write fullscreen = true or "
                     "fullscreen = false"},
        SettingsCase{"a number in words without quotes",
                     "scale = large\n",
                     nullptr,
                     {},
                     "error: USER:1: scale: \"large\" is not a whole number from 1 to 16"},
        SettingsCase{"an unknown setting without quotes",
                     "colour = green\n",
                     nullptr,
                     {},
                     "error: USER:1: \"colour\" is not a setting; the settings are " + settingNames},
        SettingsCase{"a fact file that does not exist",
                     "facts = \"DIR/data/none.dat\"\n",
                     nullptr,
                     {},
                     "error: USER:1: facts: \"DIR/data/none.dat\" is not a file"},
        SettingsCase{"a line that is not TOML",
                     "scale = 2\nscaling sharp\n",
                     nullptr,
                     {},
                     "error: USER:2: Error while parsing key-value pair: expected '=', saw 's'"},
        SettingsCase{
            "a key given twice",
            "scale = 2\nscale = 3\n",
            nullptr,
            {},
            "error: USER:2: Error while parsing key-value pair: cannot redefine existing integer \"scale\""},
        SettingsCase{"a folder name with letters outside ASCII",
                     "screenshot-dir = \"/home/j\xc3\xbcrgen/Bilder\"\n",
                     nullptr,
                     {},
                     replaced(defaults, "shots=", "shots=/home/j\xc3\xbcrgen/Bilder")},
        SettingsCase{
            "a letter outside ASCII in a bare key",
            "sc\xc3\xa4le = 2\n",
            nullptr,
            {},
            "error: USER, line 1, column 3: \"\xc3\xa4\" outside a text in double quotes on one line (only "
            "such a text or a comment may hold it)"},
        SettingsCase{"a terminal escape in a key is shown safely",
                     "\"\\u001b]0;X\" = 1\n",
                     nullptr,
                     {},
                     "error: USER:1: \"\\x1b]0;X\" is not a setting; the settings are " + settingNames},
        SettingsCase{"keys typed ahead from the file",
                     "keys = \"Enter Esc\"\n",
                     nullptr,
                     {},
                     replaced(defaults, "keys=", "keys=Enter Esc")}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

// The path is worked out in a fixed order: an absolute configuration folder first, then .config in
// the home folder, then nothing. One environment is changed step by step, so each check depends on
// the assignments above it.
TEST(SettingsFile, IsInTheUsersConfigurationFolder) {
    UserEnvironment environment;
    environment.home = "/home/ann";
    EXPECT_EQ(settingsFilePath(environment), "/home/ann/.config/kestovar/kestovar.toml");
    environment.configHome = "/etc/ann";
    EXPECT_EQ(settingsFilePath(environment), "/etc/ann/kestovar/kestovar.toml");
    environment.configHome = "relative/config";
    EXPECT_EQ(settingsFilePath(environment), "/home/ann/.config/kestovar/kestovar.toml")
        << "a relative XDG_CONFIG_HOME is ignored";
    // The configuration folder is still the relative one, so with the home folder gone neither is
    // usable and the path is empty.
    environment.home.clear();
    EXPECT_EQ(settingsFilePath(environment), "");
}

// What is refused is said in one line, its size the file's own: a file that cannot be measured or read says
// why, never a size of -1.
TEST(SettingsFile, ThatIsNotASmallRegularFileIsRefused) {
    TempDir dir;
    const auto big = dir / "big.toml";
    // The content is one long TOML comment, so only its size can be the reason for the refusal.
    testing::writeBytes(big, std::vector<std::uint8_t>(100000, '#'));
    const auto fifo = dir / "fifo.toml";
    // Opening a FIFO for reading normally waits until something opens it for writing, so the test
    // would hang if the file were opened that way before its kind was checked.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        // Decides whether a missing file is an error: none.toml gives a message when this is true
        // and an empty error when it is false.
        bool mustExist;
        std::string error;
    };
    // A path below a regular file counts as missing too, though the system reports it with a
    // different error code than an absent name. /dev/zero is a device whose data never ends, so it
    // must be refused by its kind and not by the amount read.
    const std::vector<Case> cases = {
        {dir.path(), true, dir.path().string() + ": not a file"},
        {fifo, true, fifo.string() + ": not a file"},
        {"/dev/zero", true, "/dev/zero: not a file"},
        {big, true, big.string() + ": 100000 bytes is too large for a settings file"},
        {dir / "none.toml", true, (dir / "none.toml").string() + ": no such file"},
        {dir / "none.toml", false, ""},
        {big / "under-a-file.toml", true, (big / "under-a-file.toml").string() + ": no such file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readSettingsFile(c.path, c.mustExist).error, c.error) << c.path;
    }
}

// Usage errors in the words a user would use.
struct UsageCase {
    std::vector<std::string> arguments;
    const char* error;
};

// These cases have no name of their own, so a failure shows the arguments instead.
void PrintTo(const UsageCase& c, std::ostream* out) {
    for (const auto& argument : c.arguments) {
        *out << argument << ' ';
    }
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, SayWhatIsWrongInPlainWords) {
    // The environment is empty, so no user's settings file supplies values and the arguments alone
    // decide the result.
    const CommandLine line = parseCommandLine(GetParam().arguments, UserEnvironment{});
    EXPECT_EQ(line.exitStatus, 2);
    EXPECT_EQ(line.error, GetParam().error);
}

// The reasons for a bad value are worded as for the settings file; only the start differs,
// --scale: here and the file's path, the line and scale: there. A repeated option is an error even
// when its values are valid. The root folder exists, so --facts / shows that a path of the wrong
// kind is refused like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{{"--frontend", "headless", "--frontend", "window"}, "--frontend given twice"},
        UsageCase{{"--scale", "2", "--scale", "3", "--scale", "4"}, "--scale given 3 times"},
        UsageCase{{"--scale"}, "--scale needs a value"},
        UsageCase{{"--colour", "red"}, "unknown option --colour (kestovar --help lists them)"},
        UsageCase{{"map"}, "unexpected \"map\": the program takes only options"},
        UsageCase{{"--scale", "0"}, "--scale: \"0\" is not a whole number from 1 to 16"},
        UsageCase{{"--scaling", "smooth"}, "--scaling: \"smooth\" is not sharp, integer or square"},
        UsageCase{{"--terminal-graphics", "ascii"},
                  "--terminal-graphics: \"ascii\" is not kitty, sixel, blocks, blocks256, cells or text"},
        UsageCase{{"--renderer", "opengl"}, "--renderer: \"opengl\" is not auto, gpu or software"},
        UsageCase{{"--look", "tv"}, "--look: \"tv\" is not sharp, crt or contrast"},
        UsageCase{{"--keys-file", "/no/such/file"}, "--keys-file: \"/no/such/file\" is not a file"},
        UsageCase{{"--facts", "/no/such/file"}, "--facts: \"/no/such/file\" is not a file"},
        UsageCase{{"--facts", "/"}, "--facts: \"/\" is not a file"}),
    [](const auto& testCase) {
        // GoogleTest needs names that are unique and made of letters, digits and underscores. The
        // joined arguments tell the cases apart and testNameOf makes them fit, so two cases with
        // the same arguments would clash.
        std::string name;
        for (const auto& argument : testCase.param.arguments) {
            name += argument + " ";
        }
        return testing::testNameOf(name);
    });

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    // Help and version end with status 0 and put their text in output, not in error. The help is
    // checked for one option only, so the rest of its wording can change freely.
    const CommandLine help = parseCommandLine({"--help"}, UserEnvironment{});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.output.find("--no-config"), std::string::npos);
    const CommandLine version = parseCommandLine({"--version"}, UserEnvironment{});
    EXPECT_EQ(version.exitStatus, 0);
    // The program's name must come first; what follows it is not compared, so a new version number
    // does not break the test.
    EXPECT_EQ(version.output.rfind("kestovar ", 0), 0U) << version.output;
}

} // namespace
} // namespace kestovar::frontends
