#include "frontends/terminal/sixel.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace kestovar::frontends::terminal {

namespace {

constexpr std::size_t maxRegisters = 256;

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

class Palette {
  public:
    std::uint8_t indexOf(std::uint32_t colour) {
        if (colour == lastColour_ && !colours_.empty()) {
            return lastIndex_;
        }
        std::size_t best = 0;
        bool found = false;
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            if (colours_[i] == colour) {
                best = i;
                found = true;
                break;
            }
        }
        if (!found) {
            if (colours_.size() < maxRegisters) {
                colours_.push_back(colour);
                best = colours_.size() - 1;
            } else {
                for (std::size_t i = 1; i < colours_.size(); ++i) {
                    if (channelDistance(colours_[i], colour) < channelDistance(colours_[best], colour)) {
                        best = i;
                    }
                }
            }
        }
        lastColour_ = colour;
        lastIndex_ = static_cast<std::uint8_t>(best);
        return lastIndex_;
    }
    const std::vector<std::uint32_t>& colours() const { return colours_; }

  private:
    std::vector<std::uint32_t> colours_;
    std::uint32_t lastColour_ = 0;
    std::uint8_t lastIndex_ = 0;
};

// Percent of full intensity, as sixel colour registers take it.
int percent(std::uint32_t rgb, int shift) {
    return static_cast<int>((((rgb >> shift) & 0xFF) * 100 + 127) / 255);
}

void appendRun(std::string& out, char sixel, int count) {
    if (count >= 4) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// The rect's pixels as colour registers, row by row.
struct IndexedPixels {
    std::size_t width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> colours;

    const std::uint8_t* row(int y) const { return &indices[static_cast<std::size_t>(y) * width]; }
};

IndexedPixels indexPixels(const Frame& picture, const PixelRect& rect) {
    IndexedPixels indexed;
    indexed.width = static_cast<std::size_t>(rect.width);
    indexed.height = rect.height;
    indexed.indices.resize(indexed.width * static_cast<std::size_t>(rect.height));
    Palette palette;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            indexed.indices[static_cast<std::size_t>(y) * indexed.width + static_cast<std::size_t>(x)] =
                palette.indexOf(picture.at(rect.x + x, rect.y + y));
        }
    }
    indexed.colours = palette.colours();
    return indexed;
}

// Where the picture differs from what the terminal shows: a flag a pixel of the rect.
std::vector<std::uint8_t> changedPixels(const Frame& before, const Frame& picture, const PixelRect& rect) {
    std::vector<std::uint8_t> changed(static_cast<std::size_t>(rect.width) *
                                      static_cast<std::size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            changed[static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width) +
                    static_cast<std::size_t>(x)] =
                before.at(rect.x + x, rect.y + y) != picture.at(rect.x + x, rect.y + y) ? 1 : 0;
        }
    }
    return changed;
}

// The sixels of each colour in one band, found in one pass over its pixels: bit dy of column x set where
// row band + dy has that colour (with `changed`, only where that pixel changed). Kept from band to band,
// so that only the colours a band paints are cleared again.
class BandBits {
  public:
    explicit BandBits(const IndexedPixels& indexed) : indexed_(indexed), bits_(indexed.colours.size()) {}

    // The band's colours in register order, each with its bits in of() and its pixels in count().
    const std::vector<std::size_t>& scan(int band, int bandRows, const std::vector<std::uint8_t>* changed) {
        for (const std::size_t colour : used_) {
            std::fill(bits_[colour].begin(), bits_[colour].end(), 0);
            counts_[colour] = 0;
        }
        used_.clear();
        for (int dy = 0; dy < bandRows; ++dy) {
            const std::size_t start = static_cast<std::size_t>(band + dy) * indexed_.width;
            const std::uint8_t* row = indexed_.row(band + dy);
            for (std::size_t x = 0; x < indexed_.width; ++x) {
                if (changed != nullptr && (*changed)[start + x] == 0) {
                    continue;
                }
                const std::uint8_t colour = row[x];
                if (counts_[colour]++ == 0) {
                    used_.push_back(colour);
                    bits_[colour].resize(indexed_.width);
                }
                bits_[colour][x] = static_cast<std::uint8_t>(bits_[colour][x] | (1 << dy));
            }
        }
        std::sort(used_.begin(), used_.end());
        return used_;
    }
    const std::vector<std::uint8_t>& of(std::size_t colour) const { return bits_[colour]; }
    std::size_t count(std::size_t colour) const { return counts_[colour]; }

  private:
    const IndexedPixels& indexed_;
    std::vector<std::vector<std::uint8_t>> bits_;
    std::array<std::size_t, maxRegisters> counts_{};
    std::vector<std::size_t> used_;
};

// The sixels as characters, runs repeated, the empty ones at the end left out.
void appendSixels(std::string& out, const std::vector<std::uint8_t>& bits) {
    std::size_t end = bits.size();
    while (end > 0 && bits[end - 1] == 0) {
        --end;
    }
    std::size_t x = 0;
    while (x < end) {
        std::size_t run = x + 1;
        while (run < end && bits[run] == bits[x]) {
            ++run;
        }
        appendRun(out, static_cast<char>('?' + bits[x]), static_cast<int>(run - x));
        x = run;
    }
}

// One band's sixels and the registers they paint with.
struct Band {
    std::string sixels;
    std::bitset<maxRegisters> registers;
};

void appendColour(Band& band, std::size_t colour, const std::vector<std::uint8_t>& bits) {
    if (!band.sixels.empty()) {
        band.sixels += '$'; // back to the band's left edge; a sixel painted later wins
    }
    band.sixels += '#';
    band.sixels += std::to_string(colour);
    appendSixels(band.sixels, bits);
    band.registers.set(colour);
}

// The band drawn whole: its commonest colour over all of it first, in one run, then each other colour
// over it where it is.
Band filledBand(BandBits& scanned, int band, int bandRows, std::vector<std::uint8_t>& fill) {
    const std::vector<std::size_t>& colours = scanned.scan(band, bandRows, nullptr);
    const std::size_t commonest =
        *std::max_element(colours.begin(), colours.end(), [&scanned](std::size_t a, std::size_t b) {
            return scanned.count(a) < scanned.count(b);
        });
    Band drawn;
    std::fill(fill.begin(), fill.end(), static_cast<std::uint8_t>((1 << bandRows) - 1));
    appendColour(drawn, commonest, fill);
    for (const std::size_t colour : colours) {
        if (colour != commonest) {
            appendColour(drawn, colour, scanned.of(colour));
        }
    }
    return drawn;
}

// The band drawn only where it changed, each colour where a pixel turned to it; the bits left 0 leave
// the terminal's pixels as they are.
Band changedBand(BandBits& scanned, const std::vector<std::uint8_t>& changed, int band, int bandRows) {
    Band drawn;
    for (const std::size_t colour : scanned.scan(band, bandRows, &changed)) {
        appendColour(drawn, colour, scanned.of(colour));
    }
    return drawn;
}

bool bandChanged(const IndexedPixels& indexed, const std::vector<std::uint8_t>& changed, int band) {
    const int bandRows = std::min(6, indexed.height - band);
    const auto first =
        changed.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(band) * indexed.width);
    return std::any_of(
        first, first + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(bandRows) * indexed.width),
        [](std::uint8_t c) { return c != 0; });
}

std::string registerDefinition(std::size_t index, std::uint32_t colour) {
    return '#' + std::to_string(index) + ";2;" + std::to_string(percent(colour, 16)) + ';' +
           std::to_string(percent(colour, 8)) + ';' + std::to_string(percent(colour, 0));
}

// What drawing `band` adds: its sixels and the registers it is the first to need.
std::size_t costOf(const Band& band, const std::bitset<maxRegisters>& defined, const IndexedPixels& indexed) {
    std::size_t cost = band.sixels.size();
    for (std::size_t i = 0; i < indexed.colours.size(); ++i) {
        if (band.registers.test(i) && !defined.test(i)) {
            cost += registerDefinition(i, indexed.colours[i]).size();
        }
    }
    return cost;
}

// P1 9: square pixels; P2 1: bits left 0 do not paint. Then the size, the registers the bands paint
// with, and the bands ("-" goes to the next one; the unchanged ones at the end are left out).
std::string encode(const IndexedPixels& indexed, const std::vector<std::uint8_t>* changed) {
    std::vector<std::uint8_t> fill(indexed.width);
    BandBits scanned(indexed);
    std::vector<std::string> bands;
    std::bitset<maxRegisters> defined;
    for (int band = 0; band < indexed.height; band += 6) {
        const int bandRows = std::min(6, indexed.height - band);
        if (changed != nullptr && !bandChanged(indexed, *changed, band)) {
            bands.emplace_back();
            continue;
        }
        Band drawn = filledBand(scanned, band, bandRows, fill);
        if (changed != nullptr) {
            Band sparse = changedBand(scanned, *changed, band, bandRows);
            if (costOf(sparse, defined, indexed) < costOf(drawn, defined, indexed)) {
                drawn = std::move(sparse);
            }
        }
        defined |= drawn.registers;
        bands.push_back(std::move(drawn.sixels));
    }
    while (!bands.empty() && bands.back().empty()) {
        bands.pop_back();
    }
    std::string out =
        "\x1bP9;1q\"1;1;" + std::to_string(indexed.width) + ";" + std::to_string(indexed.height);
    for (std::size_t i = 0; i < indexed.colours.size(); ++i) {
        if (defined.test(i)) {
            out += registerDefinition(i, indexed.colours[i]);
        }
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        out += i == 0 ? "" : "-";
        out += bands[i];
    }
    out += "\x1b\\";
    return out;
}

} // namespace

std::string encodeSixel(const Frame& picture, const PixelRect& rect) {
    return encode(indexPixels(picture, rect), nullptr);
}

std::string encodeSixelPatch(const Frame& before, const Frame& picture, const PixelRect& rect) {
    const std::vector<std::uint8_t> changed = changedPixels(before, picture, rect);
    return encode(indexPixels(picture, rect), &changed);
}

} // namespace kestovar::frontends::terminal
