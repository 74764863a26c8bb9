#include "machine/failure.h"
#include "machine/picture_file.h"
#include "support/machine_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace kestovar::machine {
namespace {

using testing::Machine;
using testing::TempDir;
using testing::writeBytes;

// A header for segment:offset and length, followed by dataBytes bytes of fill.
std::vector<std::uint8_t> pictureBytes(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                                       std::size_t dataBytes, std::uint8_t fill = 0) {
    std::vector<std::uint8_t> bytes(7 + dataBytes, fill);
    bytes[0] = 0xFD;
    bytes[1] = static_cast<std::uint8_t>(segment & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(segment >> 8);
    bytes[3] = static_cast<std::uint8_t>(offset & 0xFF);
    bytes[4] = static_cast<std::uint8_t>(offset >> 8);
    bytes[5] = static_cast<std::uint8_t>(length & 0xFF);
    bytes[6] = static_cast<std::uint8_t>(length >> 8);
    return bytes;
}

ErrorCode loadFailure(Machine& machine, const std::string& name) {
    try {
        machine.services->loadPicture(name);
    } catch (const Failure& failure) {
        return failure.code();
    }
    ADD_FAILURE() << "loaded " << name;
    return ErrorCode::illegalFunctionCall;
}

class PictureLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.services->setScreenMode(1);
        machine.services->hideKeyLine();
        machine.services->setColors(0, 7);
    }
    TempDir dir;
    Machine machine{dir.path()};
};

TEST_F(PictureLoad, CopiesTheBytesIntoDisplayMemoryAsTheyAre) {
    VideoMemory memory{};
    for (std::size_t i = 0; i < memory.size(); ++i) {
        memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    writeBytes(dir / "p", encodePictureFile(pictureOfScreen(memory)));
    machine.services->locate(5, 6);
    machine.services->loadPicture("p");
    EXPECT_EQ(machine.display().memory(), memory);
    EXPECT_EQ(machine.display().cursorRow(), 5) << "the cursor stays";
    EXPECT_EQ(machine.display().palette(), 1) << "the palette stays";
    // Pixel (1, 1) lives in the odd bank: byte 0x2000, second pixel.
    EXPECT_EQ(machine.display().pixel(1, 1), (memory[0x2000] >> 4) & 3);
}

TEST_F(PictureLoad, AScreenSavedAsAPictureLoadsBackByteForByte) {
    machine.services->plotPoint(7, 9, 2);
    machine.services->printText("Hello");
    const VideoMemory before = machine.display().memory();
    writeBytes(dir / "saved", encodePictureFile(pictureOfScreen(before)));
    machine.services->clearScreen();
    machine.services->loadPicture("saved");
    EXPECT_EQ(machine.display().memory(), before);
}

TEST_F(PictureLoad, MissingFileIsFileNotFound) {
    EXPECT_EQ(loadFailure(machine, "kestovar.000"), ErrorCode::fileNotFound);
}

TEST_F(PictureLoad, ShortFilesAreBadFileMode) {
    writeBytes(dir / "empty", {});
    writeBytes(dir / "six", {0xFD, 0, 0xB8, 0, 0, 0});
    writeBytes(dir / "short-data", pictureBytes(0xB800, 0, 100, 99, 0xAA));
    for (const char* name : {"empty", "six", "short-data"}) {
        EXPECT_EQ(loadFailure(machine, name), ErrorCode::badFileMode) << name;
    }
    EXPECT_EQ(machine.display().memory()[0], 0) << "a refused picture changes nothing";
}

TEST_F(PictureLoad, BytesAimedOutsideDisplayMemoryAreIgnored) {
    writeBytes(dir / "elsewhere", pictureBytes(0xA000, 0, 16, 16, 0xFF));
    machine.services->loadPicture("elsewhere");
    EXPECT_EQ(testing::pixelsWithColour(machine.display(), 3).size(), 0U);

    // Starts 16 bytes before the end of display memory: only those 16 bytes land.
    writeBytes(dir / "straddling", pictureBytes(0xB800, 0x3FF0, 32, 32, 0xFF));
    machine.services->loadPicture("straddling");
    std::size_t set = 0;
    for (std::uint8_t b : machine.display().memory()) {
        set += b == 0xFF ? 1 : 0;
    }
    EXPECT_EQ(set, 16U);
}

TEST_F(PictureLoad, AHeaderWithAForeignTagStillLoadsAndExtraBytesAreIgnored) {
    auto bytes = pictureBytes(0xB800, 2, 2, 4);
    bytes[0] = 0x00;
    bytes[7] = 0x12;
    bytes[8] = 0x34;
    bytes[9] = 0x56;
    bytes[10] = 0x78;
    writeBytes(dir / "tagged", bytes);
    machine.services->loadPicture("tagged");
    EXPECT_EQ(machine.display().memory()[2], 0x12);
    EXPECT_EQ(machine.display().memory()[3], 0x34);
    EXPECT_EQ(machine.display().memory()[4], 0x00);
}

TEST(PictureFileFormat, EncodesTheHeaderLittleEndian) {
    PictureFile picture;
    picture.offset = 0x1234;
    picture.data = {1, 2, 3};
    const auto bytes = encodePictureFile(picture);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x34, 0x12, 0x03, 0x00, 1, 2, 3}));
    const PictureFile back = parsePictureFile(bytes);
    EXPECT_EQ(back.segment, 0xB800);
    EXPECT_EQ(back.offset, 0x1234);
    EXPECT_EQ(back.data, picture.data);
}

// The one check of a picture the program and its tools take: a whole screen, or why not, in words.
struct WholeScreenCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* problem;
};

void PrintTo(const WholeScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeScreenPicture : public ::testing::TestWithParam<WholeScreenCase> {};

TEST_P(WholeScreenPicture, IsRefusedWithItsReason) {
    EXPECT_EQ(wholeScreenPictureProblem(GetParam().bytes), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WholeScreenPicture,
    ::testing::Values(
        WholeScreenCase{"a whole screen", pictureBytes(0xB800, 0, 0x4000, 0x4000), ""},
        WholeScreenCase{"more after the data", pictureBytes(0xB800, 0, 0x4000, 0x4001), ""},
        WholeScreenCase{"empty", {}, "it has 0 bytes, fewer than the 7 of a picture header"},
        WholeScreenCase{
            "six bytes", {0xFD, 0, 0xB8, 0, 0, 0}, "it has 6 bytes, fewer than the 7 of a picture header"},
        WholeScreenCase{"a page of HTML",
                        {'<', 'h', 't', 'm', 'l', '>', '\n', 'x'},
                        "its first byte is 0x3C, not the picture tag 0xFD"},
        WholeScreenCase{"another segment", pictureBytes(0xB000, 0, 0x4000, 0x4000),
                        "it loads at 0xB000:0x0000, not at the start of the display memory 0xB800:0x0000"},
        WholeScreenCase{"another offset", pictureBytes(0xB800, 0x2000, 0x4000, 0x4000),
                        "it loads at 0xB800:0x2000, not at the start of the display memory 0xB800:0x0000"},
        WholeScreenCase{"half a screen", pictureBytes(0xB800, 0, 0x2000, 0x2000),
                        "it holds 8192 bytes, not the 16384 of the whole display memory"},
        WholeScreenCase{"cut short", pictureBytes(0xB800, 0, 0x4000, 8993),
                        "its header promises 16384 bytes but it has only 8993 after it"}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(PictureFileFormat, TheHeaderIsReadLittleEndianOrNotAtAll) {
    const auto header =
        readPictureHeader(std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x34, 0x12, 0x03, 0x00});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->tag, 0xFD);
    EXPECT_EQ(header->segment, 0xB800);
    EXPECT_EQ(header->offset, 0x1234);
    EXPECT_EQ(header->length, 3);
    EXPECT_FALSE(readPictureHeader(std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x34, 0x12, 0x03}));
}

} // namespace
} // namespace kestovar::machine
