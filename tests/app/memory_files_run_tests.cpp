// The browser page hands the program its files in memory: the whole program must run on them as on the
// same files in a data folder.
#include "app/run_program.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kestovar::app {
namespace {

// Runs the program twice on equal data, first from the folder and then from memory, and compares
// the last screens.
TEST(MemoryFiles, RunTheWholeProgramAsTheFolderDoes) {
    const testing::TempDir dir;
    testing::writeFixturePictures(dir.path());
    testing::writeBytes(dir / "kestovar.dat", testing::distinctFactFile(50));
    // Filled before either run, so both start from the same bytes whatever a run may write to the
    // folder. Directory order is unspecified, so the program must find these files by name.
    std::vector<machine::MemoryFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        files.push_back({entry.path().filename().string(), testing::readBytes(entry.path())});
    }
    const std::string keys = "Enter Right Down Enter PgDn";
    std::vector<frontends::Frame> screens;
    for (const bool memory : {false, true}) {
        machine::MachineOptions options;
        // Set in both runs, so memoryFiles is the only difference between them.
        options.dataDir = dir.path();
        if (memory) {
            options.memoryFiles = files;
        }
        frontends::headless::HeadlessFrontEnd frontEnd;
        meaning::ScreenMeaning meaning;
        // The keys stop on the sheet without an Esc, hence the status for ended input.
        EXPECT_EQ(testing::runProgramWithKeys(frontEnd, meaning, std::move(options), keys),
                  machine::inputEndedExitStatus);
        screens.push_back(frontEnd.lastFrame());
    }
    EXPECT_EQ(screens[0].pixels, screens[1].pixels);
    const auto& pixels = screens[1].pixels;
    ASSERT_FALSE(pixels.empty());
    // Two blank screens would be equal as well. If all pixels match the first one, the count
    // equals the size and the test fails.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels.front()),
              static_cast<std::ptrdiff_t>(pixels.size()))
        << "the info sheet is one flat colour: nothing was read";
}

} // namespace
} // namespace kestovar::app
