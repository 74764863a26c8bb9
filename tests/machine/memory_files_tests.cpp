// The program's files handed to the machine in memory, as the browser page hands them, must read exactly
// as the same files in a data folder.
#include "machine/failure.h"
#include "machine/picture_file.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace kestovar::machine {
namespace {

using testing::failureOf;
using testing::Machine;
using testing::TempDir;

constexpr std::size_t recordLength = 10;

std::vector<std::uint8_t> numberedBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(1 + i % 251);
    }
    return bytes;
}

// The same files, in a folder or in memory.
enum class Storage { folder, memory };

MachineOptions optionsWith(Storage storage, const TempDir& dir, const std::vector<MemoryFile>& files) {
    MachineOptions options;
    options.dataDir = dir.path();
    if (storage == Storage::memory) {
        options.memoryFiles = files;
    } else {
        for (const MemoryFile& file : files) {
            testing::writeBytes(dir / file.name, file.bytes);
        }
    }
    return options;
}

struct RecordCase {
    const char* name;
    std::int32_t record;
    std::size_t fileBytes;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordReads : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordReads, AreTheSameFromMemoryAsFromAFolder) {
    const RecordCase& c = GetParam();
    const std::vector<MemoryFile> files{{"facts.dat", numberedBytes(c.fileBytes)}};
    std::vector<std::vector<std::uint8_t>> read;
    for (const Storage storage : {Storage::folder, Storage::memory}) {
        TempDir dir;
        Machine machine(optionsWith(storage, dir, files));
        machine.services->openRecordFile(1, "facts.dat", recordLength);
        machine.services->defineFields(1, std::vector<int>{4, 6});
        machine.services->readRecord(1, c.record);
        const std::string both =
            std::string(machine.services->field(1, 0)) + std::string(machine.services->field(1, 1));
        read.emplace_back(both.begin(), both.end());
    }
    EXPECT_EQ(read[0], read[1]);
    // The expected bytes from the file itself: the record's slice, zeros where the file has ended.
    std::vector<std::uint8_t> expected(recordLength, 0);
    const auto start = static_cast<std::size_t>(c.record - 1) * recordLength;
    for (std::size_t i = 0; i < recordLength && start + i < c.fileBytes; ++i) {
        expected[i] = files[0].bytes[start + i];
    }
    EXPECT_EQ(read[1], expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, RecordReads, ::testing::Values(
    RecordCase{"First", 1, 30},
    RecordCase{"Last", 3, 30},
    RecordCase{"PartlyPastTheEnd", 3, 25},
    RecordCase{"WhollyPastTheEnd", 7, 30},
    RecordCase{"FarPastTheEnd", 2147483647, 30},
    RecordCase{"OfAnEmptyFile", 1, 0}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

class MemoryFiles : public ::testing::Test {
  protected:
    MachineOptions inMemory(std::vector<MemoryFile> files) {
        MachineOptions options;
        options.dataDir = dir.path();
        options.memoryFiles = std::move(files);
        return options;
    }
    TempDir dir;
};

TEST_F(MemoryFiles, HoldPicturesThatLoadAsFromAFile) {
    VideoMemory memory{};
    for (std::size_t i = 0; i < memory.size(); ++i) {
        memory[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    Machine machine(inMemory({{"kestovar.000", encodePictureFile(pictureOfScreen(memory))}}));
    machine.services->setScreenMode(1);
    machine.services->loadPicture("kestovar.000");
    EXPECT_EQ(machine.display().memory(), memory);
}

TEST_F(MemoryFiles, FailAsFilesDoForAMissingOrShortPicture) {
    std::vector<std::uint8_t> shortPicture = encodePictureFile(pictureOfScreen(VideoMemory{}));
    shortPicture.resize(shortPicture.size() - 1);
    Machine machine(inMemory({{"short", shortPicture}, {"stub", {0xFD, 0, 0xB8}}}));
    machine.services->setScreenMode(1);
    EXPECT_EQ(failureOf([&] { machine.services->loadPicture("missing"); }), ErrorCode::fileNotFound);
    EXPECT_EQ(failureOf([&] { machine.services->loadPicture("short"); }), ErrorCode::badFileMode);
    EXPECT_EQ(failureOf([&] { machine.services->loadPicture("stub"); }), ErrorCode::badFileMode);
}

TEST_F(MemoryFiles, AreTheOnlyPlaceLookedIn) {
    testing::writeBytes(dir / "only-on-disk", encodePictureFile(pictureOfScreen(VideoMemory{})));
    Machine machine(inMemory({}));
    machine.services->setScreenMode(1);
    EXPECT_EQ(failureOf([&] { machine.services->loadPicture("only-on-disk"); }), ErrorCode::fileNotFound);
}

TEST_F(MemoryFiles, OpenAMissingRecordFileEmptyWithoutCreatingIt) {
    Machine machine(inMemory({}));
    machine.services->openRecordFile(1, "new.dat", recordLength);
    machine.services->defineFields(1, std::vector<int>{10});
    machine.services->readRecord(1, 1);
    EXPECT_EQ(machine.services->field(1, 0), std::string(recordLength, '\0'));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.dat"));
    EXPECT_EQ(failureOf([&] { machine.services->readRecord(1, 0); }), ErrorCode::badRecordNumber);
}

} // namespace
} // namespace kestovar::machine
