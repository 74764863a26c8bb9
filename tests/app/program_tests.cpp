// The whole program as a user runs it: a separate headless process on a small data folder, looked at
// through its trace and its screenshots.
#include "app/command_keys.h"
#include "frontends/common/frame.h"
#include "machine/font.h"
#include "map/navigation_graph.h"
#include "map/region_table.h"
#include "map/regions.h"
#include "script/key_script.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <queue>
#include <set>
#include <tuple>

namespace kestovar {
namespace {

using map::RegionIndex;
using testing::countLines;
using testing::eventsOf;
using testing::frameTextRow;
using testing::lastLines;
using testing::readPngFrame;
using testing::runProcess;
using testing::TempDir;

constexpr std::uint32_t magenta = 0xAA00AA;
constexpr std::uint32_t grey = 0xAAAAAA;

using map::CommandCode;

// The key token that gives a command, from the program's own table.
std::string tokenOf(CommandCode code) {
    for (const app::CommandKeyRow& row : app::commandKeyTable) {
        if (row.code == code) {
            return machine::tokenForKey(row.key);
        }
    }
    return "?";
}

std::set<std::pair<int, int>> crossOf(RegionIndex region) {
    const map::RegionRow& row = map::regionTable[static_cast<std::size_t>(region)];
    std::set<std::pair<int, int>> cross;
    for (int i = 0; i <= row.markerSize; ++i) {
        cross.insert({row.markerX + i, row.markerY});
        cross.insert({row.markerX + row.markerSize / 2, row.markerY - row.markerSize / 2 + i});
    }
    return cross;
}

std::set<std::pair<int, int>> pixelsOf(const frontends::Frame& frame, std::uint32_t colour) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.at(x, y) == colour) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

struct Move {
    CommandCode code;
    RegionIndex to;
};

bool switchesPicture(RegionIndex from, RegionIndex to) {
    return map::regionTable[static_cast<std::size_t>(from)].mapPicture !=
           map::regionTable[static_cast<std::size_t>(to)].mapPicture;
}

// Shortest moves from `from` to the nearest state that `isGoal` accepts (Region, or Region reached by a
// given move), found breadth first over the navigation graph.
std::vector<Move> pathTo(RegionIndex from,
                         const std::function<bool(RegionIndex, CommandCode, RegionIndex)>& isGoal) {
    std::map<RegionIndex, std::pair<RegionIndex, CommandCode>> cameFrom;
    std::queue<RegionIndex> work;
    work.push(from);
    cameFrom[from] = {-1, CommandCode::none};
    while (!work.empty()) {
        const RegionIndex r = work.front();
        work.pop();
        for (const map::CommandCode code : map::directionColumns) {
            const auto to = map::nextRegion(r, code);
            if (!to) {
                continue;
            }
            if (isGoal(r, code, *to)) {
                std::vector<Move> path{{code, *to}};
                for (RegionIndex at = r; cameFrom[at].first != -1; at = cameFrom[at].first) {
                    path.insert(path.begin(), Move{cameFrom[at].second, at});
                }
                return path;
            }
            if (!cameFrom.contains(*to)) {
                cameFrom[*to] = {r, code};
                work.push(*to);
            }
        }
    }
    return {};
}

// A walk from California that visits every Region and makes every move that switches pictures.
std::vector<Move> coveringWalk() {
    std::set<RegionIndex> visited{0};
    std::set<std::pair<RegionIndex, CommandCode>> switchesLeft;
    for (RegionIndex r = 0; r < map::regionCount; ++r) {
        for (const map::CommandCode code : map::directionColumns) {
            const auto to = map::nextRegion(r, code);
            if (to && switchesPicture(r, *to)) {
                switchesLeft.insert({r, code});
            }
        }
    }
    std::vector<Move> walk;
    RegionIndex at = 0;
    while (visited.size() < static_cast<std::size_t>(map::regionCount) || !switchesLeft.empty()) {
        const auto path = pathTo(at, [&](RegionIndex r, CommandCode code, RegionIndex to) {
            return !visited.contains(to) || switchesLeft.contains({r, code});
        });
        EXPECT_FALSE(path.empty());
        if (path.empty()) {
            break;
        }
        for (const Move& move : path) {
            switchesLeft.erase({at, move.code});
            at = move.to;
            visited.insert(at);
            walk.push_back(move);
        }
    }
    return walk;
}

std::string keysFor(const std::vector<Move>& moves) {
    std::string keys;
    for (const Move& move : moves) {
        keys += tokenOf(move.code) + " ";
    }
    return keys;
}

class Program : public ::testing::Test {
  protected:
    void SetUp() override { testing::writeFixturePictures(data.path()); }

    // The map screen must show exactly this Region's cross in colour 2 and its name line.
    static void expectHighlighted(const frontends::Frame& frame, RegionIndex region,
                                  const std::string& where) {
        ASSERT_EQ(frame.width, 320) << where;
        EXPECT_EQ(pixelsOf(frame, magenta), crossOf(region)) << where << ": Region " << region;
        EXPECT_EQ(frameTextRow(frame, 23, 2, 15, grey),
                  std::string(map::regionTable[static_cast<std::size_t>(region)].nameLine))
            << where;
    }

    TempDir data;
    TempDir shots;
};

TEST_F(Program, ShowsTheTitlePictureUntilAKeyArrives) {
    const auto run = runProcess(data.path(), "");
    EXPECT_EQ(run.status, 3) << "a headless run whose keys are used up";
    EXPECT_EQ(eventsOf(run.trace, {"mode", "load", "key", "exit"}),
              (std::vector<std::string>{"mode 1", "load kestovar.003", "exit 3"}));
    ASSERT_EQ(run.screenshot.width, 320);
    EXPECT_EQ(pixelsOf(run.screenshot, 0x00AAAA).size(), 320U * 200U) << "the title picture in colour 1";
}

TEST_F(Program, AnyKeyOnTheTitleOnlyEndsTheWait) {
    for (const char* key : {"Esc", "Enter", "Down", "char:q"}) {
        const auto run = runProcess(data.path(), key);
        EXPECT_EQ(
            eventsOf(run.trace, {"mode", "load", "key", "exit"}),
            (std::vector<std::string>{"mode 1", "load kestovar.003",
                                      std::string("key ") + machine::tokenForKey(*machine::keyFromToken(key)),
                                      "load kestovar.000", "exit 3"}))
            << key;
        expectHighlighted(run.screenshot, 0, key);
        EXPECT_TRUE(std::filesystem::exists(data / "kestovar.dat")) << "the fact file is created empty";
    }
}

TEST_F(Program, APressOnTheTitleActsAsAKeyButTheWheelDoesNot) {
    const auto wheel = runProcess(data.path(), "wheel:down wheel:up");
    EXPECT_EQ(eventsOf(wheel.trace, {"load", "wheel", "exit"}),
              (std::vector<std::string>{"load kestovar.003", "wheel down", "wheel up", "exit 3"}));
    for (const char* press : {"click:5,5", "rclick:300,190"}) {
        const auto run = runProcess(data.path(), press);
        EXPECT_EQ(eventsOf(run.trace, {"load", "exit"}),
                  (std::vector<std::string>{"load kestovar.003", "load kestovar.000", "exit 3"}))
            << press;
        expectHighlighted(run.screenshot, 0, press);
    }
}

TEST_F(Program, APressOnAnotherStateMovesTheHighlightWithoutABell) {
    // The fixture's map is all in the state colour, so every pixel is nearest some marker.
    const map::RegionRow& texas = map::regionTable[6];
    const auto run = runProcess(data.path(), "Enter click:" + std::to_string(texas.markerX) + "," +
                                                 std::to_string(texas.markerY));
    expectHighlighted(run.screenshot, 6, "a press on Texas");
    EXPECT_EQ(countLines(run.trace, "bell"), 0U);
    EXPECT_EQ(countLines(run.trace, "load kestovar.000"), 1U) << "no picture is loaded for a move on it";
}

TEST_F(Program, APressOnTheHighlightedStateOpensItsSheet) {
    const auto pressed = runProcess(data.path(), "Enter click:21,80");
    const auto entered = runProcess(data.path(), "Enter Enter");
    EXPECT_EQ(pressed.screenshot.pixels, entered.screenshot.pixels);
    EXPECT_EQ(countLines(pressed.trace, "load kestovar.001"), 1U);
}

TEST_F(Program, OnTheMapTheSecondaryButtonAndTheWheelDoNothing) {
    const auto pointed = runProcess(data.path(), "Enter rclick:135,140 wheel:up wheel:down rclick:21,80");
    const auto keyed = runProcess(data.path(), "Enter");
    EXPECT_EQ(pointed.screenshot.pixels, keyed.screenshot.pixels);
    EXPECT_EQ(countLines(pointed.trace, "bell"), 0U);
    EXPECT_EQ(countLines(pointed.trace, "load kestovar.001"), 0U);
}

TEST_F(Program, KeysAfterAFloodOfPressesAreAnsweredInTurn) {
    std::string keys = "Enter";
    for (int i = 0; i < 40; ++i) {
        keys += " rclick:" + std::to_string(100 + i) + ",120"; // nothing on the map
    }
    const auto run = runProcess(data.path(), keys + " Left shot:" + (shots / "hawaii.png").string() + " Esc");
    EXPECT_EQ(run.status, 0) << run.errors;
    const auto input = eventsOf(run.trace, {"key", "click", "rclick", "wheel"});
    const auto left = std::find(input.begin(), input.end(), "key Left");
    ASSERT_NE(left, input.end());
    EXPECT_EQ(std::count_if(input.begin(), left,
                            [](const std::string& line) { return line.rfind("rclick ", 0) == 0; }),
              40);
    EXPECT_EQ(*(left - 1), "rclick 139 120") << "the key comes after the presses made before it";
    expectHighlighted(readPngFrame(shots / "hawaii.png"), 49, "Left from California after the presses");
}

TEST_F(Program, TheSecondOfTwoQuickKeysIsTheFirstMapKey) {
    const auto run = runProcess(data.path(), "Enter Right");
    expectHighlighted(run.screenshot, 3, "Right from California");
}

TEST_F(Program, AWalkVisitsEveryRegionAndEverySwitchBetweenThePictures) {
    const auto walk = coveringWalk();
    std::string keys = "Enter ";
    for (std::size_t i = 0; i < walk.size(); ++i) {
        keys += tokenOf(walk[i].code) + " shot:" + (shots / (std::to_string(i) + ".png")).string() + " ";
    }
    const auto run = runProcess(data.path(), keys);
    ASSERT_EQ(run.status, 3) << run.errors;
    std::set<RegionIndex> seen;
    std::size_t switches = 0;
    RegionIndex from = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        expectHighlighted(readPngFrame(shots / (std::to_string(i) + ".png")), walk[i].to,
                          "step " + std::to_string(i));
        switches += switchesPicture(from, walk[i].to) ? 1 : 0;
        from = walk[i].to;
        seen.insert(from);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(map::regionCount));
    EXPECT_EQ(countLines(run.trace, "load kestovar.004") + countLines(run.trace, "load kestovar.000") - 1,
              switches);
    EXPECT_EQ(countLines(run.trace, "bell"), 0U);
}

TEST_F(Program, DirectionsWithoutANeighbourRingTheBellAndRedrawNothing) {
    struct Case {
        RegionIndex region;
        std::vector<const char*> bellKeys;
    };
    const Case cases[] = {{30, {"Right", "Down", "Left", "End", "PgDn"}},
                          {46, {"Up", "Down", "Right", "Home", "PgUp", "PgDn"}},
                          {10, {"Up", "Up", "Up"}}};
    for (const Case& c : cases) {
        const auto path = pathTo(0, [&](RegionIndex, CommandCode, RegionIndex to) { return to == c.region; });
        std::string keys = "Enter " + keysFor(path) + "shot:" + (shots / "before.png").string() + " ";
        for (const char* key : c.bellKeys) {
            keys += std::string(key) + " ";
        }
        const auto run = runProcess(data.path(), keys);
        EXPECT_EQ(countLines(run.trace, "bell"), c.bellKeys.size()) << c.region;
        const auto before = readPngFrame(shots / "before.png");
        expectHighlighted(before, c.region, "before the bells");
        EXPECT_EQ(run.screenshot.pixels, before.pixels) << "bells redraw nothing";
        std::vector<std::string> answered;
        for (const char* key : c.bellKeys) {
            answered.insert(answered.end(), {std::string("key ") + key, "bell"});
        }
        EXPECT_EQ(lastLines(eventsOf(run.trace, {"key", "bell"}), answered.size()), answered)
            << "each key answered by its bell";
    }
}

TEST_F(Program, MichigansPeninsulasShareTheNameLine) {
    const auto path = pathTo(0, [](RegionIndex, CommandCode, RegionIndex to) { return to == 23; });
    const auto run = runProcess(data.path(), "Enter " + keysFor(path) +
                                                 "shot:" + (shots / "upper.png").string() + " Right");
    expectHighlighted(readPngFrame(shots / "upper.png"), 23, "upper peninsula");
    expectHighlighted(run.screenshot, 48, "lower peninsula");
    for (const auto& p : crossOf(23)) {
        EXPECT_EQ(run.screenshot.at(p.first, p.second), grey) << "the small cross is repainted in colour 3";
    }
}

TEST_F(Program, KeysWithoutACodeEachCostOneBell) {
    const auto run =
        runProcess(data.path(), "Enter char:a char:1 char:8 F1 F10 Tab Space Backspace char:H Ins Right");
    EXPECT_EQ(countLines(run.trace, "bell"), 10U);
    expectHighlighted(run.screenshot, 3, "the next key still answers");
}

TEST_F(Program, EscEndsFromAnyRegionOnEitherPicture) {
    for (RegionIndex region : {0, 49, 50, 46}) {
        const auto path = pathTo(0, [&](RegionIndex, CommandCode, RegionIndex to) { return to == region; });
        const auto run = runProcess(data.path(), "Enter " + (region ? keysFor(path) : std::string()) + "Esc");
        EXPECT_EQ(run.status, 0) << region;
        EXPECT_EQ(lastLines(eventsOf(run.trace, {"mode", "exit"}), 3),
                  (std::vector<std::string>{"mode 2", "mode 0", "exit 0"}))
            << region;
    }
}

// Reads the character and colours of a cell of an 80-column text screenshot.
struct Cell {
    int character = -1;
    std::uint32_t ink = 0;
    std::uint32_t paper = 0;
};

Cell cellAt(const frontends::Frame& frame, int row, int column) {
    std::set<std::uint32_t> colours;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            colours.insert(frame.at((column - 1) * 8 + c, (row - 1) * 8 + r));
        }
    }
    for (std::uint32_t ink : colours) {
        for (std::uint32_t paper : colours) {
            if (colours.size() == 2 && ink == paper) {
                continue;
            }
            for (int ch = 0; ch < 256; ++ch) {
                bool same = true;
                for (int r = 0; r < 8 && same; ++r) {
                    for (int c = 0; c < 8 && same; ++c) {
                        const bool set =
                            (machine::glyphRow(static_cast<std::uint8_t>(ch), r) & (0x80 >> c)) != 0;
                        same = frame.at((column - 1) * 8 + c, (row - 1) * 8 + r) == (set ? ink : paper);
                    }
                }
                if (same && (colours.size() == 2 || ch == ' ')) {
                    return Cell{ch, ink, colours.size() == 1 ? *colours.begin() : paper};
                }
            }
        }
    }
    return Cell{};
}

TEST_F(Program, TheClosingScreenIsARedBoxWithAWhiteDoubleFrame) {
    const auto run = runProcess(data.path(), "Enter Esc");
    ASSERT_EQ(run.status, 0);
    const frontends::Frame& frame = run.screenshot;
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 200);
    constexpr std::uint32_t white = 0xAAAAAA;
    constexpr std::uint32_t red = 0xAA0000;
    constexpr std::uint32_t green = 0x00AA00;
    const std::map<std::pair<int, int>, std::pair<std::string, std::uint32_t>> texts = {
        {{9, 29}, {"Thank You for Using", white}},
        {{11, 35}, {"KESTOVAR", green}},
        {{12, 33}, {"version - 1.0", white}}};
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const Cell cell = cellAt(frame, row, column);
            const bool inBox = row >= 7 && row <= 15 && column >= 22 && column <= 54;
            if (!inBox) {
                EXPECT_EQ(cell.character, ' ') << row << "," << column;
                EXPECT_EQ(cell.paper, 0x000000U) << row << "," << column;
                continue;
            }
            int expected = ' ';
            std::uint32_t ink = white;
            if (row == 7 || row == 15) {
                expected = column == 22   ? (row == 7 ? 201 : 200)
                           : column == 54 ? (row == 7 ? 187 : 188)
                                          : 205;
            } else if (column == 22 || column == 54) {
                expected = 186;
            }
            for (const auto& [at, text] : texts) {
                if (row == at.first && column >= at.second &&
                    column < at.second + static_cast<int>(text.first.size())) {
                    expected =
                        static_cast<unsigned char>(text.first[static_cast<std::size_t>(column - at.second)]);
                    ink = text.second;
                }
            }
            EXPECT_EQ(cell.character, expected) << row << "," << column;
            EXPECT_EQ(cell.paper, red) << row << "," << column;
            if (expected != ' ') {
                EXPECT_EQ(cell.ink, ink) << row << "," << column;
            }
        }
    }
}

TEST_F(Program, AMissingPictureEndsTheRunWithTheFailureReport) {
    std::filesystem::remove(data / "kestovar.000");
    const auto run = runProcess(data.path(), "Enter Enter");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "kestovar: File not found: " + (data / "kestovar.000").string() + "\n")
        << "one line, the message and the file";
    EXPECT_EQ(frameTextRow(run.screenshot, 2, 1, 14, grey), "File not found");
    EXPECT_EQ(run.trace.back(), "exit 1");
}

TEST_F(Program, AKeysFileIsTypedBeforeTheKeysOption) {
    testing::writeBytes(shots / "keys.txt", {'E', 'n', 't', 'e', 'r', '\n', 'R', 'i', 'g', 'h', 't', '\n'});
    const auto run = runProcess(data.path(), "Down", {"--keys-file", (shots / "keys.txt").string()});
    EXPECT_EQ(eventsOf(run.trace, {"key"}), (std::vector<std::string>{"key Enter", "key Right", "key Down"}));
    expectHighlighted(run.screenshot, 4, "Right then Down from California");
}

TEST_F(Program, AKeyFileMayHoldCommentsBlankLinesAndAnyCase) {
    const std::string text = "# From the title to the map\n\nenter\n\n# one step east\nRIGHT  # Nevada\n";
    testing::writeBytes(shots / "keys.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
    const auto run = runProcess(data.path(), "down", {"--keys-file", (shots / "keys.txt").string()});
    EXPECT_EQ(eventsOf(run.trace, {"key"}), (std::vector<std::string>{"key Enter", "key Right", "key Down"}));
    expectHighlighted(run.screenshot, 4, "Right then Down from California");
}

TEST_F(Program, AnUnknownKeyTokenIsNamedWithItsFileLineAndColumn) {
    const std::string text = "Enter\n# a comment\nRight Jump\n";
    testing::writeBytes(shots / "keys.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
    const auto inFile = runProcess(data.path(), "Esc", {"--keys-file", (shots / "keys.txt").string()});
    EXPECT_EQ(inFile.status, 2);
    EXPECT_EQ(inFile.errors, "kestovar: " + (shots / "keys.txt").string() +
                                 ": unknown key token \"Jump\" at line 3, column 7; the tokens are " +
                                 script::scriptTokenList() + "\n");
    const auto inOption = runProcess(data.path(), "Enter Rihgt");
    EXPECT_EQ(inOption.status, 2);
    EXPECT_EQ(inOption.errors,
              "kestovar: --keys: unknown key token \"Rihgt\" at line 1, column 7; the tokens are " +
                  script::scriptTokenList() + "\n");
}

TEST_F(Program, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const auto run =
        runProcess(data.path(), "Enter shot:" + (data / "no-such-folder" / "x.png").string() + " Esc");
    EXPECT_EQ(run.status, 1) << "the program ended well, but the screenshot asked for is missing";
    EXPECT_NE(run.errors.find("screenshot"), std::string::npos) << run.errors;
    EXPECT_EQ(run.trace.back(), "exit 1");
}

TEST_F(Program, ReadsTheUsersSettingsFileAndTheCommandLineWins) {
    const std::string config = (shots / "config").string();
    std::filesystem::create_directories(shots / "config" / "kestovar");
    const std::string settings = "# mine\nfrontend = \"headless\"\nkeys = \"enter esc\"\n";
    testing::writeBytes(shots / "config" / "kestovar" / "kestovar.toml",
                        std::vector<std::uint8_t>(settings.begin(), settings.end()));
    const std::string environment =
        "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + shots.path().string() + " XDG_CONFIG_HOME=" + config;
    const std::vector<std::string> run = {KESTOVAR_BINARY, "--data-dir", data.path().string(), "--verbose"};
    const auto fromFile = testing::runCommand(run, environment);
    EXPECT_EQ(fromFile.status, 0) << "the file's keys go through the closing screen: " << fromFile.errors;
    EXPECT_EQ(fromFile.errors, "kestovar: settings read from " + config + "/kestovar/kestovar.toml\n");

    std::vector<std::string> withKeys = run;
    withKeys.insert(withKeys.end(), {"--keys", "Enter"});
    EXPECT_EQ(testing::runCommand(withKeys, environment).status, 3) << "--keys replaced the file's keys";

    std::vector<std::string> noConfig = run;
    noConfig.emplace_back("--no-config");
    const auto without = testing::runCommand(noConfig, environment);
    EXPECT_EQ(without.status, 2) << "no front end chosen, no display, no terminal";

    const std::string bad = "frontend = \"headless\"\nscale = 0\n";
    testing::writeBytes(shots / "config" / "kestovar" / "kestovar.toml",
                        std::vector<std::uint8_t>(bad.begin(), bad.end()));
    const auto refused = testing::runCommand(run, environment);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.errors,
              "kestovar: " + config +
                  "/kestovar/kestovar.toml:2: scale: \"0\" is not a whole number from 1 to 16\n");
}

TEST_F(Program, AStaleDisplayVariableIsNoDisplayAndVerboseSaysWhatEachFrontEndFound) {
    // What tmux and SSH leave behind: DISPLAY set, no server there.
    const std::string environment = "env -u WAYLAND_DISPLAY DISPLAY=:59001 HOME=" + shots.path().string() +
                                    " XDG_CONFIG_HOME=" + (shots / "no-config").string();
    const auto run =
        testing::runCommand({KESTOVAR_BINARY, "--data-dir", data.path().string(), "--verbose"}, environment);
    EXPECT_EQ(run.status, 2) << "neither the window nor, on a pipe, the terminal";
    const std::string notAnswered = "DISPLAY \":59001\" does not answer at /tmp/.X11-unix/X59001";
    EXPECT_NE(run.errors.find("kestovar: the window is not chosen: " + notAnswered), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("kestovar: the terminal is not chosen: standard output is not a terminal\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(notAnswered +
                              ": No such file or directory and standard output is not a terminal: "
                              "choose one with --frontend"),
              std::string::npos)
        << run.errors;
}

TEST_F(Program, UsageErrorsExitWithTwo) {
    EXPECT_EQ(runProcess(data.path(), "Enter Jump").status, 2);
    EXPECT_EQ(runProcess(data.path(), "Enter", {"--frontend", "pager"}).status, 2);
}

} // namespace
} // namespace kestovar
