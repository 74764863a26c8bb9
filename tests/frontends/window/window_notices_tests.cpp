#include "frontends/window/window_notices.h"

#include "support/host_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kestovar::frontends::window {
namespace {

struct NoticeCase {
    const char* name;
    std::string text;
    int columns;
    std::vector<std::string> rows;
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class Notices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(Notices, SitOnTheBottomRowsInTheScreensCharacters) {
    const NoticeCase& c = GetParam();
    const Overlay overlay = noticeOverlay(c.text, c.columns, 25);
    EXPECT_EQ(overlay.firstRow, 26 - static_cast<int>(c.rows.size())) << "its last row the screen's last";
    EXPECT_EQ(overlay.rows, c.rows);
}

const std::string saved = "Saved kestovar-20261225-001500.png in ~/Pictures/KESTOVAR";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Notices, ::testing::Values(
    NoticeCase{"ShortTextAsItIs", "Saved kestovar-20261225-001500.png", 40, {" Saved kestovar-20261225-001500.png"}},
    NoticeCase{"ExactlyFillsTheRoom", std::string(38, 'x'), 40, {" " + std::string(38, 'x')}},
    NoticeCase{"AWordTooLongCutWithDots", std::string(39, 'x'), 40, {" " + std::string(35, 'x') + "..."}},
    NoticeCase{"EightyColumnsHoldMore", std::string(60, 'y'), 80, {" " + std::string(60, 'y')}},
    NoticeCase{"TheFileAndItsFolderOnTwoRows", saved, 40,
               {" Saved kestovar-20261225-001500.png in", " ~/Pictures/KESTOVAR"}},
    NoticeCase{"TheFileAndItsFolderOnOneRowOfEighty", saved, 80, {" " + saved}},
    NoticeCase{"NoMoreThanThreeRows", "one two three four five six", 9,
               {" one two", " three", " four..."}},
    NoticeCase{"NonAsciiOneQuestionMarkEach", "Saved /home/j\xC3\xBCrgen/\xE2\x82\xAC.png", 40,
               {" Saved /home/j?rgen/?.png"}},
    NoticeCase{"ControlBytesNeverReachTheScreen", "a\x1B[2Jb\x07", 40, {" a?[2Jb?"}}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

TEST(SavedNotice, NamesTheFileAndItsFolderWithTheHomeAsATilde) {
    const struct {
        const char* file;
        const char* home;
        const char* said;
    } cases[] = {
        {"/home/me/Pictures/KESTOVAR/kestovar-1.png", "/home/me",
         "Saved kestovar-1.png in ~/Pictures/KESTOVAR"},
        {"/home/me/Pictures/KESTOVAR/kestovar-1.png", "/home/me/",
         "Saved kestovar-1.png in ~/Pictures/KESTOVAR"},
        {"/home/me/kestovar-1.png", "/home/me", "Saved kestovar-1.png in ~"},
        {"/home/mine/shots/kestovar-1.png", "/home/me", "Saved kestovar-1.png in /home/mine/shots"},
        {"/srv/shots/kestovar-1.png", "/home/me", "Saved kestovar-1.png in /srv/shots"},
        {"/home/me/../other/kestovar-1.png", "/home/me", "Saved kestovar-1.png in /home/other"},
        {"/home/me/shots/kestovar-1.png", "", "Saved kestovar-1.png in /home/me/shots"},
        {"/home/me/shots/kestovar-1.png", "relative", "Saved kestovar-1.png in /home/me/shots"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(savedNotice(c.file, c.home), c.said) << c.file << " with HOME " << c.home;
    }
}

TEST(BellFlash, LightsTheEdgeAndLeavesTheRest) {
    for (const int width : {320, 640}) {
        Frame frame;
        frame.width = width;
        frame.height = 200;
        frame.pixels.assign(static_cast<std::size_t>(width) * 200, 0x0000AA);
        paintBellFlash(frame);
        const int across = width / 160;
        EXPECT_EQ(frame.at(0, 0), 0xFFFFFFU);
        EXPECT_EQ(frame.at(width / 2, 1), 0xFFFFFFU);
        EXPECT_EQ(frame.at(width / 2, 2), 0x0000AAU);
        EXPECT_EQ(frame.at(width / 2, 197), 0x0000AAU);
        EXPECT_EQ(frame.at(width / 2, 198), 0xFFFFFFU);
        EXPECT_EQ(frame.at(across - 1, 100), 0xFFFFFFU);
        EXPECT_EQ(frame.at(across, 100), 0x0000AAU);
        EXPECT_EQ(frame.at(width - across, 100), 0xFFFFFFU);
        EXPECT_EQ(frame.at(width - across - 1, 100), 0x0000AAU);
    }
}

} // namespace
} // namespace kestovar::frontends::window
