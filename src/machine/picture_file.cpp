#include "machine/picture_file.h"

#include "machine/decimal.h"
#include "machine/failure.h"

#include <algorithm>

namespace kestovar::machine {

namespace {

std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// "0x3C", "0xB800": the digits a message names a byte or a word by.
std::string hexText(unsigned value, int digits) {
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        text += hexDigits[(value >> shift) & 0xFU];
    }
    return text;
}

void writeLe16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < pictureHeaderSize) {
        return std::nullopt;
    }
    return PictureHeader{bytes[0], readLe16(bytes, 1), readLe16(bytes, 3), readLe16(bytes, 5)};
}

std::string wholeScreenPictureProblem(std::span<const std::uint8_t> bytes) {
    const auto header = readPictureHeader(bytes);
    if (!header) {
        return "it has " + decimal(bytes.size()) + " bytes, fewer than the " + decimal(pictureHeaderSize) +
               " of a picture header";
    }
    if (header->tag != pictureTag) {
        return "its first byte is " + hexText(header->tag, 2) + ", not the picture tag " +
               hexText(pictureTag, 2);
    }
    if (header->segment != videoSegment || header->offset != 0) {
        return "it loads at " + hexText(header->segment, 4) + ":" + hexText(header->offset, 4) +
               ", not at the start of the display memory " + hexText(videoSegment, 4) + ":0x0000";
    }
    if (header->length != videoMemorySize) {
        return "it holds " + decimal(header->length) + " bytes, not the " + decimal(videoMemorySize) +
               " of the whole display memory";
    }
    if (const std::size_t data = bytes.size() - pictureHeaderSize; data < header->length) {
        return "its header promises " + decimal(header->length) + " bytes but it has only " + decimal(data) +
               " after it";
    }
    return {};
}

PictureView viewPictureFile(std::span<const std::uint8_t> bytes) {
    const auto header = readPictureHeader(bytes);
    if (!header) {
        throw Failure(ErrorCode::badFileMode, "picture shorter than its header");
    }
    PictureView picture;
    picture.tag = header->tag;
    picture.segment = header->segment;
    picture.offset = header->offset;
    const std::size_t length = header->length;
    if (bytes.size() - pictureHeaderSize < length) {
        throw Failure(ErrorCode::badFileMode, "picture shorter than its header says");
    }
    picture.data = bytes.subspan(pictureHeaderSize, length);
    return picture;
}

PictureFile parsePictureFile(std::span<const std::uint8_t> bytes) {
    const PictureView view = viewPictureFile(bytes);
    PictureFile picture;
    picture.tag = view.tag;
    picture.segment = view.segment;
    picture.offset = view.offset;
    picture.data.assign(view.data.begin(), view.data.end());
    return picture;
}

std::vector<std::uint8_t> encodePictureFile(const PictureFile& picture) {
    std::vector<std::uint8_t> out;
    out.reserve(pictureHeaderSize + picture.data.size());
    out.push_back(picture.tag);
    writeLe16(out, picture.segment);
    writeLe16(out, picture.offset);
    writeLe16(out, static_cast<std::uint16_t>(picture.data.size()));
    out.insert(out.end(), picture.data.begin(), picture.data.end());
    return out;
}

PictureFile pictureOfScreen(const VideoMemory& memory) {
    PictureFile picture;
    picture.data.assign(memory.begin(), memory.end());
    return picture;
}

void storePicture(const PictureView& picture, Display& display) {
    const std::uint32_t start = linearAddress(picture.segment, picture.offset);
    const bool noWrap = std::uint32_t{picture.offset} + picture.data.size() <= 0x10000;
    if (noWrap && start >= videoBaseAddress &&
        start + picture.data.size() <= videoBaseAddress + videoMemorySize) {
        std::copy(picture.data.begin(), picture.data.end(),
                  display.memory().begin() + (start - videoBaseAddress));
        return;
    }
    for (std::size_t i = 0; i < picture.data.size(); ++i) {
        display.storeByte(linearAddress(picture.segment, picture.offset + static_cast<std::uint32_t>(i)),
                          picture.data[i]);
    }
}

void storePicture(const PictureFile& picture, Display& display) {
    storePicture(PictureView{picture.tag, picture.segment, picture.offset, picture.data}, display);
}

} // namespace kestovar::machine
