#include "frontends/window/screenshot.h"

#include "frontends/window/picture_composer.h"

#include "support/host_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kestovar::frontends::window {
namespace {

Frame patterned(int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Every pixel different, so that a misplaced one shows.
            frame.pixels.push_back(static_cast<std::uint32_t>(x * 0x010203 + y * 0x0A0B00) & 0xFFFFFF);
        }
    }
    return frame;
}

TEST(PixelAspect, IsThePixelShapeOnAFourByThreeMonitor) {
    const host::PixelAspect low = pixelAspectOf(patterned(320, 200));
    EXPECT_EQ(low.x, 5U);
    EXPECT_EQ(low.y, 6U);
    const host::PixelAspect high = pixelAspectOf(patterned(640, 200));
    EXPECT_EQ(high.x, 5U);
    EXPECT_EQ(high.y, 12U);
}

TEST(AspectCopy, RepeatsEachLowResolutionPixelFiveAcrossAndSixDown) {
    const Frame frame = patterned(320, 200);
    const Frame copy = aspectCorrectCopy(frame);
    ASSERT_EQ(copy.width, 1600);
    ASSERT_EQ(copy.height, 1200);
    for (int y = 0; y < copy.height; ++y) {
        for (int x = 0; x < copy.width; ++x) {
            ASSERT_EQ(copy.at(x, y), frame.at(x / 5, y / 6)) << x << "," << y;
        }
    }
}

TEST(AspectCopy, AveragesTheHighResolutionPixelsThatShareAColumn) {
    // Black and white columns: five output columns take two screen columns, the middle one half of each.
    Frame frame;
    frame.width = 640;
    frame.height = 200;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            frame.pixels.push_back(x % 2 == 0 ? 0x000000 : 0xFFFF00);
        }
    }
    const Frame copy = aspectCorrectCopy(frame);
    ASSERT_EQ(copy.width, 1600);
    ASSERT_EQ(copy.height, 1200);
    const std::uint32_t expected[5] = {0x000000, 0x000000, 0x808000, 0xFFFF00, 0xFFFF00};
    for (int y : {0, 5, 6, 1199}) {
        for (int x = 0; x < 1600; ++x) {
            ASSERT_EQ(copy.at(x, y), expected[x % 5]) << x << "," << y;
        }
    }
}

TEST(ScreenshotFiles, NeverOverwriteEarlierOnes) {
    const testing::TempDir dir;
    const Frame frame = patterned(320, 200);
    ScreenshotFiles first;
    ASSERT_EQ(saveScreenshots(dir.path(), "20250102-030405", frame, frame, Look::sharp, first), "");
    EXPECT_EQ(first.raw, dir / "kestovar-20250102-030405.png");
    EXPECT_EQ(first.scaled, dir / "kestovar-20250102-030405-1600x1200.png");
    // A scaled copy left without its raw file keeps its number from the next pair, and so does a raw file
    // left without its scaled copy.
    testing::writeBytes(dir / "kestovar-20250102-030405-2-1600x1200.png", {1});
    testing::writeBytes(dir / "kestovar-20250102-030405-3.png", {2});
    ScreenshotFiles second;
    ASSERT_EQ(saveScreenshots(dir.path(), "20250102-030405", frame, frame, Look::sharp, second), "");
    EXPECT_EQ(second.raw, dir / "kestovar-20250102-030405-4.png");
    EXPECT_EQ(second.scaled, dir / "kestovar-20250102-030405-4-1600x1200.png");
    EXPECT_EQ(testing::readPngFrame(first.raw).pixels, frame.pixels);
    EXPECT_EQ(testing::readBytes(dir / "kestovar-20250102-030405-2-1600x1200.png"),
              std::vector<std::uint8_t>{1});
    EXPECT_EQ(testing::readBytes(dir / "kestovar-20250102-030405-3.png"), std::vector<std::uint8_t>{2});
    EXPECT_FALSE(std::filesystem::exists(dir / "kestovar-20250102-030405-3-1600x1200.png"));
}

// A disk with room for the small raw file but not its 1600x1200 copy keeps neither: the pair is saved
// both or not at all.
TEST(ScreenshotFiles, APairIsSavedWholeOrNotAtAll) {
    const testing::TempDir dir;
    Frame frame = patterned(320, 200);
    std::fill(frame.pixels.begin() + 320 * 100, frame.pixels.end(), 0x0000AAU); // a screen of few colours
    std::string raw;
    std::string scaled;
    ASSERT_TRUE(host::encodeRgbPng(frame, pixelAspectOf(frame), raw));
    ASSERT_TRUE(host::encodeRgbPng(aspectCorrectCopy(frame), host::PixelAspect{1, 1}, scaled));
    ASSERT_LT(raw.size() * 2, scaled.size()) << "the fixture needs a raw file much smaller than its copy";
    ScreenshotFiles files;
    std::string error;
    {
        const testing::DiskFullAfter room((raw.size() + scaled.size()) / 2);
        error = saveScreenshots(dir.path(), "stamp", frame, frame, Look::sharp, files);
    }
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a half of the pair, or a temporary file, was left";
    // With room again, the same shot is saved whole under the first name.
    ASSERT_EQ(saveScreenshots(dir.path(), "stamp", frame, frame, Look::sharp, files), "");
    EXPECT_EQ(files.raw, dir / "kestovar-stamp.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(files.scaled));
}

// Windows saving into one folder in the same second each claim a name of their own: as many files as
// saves, none replaced by another, no temporary file left.
TEST(ScreenshotFiles, SavesAtTheSameMomentEachGetTheirOwnName) {
    const testing::TempDir dir;
    constexpr int writers = 4;
    constexpr int shotsEach = 15;
    std::vector<std::vector<std::filesystem::path>> saved(writers);
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([&dir, &saved, writer] {
            // Each writer's frame differs, so that a replaced file shows as the wrong picture.
            Frame frame = patterned(320, 200);
            frame.pixels[0] = static_cast<std::uint32_t>(writer);
            for (int shot = 0; shot < shotsEach; ++shot) {
                ScreenshotFiles files;
                if (saveScreenshots(dir.path(), "20250102-030405", frame, frame, Look::sharp, files)
                        .empty()) {
                    saved[static_cast<std::size_t>(writer)].push_back(files.raw);
                    saved[static_cast<std::size_t>(writer)].push_back(files.scaled);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<std::filesystem::path> names;
    for (int writer = 0; writer < writers; ++writer) {
        EXPECT_EQ(saved[static_cast<std::size_t>(writer)].size(), static_cast<std::size_t>(2 * shotsEach));
        for (const auto& path : saved[static_cast<std::size_t>(writer)]) {
            names.insert(path);
            EXPECT_EQ(testing::readPngFrame(path).pixels[0], static_cast<std::uint32_t>(writer)) << path;
        }
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(2 * writers * shotsEach));
    std::size_t onDisk = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
        ++onDisk;
    }
    EXPECT_EQ(onDisk, names.size());
}

// The pixel shape as the pHYs chunk of a PNG file records it.
std::optional<std::pair<std::uint32_t, std::uint32_t>> physOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("pHYs");
    if (at == std::string::npos || at + 13 > bytes.size()) {
        return std::nullopt;
    }
    auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
        }
        return value;
    };
    EXPECT_EQ(bytes[at + 12], 0) << "unit: none, a ratio only";
    return std::pair{word(at + 4), word(at + 8)};
}

// Both files of one Ctrl+F5, in a look, as they were written.
struct SavedShot {
    ScreenshotFiles files;
    Frame raw;
    Frame scaled;
};

SavedShot saveShot(const testing::TempDir& dir, const Frame& frame, Look look) {
    SavedShot shot;
    EXPECT_EQ(saveScreenshots(dir.path(), "stamp", frame, frame, look, shot.files), "");
    shot.raw = testing::readPngFrame(shot.files.raw);
    shot.scaled = testing::readPngFrame(shot.files.scaled);
    return shot;
}

TEST(SaveScreenshots, WritesTheScreenAsItIsAndTheMonitorShapedCopy) {
    const testing::TempDir dir;
    const Frame frame = patterned(320, 200);
    const SavedShot shot = saveShot(dir, frame, Look::sharp);
    EXPECT_EQ(shot.raw.width, 320);
    EXPECT_EQ(shot.raw.height, 200);
    EXPECT_EQ(shot.raw.pixels, frame.pixels);
    EXPECT_EQ(physOf(shot.files.raw), (std::pair<std::uint32_t, std::uint32_t>{5, 6}));
    EXPECT_EQ(shot.scaled.width, 1600);
    EXPECT_EQ(shot.scaled.height, 1200);
    EXPECT_EQ(shot.scaled.pixels, aspectCorrectCopy(frame).pixels);
    EXPECT_EQ(physOf(shot.files.scaled), (std::pair<std::uint32_t, std::uint32_t>{1, 1}));
}

TEST(SaveScreenshots, TheScaledCopyShowsTheLookTheRawFileTheScreen) {
    const testing::TempDir dir;
    const Frame frame = patterned(320, 200);
    const SavedShot shot = saveShot(dir, frame, Look::crt);
    EXPECT_EQ(shot.raw.pixels, frame.pixels);
    EXPECT_EQ(shot.scaled.pixels, composedCopy(frame, Size{1600, 1200}, Look::crt).pixels);
    EXPECT_NE(shot.scaled.pixels, aspectCorrectCopy(frame).pixels);
}

TEST(SaveScreenshots, ReportsAFolderThatCannotBeWritten) {
    const testing::TempDir dir;
    ScreenshotFiles files;
    EXPECT_NE(saveScreenshots(dir / "missing", "stamp", patterned(320, 200), patterned(320, 200), Look::sharp,
                              files),
              "");
}

} // namespace
} // namespace kestovar::frontends::window
