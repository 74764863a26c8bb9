#include "frontends/terminal/screen_model.h"

#include "frontends/terminal/colours.h"
#include "host/cp437_unicode.h"
#include "host/png.h"

#include <algorithm>
#include <map>
#include <zlib.h>

namespace kestovar::frontends::terminal::testing {

std::string fromBase64(std::string_view text) {
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string_view::npos) {
            break; // the padding, or what is not base64
        }
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

namespace {

std::map<std::string, std::string> keysOf(std::string_view list) {
    std::map<std::string, std::string> keys;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const std::size_t equals = item.find('=');
        keys[std::string(item.substr(0, equals))] =
            equals == std::string_view::npos ? "" : std::string(item.substr(equals + 1));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return keys;
}

int numberOr(const std::map<std::string, std::string>& keys, const std::string& key, int otherwise) {
    const auto found = keys.find(key);
    return found == keys.end() ? otherwise : std::stoi(found->second);
}

} // namespace

KittyPatch kittyPatchOf(const std::string& body) {
    const std::size_t semicolon = body.find(';');
    const auto keys = keysOf(std::string_view(body).substr(1, semicolon - 1));
    const std::string packed = fromBase64(semicolon == std::string::npos ? "" : body.substr(semicolon + 1));
    KittyPatch patch;
    patch.x = numberOr(keys, "x", 0);
    patch.y = numberOr(keys, "y", 0);
    if (numberOr(keys, "f", 32) == 100) {
        host::PngImage image;
        if (host::decodePng(packed, image, {}, "patch").empty()) {
            patch.width = image.width;
            patch.height = image.height;
            for (const std::uint32_t pixel : image.pixels) {
                patch.pixels.push_back(pixel & 0xFFFFFF);
            }
        }
        return patch;
    }
    patch.width = numberOr(keys, "s", 0);
    patch.height = numberOr(keys, "v", 0);
    const std::size_t size =
        static_cast<std::size_t>(patch.width) * static_cast<std::size_t>(patch.height) * 3;
    std::string rgb = packed;
    if (keys.contains("o")) {
        rgb.assign(size, '\0');
        auto unpacked = static_cast<uLongf>(size);
        if (uncompress(reinterpret_cast<Bytef*>(rgb.data()), &unpacked,
                       reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())) != Z_OK) {
            return patch;
        }
        rgb.resize(unpacked);
    }
    if (numberOr(keys, "f", 32) != 24 || rgb.size() != size) {
        return patch;
    }
    for (std::size_t i = 0; i < size; i += 3) {
        patch.pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
                               static_cast<unsigned char>(rgb[i + 2]));
    }
    return patch;
}

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

const ScreenModel::Cell& ScreenModel::at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

std::string ScreenModel::rowText(int row) const {
    std::string text;
    for (int c = 1; c <= columns_; ++c) {
        host::appendUtf8(text, at(row, c).character);
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

int ScreenModel::written() const {
    return static_cast<int>(
        std::count_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.written; }));
}

void ScreenModel::put(char32_t character) {
    if (row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_) {
        Cell& cell = cells_[static_cast<std::size_t>(row_ - 1) * static_cast<std::size_t>(columns_) +
                            static_cast<std::size_t>(column_ - 1)];
        cell = Cell{character, ink_, paper_, true, reverse_};
    }
    if (column_ < columns_) {
        ++column_;
    }
}

bool ScreenModel::sgr(const std::vector<int>& p) {
    if (p.empty()) {
        ink_.reset();
        paper_.reset();
        reverse_ = false;
        return true;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == 0) {
            ink_.reset();
            paper_.reset();
            reverse_ = false;
        } else if (p[i] == 7) {
            reverse_ = true;
        } else if ((p[i] == 38 || p[i] == 48) && i + 1 < p.size()) {
            std::optional<std::uint32_t>& target = p[i] == 38 ? ink_ : paper_;
            if (p[i + 1] == 2 && i + 4 < p.size()) {
                target = static_cast<std::uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
                i += 4;
            } else if (p[i + 1] == 5 && i + 2 < p.size()) {
                target = rgbOf256(static_cast<std::uint8_t>(p[i + 2]));
                i += 2;
            } else {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool ScreenModel::feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == '_' || bytes[i + 1] == 'P')) {
            const std::size_t end = bytes.find("\x1b\\", i + 2);
            if (end == std::string_view::npos) {
                error_ = "unfinished picture string at byte " + std::to_string(i);
                return false;
            }
            pictures_.push_back(Picture{bytes[i + 1] == '_' ? 'k' : 's', row_, column_,
                                        std::string(bytes.substr(i + 2, end - i - 2))});
            i = end + 2;
            continue;
        }
        if (c == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                error_ = "escape other than CSI at byte " + std::to_string(i);
                return false;
            }
            std::size_t j = i + 2;
            std::vector<int> parameters;
            int current = 0;
            bool any = false;
            while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) {
                if (bytes[j] == ';') {
                    parameters.push_back(current);
                    current = 0;
                    any = false;
                } else {
                    current = current * 10 + (bytes[j] - '0');
                    any = true;
                }
                ++j;
            }
            if (any || !parameters.empty()) {
                parameters.push_back(current);
            }
            if (j >= bytes.size()) {
                error_ = "unfinished CSI";
                return false;
            }
            const char final = bytes[j];
            const int first = parameters.empty() ? 0 : parameters[0];
            const int count = std::max(1, first);
            switch (final) {
            case 'H':
                row_ = std::max(1, first);
                column_ = parameters.size() > 1 ? std::max(1, parameters[1]) : 1;
                break;
            case 'A':
                row_ = std::max(1, row_ - count);
                break;
            case 'C':
                column_ = std::min(columns_, column_ + count);
                break;
            case 'J':
                if (first != 2) {
                    error_ = "erase other than 2J";
                    return false;
                }
                for (Cell& cell : cells_) {
                    cell = Cell{U' ', std::nullopt, paper_, false};
                }
                break;
            case 'K':
                if (first != 0 && first != 2) {
                    error_ = "erase other than 0K and 2K";
                    return false;
                }
                for (int column = first == 2 ? 1 : column_; column <= columns_; ++column) {
                    cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column - 1)] =
                        Cell{U' ', std::nullopt, paper_, false};
                }
                break;
            case 'm':
                if (!sgr(parameters)) {
                    error_ = "unknown SGR at byte " + std::to_string(i);
                    return false;
                }
                break;
            default:
                error_ = std::string("unknown CSI final ") + final;
                return false;
            }
            i = j + 1;
            continue;
        }
        if (c == '\r') {
            column_ = 1;
            ++i;
            continue;
        }
        if (c == '\n') {
            row_ = std::min(rows_, row_ + 1);
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            error_ = "control byte " + std::to_string(c);
            return false;
        }
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + length > bytes.size()) {
            error_ = "cut UTF-8";
            return false;
        }
        char32_t point = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        put(point);
        i += length;
    }
    return true;
}

} // namespace kestovar::frontends::terminal::testing
