#include "frontends/terminal/kitty.h"

#include "host/png.h"

#include <algorithm>
#include <optional>
#include <zlib.h>

namespace kestovar::frontends::terminal {

namespace {

constexpr std::size_t chunkSize = 4096; // base64 characters a command may carry

// zlib's levels for RGB. Parts of a few thousand pixels (a marker, a name) pack at the best level in a
// fraction of a millisecond. Larger ones, sent as RGB where the terminal takes no PNG or the PNG is
// larger, at levels that keep packing well inside a refresh: a page turn's part at 7 in under two
// milliseconds (nine times as long at the best level, for a tenth fewer bytes); a whole picture, sent far
// less often, at 8, within a few hundred bytes of the best.
constexpr int smallLevel = 9;
constexpr int patchLevel = 7;
constexpr int wholeLevel = 8;

// Parts of at most this many pixels are packed as RGB too: below it zlib's RGB can be the smaller (a
// marker, a name), above it the palette's PNG is, by far, and trying RGB would cost a millisecond for
// nothing.
constexpr int rgbTriedArea = 4096;

// Parts of at most this many pixels are sent unpacked as well: zlib's own header and checksum outweigh
// what it saves on a few pixels.
constexpr int plainTriedArea = 16;

std::string rgbBytes(const Frame& frame, const PixelRect& rect) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 3);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::uint32_t p = frame.at(x, y);
            bytes += static_cast<char>((p >> 16) & 0xFF);
            bytes += static_cast<char>((p >> 8) & 0xFF);
            bytes += static_cast<char>(p & 0xFF);
        }
    }
    return bytes;
}

// The rect's pixels as a palette PNG; empty where it has more than 256 colours or cannot be encoded.
std::string palettePng(const Frame& frame, const PixelRect& rect) {
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    std::uint32_t last = 0;
    std::uint8_t lastIndex = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::uint32_t rgb = frame.at(x, y) & 0xFFFFFF;
            if (palette.empty() || rgb != last) {
                const auto found = std::find(palette.begin(), palette.end(), rgb);
                if (found == palette.end() && palette.size() == 256) {
                    return {};
                }
                lastIndex = static_cast<std::uint8_t>(found - palette.begin());
                if (found == palette.end()) {
                    palette.push_back(rgb);
                }
                last = rgb;
            }
            indices.push_back(lastIndex);
        }
    }
    std::string png;
    if (!host::encodePackedIndexedPng(rect.width, rect.height, indices, palette, png)) {
        return {};
    }
    return png;
}

std::string deflated(const std::string& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), level) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

// The pixels in base64, and the keys that say how they come.
struct Payload {
    std::string keys;
    std::string data;
    std::size_t size() const { return keys.size() + data.size(); }
};

// The smallest of the forms kitty takes the rect's pixels in: a palette PNG (which packs the few flat
// colours of the screen at a bit or two a pixel), zlib-packed RGB, or plain RGB.
Payload smallestPayload(const Frame& frame, const PixelRect& rect, KittyForms forms, int largeLevel) {
    const int area = rect.width * rect.height;
    const std::string size = "s=" + std::to_string(rect.width) + ",v=" + std::to_string(rect.height);
    std::optional<Payload> best;
    const auto consider = [&best](Payload candidate) {
        if (!best || candidate.size() < best->size()) {
            best = std::move(candidate);
        }
    };
    if (forms == KittyForms::pngToo) {
        if (const std::string png = palettePng(frame, rect); !png.empty()) {
            consider(Payload{"f=100", base64(png)});
        }
    }
    if (best && area > rgbTriedArea) {
        return *best;
    }
    const std::string raw = rgbBytes(frame, rect);
    if (const std::string packed = deflated(raw, area <= rgbTriedArea ? smallLevel : largeLevel);
        !packed.empty()) {
        consider(Payload{"f=24," + size + ",o=z", base64(packed)});
    }
    if (!best || area <= plainTriedArea) {
        consider(Payload{"f=24," + size, base64(raw)});
    }
    return *best;
}

// The command with its keys, the payload split over as many commands as it takes. A payload that fits
// one command needs no m key (its default says that no more comes).
std::string command(const std::string& keys, const std::string& payload) {
    std::string out;
    const bool chunked = payload.size() > chunkSize;
    for (std::size_t at = 0; at == 0 || at < payload.size(); at += chunkSize) {
        out += "\x1b_G";
        if (at == 0) {
            out += keys;
            out += ',';
        }
        if (chunked) {
            out += at + chunkSize < payload.size() ? "m=1," : "m=0,";
        }
        out += "q=2;";
        out.append(payload, at, chunkSize);
        out += "\x1b\\";
    }
    return out;
}

// x and y keys where they are not 0, their default.
std::string offsetKeys(const PixelRect& rect) {
    std::string keys;
    if (rect.x != 0) {
        keys += ",x=" + std::to_string(rect.x);
    }
    if (rect.y != 0) {
        keys += ",y=" + std::to_string(rect.y);
    }
    return keys;
}

} // namespace

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16 |
                       static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8 |
                       static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 2]));
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        }
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string encodeKittyImage(const Frame& frame, int id, int columns, int rows, KittyForms forms) {
    const Payload payload =
        smallestPayload(frame, PixelRect{0, 0, frame.width, frame.height}, forms, wholeLevel);
    return command("a=T,i=" + std::to_string(id) + "," + payload.keys + ",c=" + std::to_string(columns) +
                       ",r=" + std::to_string(rows) + ",C=1",
                   payload.data);
}

std::string encodeKittyPatch(const Frame& frame, int id, const PixelRect& rect) {
    const Payload payload = smallestPayload(frame, rect, KittyForms::pngToo, patchLevel);
    // Frame 1 is the image itself. Its pixels are replaced, not blended: every form sent is opaque, so
    // blending (the default) gives the same as X=1 would.
    return command("a=f,r=1,i=" + std::to_string(id) + "," + payload.keys + offsetKeys(rect), payload.data);
}

std::string encodeKittyDelete(int id) {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

} // namespace kestovar::frontends::terminal
