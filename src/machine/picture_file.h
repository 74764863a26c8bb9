#pragma once

#include "machine/display.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestovar::machine {

inline constexpr std::size_t pictureHeaderSize = 7;
inline constexpr std::uint8_t pictureTag = 0xFD;
// A picture is at most its header and a 16-bit length of data; nothing past that is ever read.
inline constexpr std::size_t maxPictureFileBytes = pictureHeaderSize + 0xFFFF;

// A memory image behind its 7-byte header: tag, then little-endian segment, offset and length.
struct PictureFile {
    std::uint8_t tag = pictureTag;
    std::uint16_t segment = videoSegment;
    std::uint16_t offset = 0;
    std::vector<std::uint8_t> data;
};

// A picture as it lies in a buffer: the header's fields and a view of its data bytes.
struct PictureView {
    std::uint8_t tag = pictureTag;
    std::uint16_t segment = videoSegment;
    std::uint16_t offset = 0;
    std::span<const std::uint8_t> data;
};

// The header as it lies in a file, the one reading of its little-endian fields; none for a file shorter
// than a header.
struct PictureHeader {
    std::uint8_t tag = 0;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};
std::optional<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes);

// What keeps the bytes from being a picture of the whole display memory, as the program's pictures are
// (the tag, loaded at 0xB800:0000, 16384 bytes and all of them there), in words for whoever gave the file:
// "its first byte is 0x3C, not the picture tag 0xFD". Empty when nothing does. The machine itself loads
// any picture its header lays out; the program's data files, and the tools that make them, hold this one
// kind.
std::string wholeScreenPictureProblem(std::span<const std::uint8_t> bytes);

// The header's length says how many data bytes follow; extra bytes after them are ignored. A file shorter
// than its header, or than its header says, fails with "Bad file mode".
PictureView viewPictureFile(std::span<const std::uint8_t> bytes);
PictureFile parsePictureFile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodePictureFile(const PictureFile& picture);
// The whole display memory as a picture that loads back byte for byte.
PictureFile pictureOfScreen(const VideoMemory& memory);
// Copies the data to segment:offset; only the bytes that land in the display memory are kept.
void storePicture(const PictureView& picture, Display& display);
void storePicture(const PictureFile& picture, Display& display);

inline std::uint32_t linearAddress(std::uint16_t segment, std::uint32_t offset) {
    // Offsets wrap inside their 64 KiB segment as on the real processor.
    return std::uint32_t{segment} * 16 + (offset & 0xFFFF);
}

} // namespace kestovar::machine
