#include "frontends/terminal/detection.h"
#include "frontends/terminal/terminfo.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace kestovar::frontends::terminal {
namespace {

// A terminfo folder of its own, compiled by tic from the entries given, as TERMINFO for the test.
class OwnTerminfo : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* before = std::getenv("TERMINFO");
        saved_ = before ? std::optional<std::string>(before) : std::nullopt;
        const auto source = folder_ / "entries.src";
        std::ofstream(source) << "kestovar-direct|24-bit by RGB, colors#0x1000000, RGB,\n"
                                 "kestovar-tc|24-bit by Tc, colors#256, Tc,\n"
                                 "kestovar-8|eight colours, colors#8,\n"
                                 "kestovar-mono|no colours, bw,\n";
        const std::string command =
            "tic -x -o '" + folder_.path().string() + "' '" + source.string() + "' 2>/dev/null";
        compiled = std::system(command.c_str()) == 0;
        ::setenv("TERMINFO", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TERMINFO", saved_->c_str(), 1);
        } else {
            ::unsetenv("TERMINFO");
        }
    }

    bool compiled = false;

  private:
    testing::TempDir folder_;
    std::optional<std::string> saved_;
};

TEST_F(OwnTerminfo, ReadsTheColoursAnEntryGives) {
    if (!compiled) {
        GTEST_SKIP() << "tic could not compile the entries";
    }
    EXPECT_EQ(terminfoColoursOf("kestovar-direct"), (TerminfoColours{true, 1 << 24, true}));
    EXPECT_EQ(terminfoColoursOf("kestovar-tc"), (TerminfoColours{true, 256, true}));
    EXPECT_EQ(terminfoColoursOf("kestovar-8"), (TerminfoColours{true, 8, false}));
    EXPECT_EQ(terminfoColoursOf("kestovar-mono"), (TerminfoColours{true, 0, false}));
    EXPECT_EQ(terminfoColoursOf("kestovar-no-such-terminal"), TerminfoColours{});
    EXPECT_EQ(terminfoColoursOf(""), TerminfoColours{});
}

TEST_F(OwnTerminfo, TheEnvironmentCarriesTheEntryOfItsTerm) {
    if (!compiled) {
        GTEST_SKIP() << "tic could not compile the entries";
    }
    const char* before = std::getenv("TERM");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("TERM", "kestovar-8", 1);
    const TerminalEnvironment environment = currentEnvironment();
    if (saved) {
        ::setenv("TERM", saved->c_str(), 1);
    } else {
        ::unsetenv("TERM");
    }
    EXPECT_EQ(environment.terminfo, (TerminfoColours{true, 8, false}));
}

} // namespace
} // namespace kestovar::frontends::terminal
