#include "frontends/window/screenshot.h"

#include "frontends/window/picture_composer.h"

#include "host/message_text.h"
#include "host/output_file.h"
#include "host/resample.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <system_error>
#include <vector>

namespace kestovar::frontends::window {

host::PixelAspect pixelAspectOf(const Frame& frame) {
    // Width over height of one pixel: (4 / width) / (3 / height) of the picture, in lowest terms.
    if (frame.width <= 0 || frame.height <= 0) {
        return host::PixelAspect{};
    }
    const auto x = static_cast<std::uint32_t>(4 * frame.height);
    const auto y = static_cast<std::uint32_t>(3 * frame.width);
    const std::uint32_t common = std::gcd(x, y);
    return host::PixelAspect{x / common, y / common};
}

Frame aspectCorrectCopy(const Frame& frame) {
    return host::resampleArea(frame, aspectCopyWidth, aspectCopyHeight);
}

ScreenshotFiles screenshotFiles(const std::filesystem::path& dir, std::string_view stamp, int number) {
    const std::string base = "kestovar-" + std::string(stamp);
    const std::string name = number == 1 ? base : base + "-" + std::to_string(number);
    return ScreenshotFiles{dir / (name + ".png"), dir / (name + "-1600x1200.png")};
}

Frame scaledCopy(const Frame& frame, Look look) {
    return look == Look::crt ? composedCopy(frame, Size{aspectCopyWidth, aspectCopyHeight}, look)
                             : aspectCorrectCopy(frame);
}

namespace {

// The file's bytes under a temporary name, ready to take a name of the pair's.
void prepare(host::OutputFile& file, const std::string& bytes) {
    if (file.open()) {
        file.write(bytes);
        file.prepare();
    }
}

} // namespace

std::string saveScreenshots(const std::filesystem::path& dir, std::string_view stamp, const Frame& frame,
                            const Frame& inLook, Look look, ScreenshotFiles& files) {
    files = screenshotFiles(dir, stamp, 1);
    std::string raw;
    std::string scaled;
    if (!host::encodeRgbPng(frame, pixelAspectOf(frame), raw)) {
        return "cannot encode " + host::printable(files.raw.string());
    }
    if (!host::encodeRgbPng(scaledCopy(inLook, look), host::PixelAspect{1, 1}, scaled)) {
        return "cannot encode " + host::printable(files.scaled.string());
    }
    host::OutputFile rawFile(files.raw, host::Existing::keep);
    host::OutputFile scaledFile(files.scaled, host::Existing::keep);
    prepare(rawFile, raw);
    prepare(scaledFile, scaled);
    if (rawFile.failed() || scaledFile.failed()) {
        return rawFile.failed() ? rawFile.error() : scaledFile.error();
    }
    // Far more shots than anyone takes in one second; past them the folder is refused as full.
    constexpr int maxNumber = 1000;
    for (int number = 1; number <= maxNumber; ++number) {
        files = screenshotFiles(dir, stamp, number);
        std::error_code error;
        if (std::filesystem::symlink_status(files.scaled, error).type() !=
            std::filesystem::file_type::not_found) {
            continue; // a scaled copy without its raw file: the pair's name is not free
        }
        switch (rawFile.claim(files.raw)) {
        case host::OutputFile::Claim::taken:
            continue;
        case host::OutputFile::Claim::failed:
            return rawFile.error();
        case host::OutputFile::Claim::claimed:
            break;
        }
        const host::OutputFile::Claim claimed = scaledFile.claim(files.scaled);
        if (claimed == host::OutputFile::Claim::claimed) {
            return {};
        }
        // The scaled copy's name was taken a moment ago, or cannot be had: its raw file goes again, as the
        // pair is both files or none.
        std::filesystem::remove(files.raw, error);
        return claimed == host::OutputFile::Claim::taken
                   ? "cannot write " + host::printable(files.scaled.string()) + ": it is there already"
                   : scaledFile.error();
    }
    return "cannot write " + host::printable(files.raw.string()) + ": the screenshots numbered up to " +
           std::to_string(maxNumber) + " at this time are all there";
}

} // namespace kestovar::frontends::window
