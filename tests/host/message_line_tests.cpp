// The one way the programs write a message, and the messages of the programs as a user meets them: for
// each hostile command line, the exit status, the whole of standard error and what is left on disk.
#include "host/message_line.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestovar::host {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::runCommand;
using testing::TempDir;

TEST(MessageLine, IsOneLineWithNoControlByteAndNothingCut) {
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"plain words", "kestovar: plain words\n"},
        {"unknown option --\x1b[2J\a", "kestovar: unknown option --\\x1b[2J\\x07\n"},
        {"two\nlines\r", "kestovar: two\\x0alines\\x0d\n"},
        {"C1 \xc2\x9b"
         "31m and DEL \x7f",
         "kestovar: C1 \\xc2\\x9b31m and DEL \\x7f\n"},
        {"not UTF-8 \xff, but Zürich stays", "kestovar: not UTF-8 \\xff, but Zürich stays\n"},
        {"already \\x1b escaped", "kestovar: already \\x1b escaped\n"},
        {std::string(300, 'a'), "kestovar: " + std::string(300, 'a') + "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageLine("kestovar", c.text), c.line);
    }
}

// Standard error sent to a file for as long as it lives.
class StderrToFile {
  public:
    explicit StderrToFile(const fs::path& path)
        : saved_(::dup(STDERR_FILENO)), file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        ::dup2(file_, STDERR_FILENO);
    }
    ~StderrToFile() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(file_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

  private:
    int saved_;
    int file_;
};

// Lines written by several threads at once come out whole, each once.
TEST(MessageLine, LinesOfSeveralThreadsNeverMix) {
    const TempDir dir;
    constexpr int threads = 8;
    constexpr int linesEach = 200;
    {
        const StderrToFile redirect(dir / "errors.txt");
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([t] {
                for (int i = 0; i < linesEach; ++i) {
                    // Long enough that a line written in pieces would show it.
                    writeMessageLine("kestovar", "saved " + std::string(500, static_cast<char>('a' + t)) +
                                                     " " + std::to_string(i));
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
    }
    std::ifstream in(dir / "errors.txt");
    std::set<std::string> expected;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < linesEach; ++i) {
            expected.insert("kestovar: saved " + std::string(500, static_cast<char>('a' + t)) + " " +
                            std::to_string(i));
        }
    }
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(expected.count(line), 1U) << line.substr(0, 40);
        EXPECT_TRUE(seen.insert(line).second) << "twice: " << line.substr(0, 40);
    }
    EXPECT_EQ(seen.size(), expected.size());
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const std::string dataDir = KESTOVAR_DATA_BUILD_DIR;

// A hostile command line of the program: its status, the whole of its standard error, and the files left
// in the test's folder (which holds the settings files the cases name).
struct ProgramCase {
    const char* name;
    std::vector<std::string> arguments; // "DIR/" starts a path in the test's folder, anywhere in an argument
    int status;
    std::string errors;
    std::vector<std::string> leftBehind;
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramMessages : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramMessages, SayWhatWentWrongOnOneSafeLine) {
    const ProgramCase& c = GetParam();
    const TempDir dir;
    writeText(dir / "twice.toml", "\"scale\" = 3\n\"scale\" = 4\n");
    writeText(dir / "mute\x1b]0;owned\a.toml", "mute = true\n");
    // One file under a second name, and the folder under a second name.
    fs::create_hard_link(dir / "twice.toml", dir / "linked.toml");
    fs::create_directory_symlink(dir.path(), dir / "here");
    std::vector<std::string> arguments{KESTOVAR_BINARY};
    for (std::string argument : c.arguments) {
        for (std::size_t at; (at = argument.find("DIR/")) != std::string::npos;) {
            argument.replace(at, 3, dir.path().string());
        }
        arguments.push_back(argument);
    }
    const CommandResult result = runCommand(arguments);
    std::string errors = result.errors;
    // The folder's own name is the test's, not the program's.
    for (std::size_t at; (at = errors.find(dir.path().string())) != std::string::npos;) {
        errors.replace(at, dir.path().string().size(), "DIR");
    }
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(errors, c.errors);
    std::vector<std::string> expected = c.leftBehind;
    expected.emplace_back("mute\x1b]0;owned\a.toml");
    expected.emplace_back("twice.toml");
    expected.emplace_back("linked.toml");
    expected.emplace_back("here");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing::fileNamesIn(dir.path()), expected);
}

const std::string longName = std::string(251, 'n'); // with ".png" the longest name a folder holds

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramMessages,
    ::testing::Values(
        ProgramCase{"unknown option with control bytes",
                    {"--no-config", "--\x1b[2J\a"},
                    2,
                    "kestovar: unknown option --\\x1b[2J\\x07 (kestovar --help lists them)\n",
                    {}},
        ProgramCase{"scale out of range",
                    {"--no-config", "--scale", "0"},
                    2,
                    "kestovar: --scale: \"0\" is not a whole number from 1 to 16\n",
                    {}},
        ProgramCase{"settings path with control bytes",
                    {"--verbose", "--config", "DIR/mute\x1b]0;owned\a.toml", "--frontend", "headless",
                     "--data-dir", dataDir, "--keys", "Enter Esc"},
                    0,
                    "kestovar: settings read from DIR/mute\\x1b]0;owned\\x07.toml\n",
                    {}},
        ProgramCase{
            "settings key given twice",
            {"--config", "DIR/twice.toml", "--frontend", "headless"},
            2,
            "kestovar: DIR/twice.toml:2: Error while parsing key-value pair: cannot redefine existing "
            "integer \"scale\"\n",
            {}},
        ProgramCase{
            "trace and screenshot of one file",
            {"--no-config", "--frontend", "headless", "--data-dir", dataDir, "--keys", "Enter Esc", "--trace",
             "DIR/run.out", "--screenshot", "DIR/./run.out"},
            2,
            "kestovar: --trace and --screenshot name one file, \"DIR/./run.out\": one would replace the "
            "other\n",
            {}},
        ProgramCase{
            "a shot step and the screenshot in one file through a linked folder",
            {"--no-config", "--frontend", "headless", "--data-dir", dataDir, "--screenshot", "DIR/shot.png",
             "--keys", "Enter shot:DIR/here/shot.png Esc"},
            2,
            "kestovar: --screenshot and shot:DIR/here/shot.png name one file, \"DIR/here/shot.png\": one "
            "would replace the other\n",
            {}},
        ProgramCase{
            "trace and screenshot of one file under two names",
            {"--no-config", "--frontend", "headless", "--data-dir", dataDir, "--keys", "Enter Esc", "--trace",
             "DIR/twice.toml", "--screenshot", "DIR/linked.toml"},
            2,
            "kestovar: --trace and --screenshot name one file, \"DIR/linked.toml\": one would replace "
            "the other\n",
            {}},
        ProgramCase{
            "a trace over the settings file it reads",
            {"--config", "DIR/mute\x1b]0;owned\a.toml", "--frontend", "headless", "--data-dir", dataDir,
             "--keys", "Enter Esc", "--trace", "DIR/here/mute\x1b]0;owned\a.toml"},
            2,
            "kestovar: --trace would write over \"DIR/mute\\x1b]0;owned\\x07.toml\", which the settings "
            "file reads\n",
            {}},
        ProgramCase{"screenshot and trace under the longest names",
                    {"--no-config", "--frontend", "headless", "--data-dir", dataDir, "--keys", "Enter Esc",
                     "--screenshot", "DIR/" + longName + ".png", "--trace", "DIR/" + longName + ".txt"},
                    0,
                    "",
                    {longName + ".png", longName + ".txt"}}),
    [](const ::testing::TestParamInfo<ProgramCase>& testCase) {
        return testing::testNameOf(testCase.param.name);
    });

#ifdef KESTOVAR_PICTURE_BINARY
TEST(ToolMessages, PictureWritesUnderTheLongestName) {
    const TempDir dir;
    const CommandResult result = runCommand(
        {KESTOVAR_PICTURE_BINARY, "to-png", dataDir + "/kestovar.000", (dir / (longName + ".png")).string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(testing::fileNamesIn(dir.path()), std::vector<std::string>{longName + ".png"});
}
#endif

#ifdef KESTOVAR_FACTS_BINARY
// A key given twice in a fact source is named as the source wrote it.
TEST(ToolMessages, FactsNamesAKeyGivenTwice) {
    const TempDir dir;
    fs::copy(fs::path(KESTOVAR_SOURCE_DIR) / "data" / "facts", dir / "sources");
    std::ofstream(dir / "sources" / "TX.toml", std::ios::app) << "\"incorporation1\" = \"again\"\n";
    const CommandResult result = runCommand(
        {KESTOVAR_FACTS_BINARY, "pack", (dir / "sources").string(), (dir / "kestovar.dat").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find(": Error while parsing key-value pair: cannot redefine existing string "
                                 "\"incorporation1\"\nkestovar-facts: nothing written\n"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(testing::fileNamesIn(dir.path()), std::vector<std::string>{"sources"});
}
#endif

// Whatever a program writes to standard output reaches it before a status of 0 is given: to a full disk
// each says so in one line and leaves with status 1.
TEST(ProgramOutput, ToAFullDiskIsAFailureSaidInOneLine) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const TempDir dir;
    const std::string program = KESTOVAR_BINARY;
    std::vector<std::vector<std::string>> runs = {{program, "--help"}, {program, "--version"}};
#ifdef KESTOVAR_FACTS_BINARY
    const std::string facts = KESTOVAR_FACTS_BINARY;
    const std::string sources = std::string(KESTOVAR_SOURCE_DIR) + "/data/facts";
    runs.push_back({facts, "--help"});
    runs.push_back({facts, "--version"});
    runs.push_back({facts, "show", dataDir + "/kestovar.dat", "TX"});
    runs.push_back({facts, "pack", sources, (dir / "packed.dat").string()});
    runs.push_back({facts, "unpack", dataDir + "/kestovar.dat", (dir / "sources").string()});
#endif
#ifdef KESTOVAR_PICTURE_BINARY
    const std::string picture = KESTOVAR_PICTURE_BINARY;
    runs.push_back({picture, "--help"});
    runs.push_back({picture, "info", dataDir + "/kestovar.000"});
#endif
    for (const std::vector<std::string>& run : runs) {
        std::vector<std::string> command{"sh", "-c", R"(exec "$0" "$@" >/dev/full)"};
        command.insert(command.end(), run.begin(), run.end());
        const CommandResult result = runCommand(command);
        const std::string name = fs::path(run.front()).filename().string();
        EXPECT_EQ(result.status, 1) << name << " " << run[1];
        EXPECT_EQ(result.errors, name + ": cannot write to standard output: No space left on device\n")
            << name << " " << run[1];
    }
}

} // namespace
} // namespace kestovar::host
