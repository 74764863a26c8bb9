#include "frontends/window/picture_composer.h"

#include "frontends/common/crt_look.h"
#include "frontends/window/frame_changes.h"
#include "frontends/window/pixel_rows.h"

#include <algorithm>
#include <cstddef>

namespace kestovar::frontends::window {

namespace {

// SDL's weights have 7 bits: a pixel mixed from four is their weighted sum shifted down by 14.
constexpr int weightOne = 128;
constexpr int fixedShift = 16;

std::size_t indexOf(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFFU;
}

// Two source pixels mixed along one axis, each channel times 128.
struct Mixed {
    std::uint32_t r;
    std::uint32_t g;
    std::uint32_t b;
};

Mixed mix(std::uint32_t first, std::uint32_t second, int weight) {
    const auto w1 = static_cast<std::uint32_t>(weight);
    const auto w0 = static_cast<std::uint32_t>(weightOne - weight);
    return Mixed{channel(first, 16) * w0 + channel(second, 16) * w1,
                 channel(first, 8) * w0 + channel(second, 8) * w1,
                 channel(first, 0) * w0 + channel(second, 0) * w1};
}

// The pixel at one output position: rows mixed first, then the two columns, as SDL does, truncated once.
std::uint32_t bilinear(const std::uint32_t* row0, const std::uint32_t* row1, int rowWeight,
                       const AxisStep& column) {
    const Mixed left = mix(row0[column.first], row1[column.first], rowWeight);
    if (column.second == column.first) {
        return ((left.r >> 7) << 16) | ((left.g >> 7) << 8) | (left.b >> 7);
    }
    const Mixed right = mix(row0[column.second], row1[column.second], rowWeight);
    const auto w1 = static_cast<std::uint32_t>(column.weight);
    const auto w0 = static_cast<std::uint32_t>(weightOne - column.weight);
    const std::uint32_t r = (left.r * w0 + right.r * w1) >> 14;
    const std::uint32_t g = (left.g * w0 + right.g * w1) >> 14;
    const std::uint32_t b = (left.b * w0 + right.b * w1) >> 14;
    return (r << 16) | (g << 8) | b;
}

// The range of positions whose steps touch a source pixel in [low, high].
void widen(const std::vector<AxisStep>& steps, int low, int high, int& first, int& last) {
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        const AxisStep& step = steps[static_cast<std::size_t>(i)];
        if (std::min(step.first, step.second) <= high && std::max(step.first, step.second) >= low) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
}

Rect unionOf(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0) {
        return b;
    }
    if (b.width <= 0 || b.height <= 0) {
        return a;
    }
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return Rect{left, top, right - left, bottom - top};
}

} // namespace

std::vector<AxisStep> linearAxis(int sources, int factor, int outputs) {
    std::vector<AxisStep> steps(static_cast<std::size_t>(std::max(0, outputs)));
    const int stretched = sources * factor;
    if (outputs <= 0 || stretched <= 0) {
        return steps;
    }
    const auto step =
        static_cast<std::int64_t>((static_cast<std::int64_t>(stretched) << fixedShift) / outputs);
    // The first output pixel's centre in the stretched source, less half a pixel.
    const std::int64_t half = std::int64_t{1} << (fixedShift - 1);
    std::int64_t position = ((step * half + 0x8000) >> fixedShift) - half;
    for (auto& out : steps) {
        int first = 0;
        int second = 0;
        int weight = 0;
        if (position >= 0) {
            const auto index = static_cast<int>(position >> fixedShift);
            if (index > stretched - 2) {
                first = second = stretched - 1;
            } else {
                first = index;
                second = index + 1;
                weight = static_cast<int>((position >> (fixedShift - 7)) & (weightOne - 1));
            }
        }
        out.first = first / factor;
        out.second = second / factor;
        out.weight = out.first == out.second ? 0 : weight;
        if (out.weight == 0) {
            out.second = out.first;
        }
        position += step;
    }
    return steps;
}

std::vector<AxisStep> nearestAxis(int sources, int outputs) {
    std::vector<AxisStep> steps(static_cast<std::size_t>(std::max(0, outputs)));
    for (int i = 0; i < outputs; ++i) {
        const int source = static_cast<int>(static_cast<std::int64_t>(i) * sources / outputs);
        steps[static_cast<std::size_t>(i)] = AxisStep{source, source, 0};
    }
    return steps;
}

void PictureComposer::layOut(Size source) {
    placement_ = placeScreen(output_, source, scaling_);
    const Rect& d = placement_.destination;
    if (placement_.smooth) {
        columns_ = linearAxis(source.width, placement_.prescaled.width / source.width, d.width);
        rows_ = linearAxis(source.height, placement_.prescaled.height / source.height, d.height);
    } else {
        columns_ = nearestAxis(source.width, d.width);
        rows_ = nearestAxis(source.height, d.height);
    }
    glowColumns_.clear();
    glowRows_.clear();
    overlayRows_.clear();
    if (look_ == Look::crt) {
        glowColumns_ = linearAxis(source.width, 1, d.width);
        glowRows_ = linearAxis(source.height, 1, d.height);
        overlayRows_.resize(static_cast<std::size_t>(d.height));
        for (int y = 0; y < d.height; ++y) {
            for (int phase = 0; phase < 3; ++phase) {
                overlayRows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(phase)] =
                    crt::overlayAt(phase, y, d.height, source.height);
            }
        }
    }
}

Rect PictureComposer::affected(const Rect& changed) const {
    int left = static_cast<int>(columns_.size());
    int right = -1;
    int top = static_cast<int>(rows_.size());
    int bottom = -1;
    const int lastX = changed.x + changed.width - 1;
    const int lastY = changed.y + changed.height - 1;
    widen(columns_, changed.x, lastX, left, right);
    widen(rows_, changed.y, lastY, top, bottom);
    if (look_ == Look::crt) {
        // The glow of a pixel reaches two pixels further each way.
        widen(glowColumns_, changed.x - 2, lastX + 2, left, right);
        widen(glowRows_, changed.y - 2, lastY + 2, top, bottom);
    }
    if (right < left || bottom < top) {
        return Rect{};
    }
    const Rect& d = placement_.destination;
    return Rect{d.x + left, d.y + top, right - left + 1, bottom - top + 1};
}

void PictureComposer::composePlainRow(const std::uint32_t* row0, const std::uint32_t* row1,
                                      const AxisStep& rowStep, const Rect& area, std::uint32_t* out,
                                      int lockedX) const {
    const Rect& d = placement_.destination;
    if (rowStep.first == rowStep.second) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const AxisStep& column = columns_[static_cast<std::size_t>(x - d.x)];
            out[x - lockedX] =
                column.first == column.second ? row0[column.first] : bilinear(row0, row0, 0, column);
        }
        return;
    }
    for (int x = area.x; x < area.x + area.width; ++x) {
        out[x - lockedX] = bilinear(row0, row1, rowStep.weight, columns_[static_cast<std::size_t>(x - d.x)]);
    }
}

void PictureComposer::WideRows::reset(int width) {
    sources_ = {-1, -1};
    for (auto& row : rows_) {
        row.resize(static_cast<std::size_t>(std::max(0, width)));
    }
}

const std::uint32_t* PictureComposer::WideRows::row(const Frame& picture, int source, int keep,
                                                    const AxisStep* steps) {
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        if (sources_[slot] == source) {
            return rows_[slot].data();
        }
    }
    const std::size_t slot = sources_[0] == keep ? 1 : 0;
    const std::uint32_t* in = &picture.pixels[indexOf(0, source, picture.width)];
    std::vector<std::uint32_t>& out = rows_[slot];
    for (std::size_t x = 0; x < out.size(); ++x) {
        const AxisStep& step = steps[x];
        out[x] = step.first == step.second
                     ? in[step.first]
                     : mixPixels(in[step.first], in[step.second], static_cast<std::uint32_t>(step.weight));
    }
    sources_[slot] = source;
    return out.data();
}

void PictureComposer::composeCrtArea(const Frame& frame, const Rect& area, const PixelSpan& span,
                                     const Rect& locked) {
    const Rect& d = placement_.destination;
    const int firstColumn = area.x - d.x;
    const auto column = static_cast<std::size_t>(firstColumn);
    widePicture_.reset(area.width);
    wideGlow_.reset(area.width);
    mixedPicture_.resize(static_cast<std::size_t>(area.width));
    mixedGlow_.resize(static_cast<std::size_t>(area.width));
    // Each window row mixes two rows of the screen and two of the glow, each of them stretched across
    // once for all the window rows that show it; then the grille's weights and the glow are put on.
    const auto between = [](WideRows& wide, const Frame& picture, const AxisStep& step, const AxisStep* steps,
                            std::vector<std::uint32_t>& mixed) {
        const std::uint32_t* first = wide.row(picture, step.first, -1, steps);
        if (step.weight == 0) {
            return first;
        }
        const std::uint32_t* second = wide.row(picture, step.second, step.first, steps);
        mixRows(first, second, static_cast<std::uint32_t>(step.weight), mixed.data(),
                static_cast<int>(mixed.size()));
        return static_cast<const std::uint32_t*>(mixed.data());
    };
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto row = static_cast<std::size_t>(y - d.y);
        const std::uint32_t* picture =
            between(widePicture_, frame, rows_[row], &columns_[column], mixedPicture_);
        const std::uint32_t* glow =
            between(wideGlow_, glow_, glowRows_[row], &glowColumns_[column], mixedGlow_);
        std::uint32_t* out =
            span.pixels + static_cast<std::ptrdiff_t>(y - locked.y) * span.pitch + (area.x - locked.x);
        lightRow(picture, glow, overlayRows_[row], firstColumn % 3, out, area.width);
    }
}

void PictureComposer::composeArea(const Frame& frame, const Rect& area, const PixelSpan& span,
                                  const Rect& locked) {
    if (look_ == Look::crt) {
        composeCrtArea(frame, area, span, locked);
        return;
    }
    const Rect& d = placement_.destination;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto row = static_cast<std::size_t>(y - d.y);
        const AxisStep& rowStep = rows_[row];
        const std::uint32_t* row0 = &frame.pixels[indexOf(0, rowStep.first, frame.width)];
        const std::uint32_t* row1 = &frame.pixels[indexOf(0, rowStep.second, frame.width)];
        // Indexed from the locked area's left edge.
        std::uint32_t* out = span.pixels + static_cast<std::ptrdiff_t>(y - locked.y) * span.pitch;
        if (y > area.y && rows_[row - 1] == rowStep) {
            // Rows that mix the same screen rows alike are alike: most rows are a copy of the one above.
            const int left = area.x - locked.x;
            std::copy_n(out - span.pitch + left, area.width, out + left);
        } else {
            composePlainRow(row0, row1, rowStep, area, out, locked.x);
        }
    }
}

void PictureComposer::blackenBars(const PixelSpan& span) const {
    const Rect& d = placement_.destination;
    for (int y = 0; y < output_.height; ++y) {
        std::uint32_t* row = span.pixels + static_cast<std::ptrdiff_t>(y) * span.pitch;
        if (y < d.y || y >= d.y + d.height) {
            std::fill_n(row, output_.width, 0U);
            continue;
        }
        std::fill_n(row, d.x, 0U);
        std::fill_n(row + d.x + d.width, output_.width - d.x - d.width, 0U);
    }
}

Rect PictureComposer::compose(const Frame& frame, Size output, Scaling scaling, Look look) {
    return compose(frame, output, scaling, look, [this](const Rect& area) {
        pixels_.resize(static_cast<std::size_t>(output_.width) * static_cast<std::size_t>(output_.height));
        return PixelSpan{&pixels_[indexOf(area.x, area.y, output_.width)], output_.width};
    });
}

Rect PictureComposer::compose(const Frame& frame, Size output, Scaling scaling, Look look,
                              const LockArea& lock) {
    const Size source{frame.width, frame.height};
    if (output.width <= 0 || output.height <= 0 || source.width <= 0 || source.height <= 0) {
        return Rect{};
    }
    const bool sameLayout = laidOut_ && output == output_ && scaling == scaling_ && look == look_ &&
                            source == Size{previous_.width, previous_.height};
    if (!sameLayout) {
        output_ = output;
        scaling_ = scaling;
        look_ = look;
        layOut(source);
        if (look_ == Look::crt) {
            glow_ = crt::glowOf(frame);
        }
        const Rect whole{0, 0, output_.width, output_.height};
        areas_.assign(1, whole);
        const PixelSpan span = lock(whole);
        if (!span.pixels) {
            areas_.clear();
            return Rect{};
        }
        blackenBars(span);
        composeArea(frame, placement_.destination, span, whole);
        previous_ = frame;
        laidOut_ = true;
        return whole;
    }
    // The glow of every change first, as one change's glow may reach another's area.
    areas_.clear();
    Rect composed;
    for (const Rect& changed : changedBands(previous_, frame)) {
        const Rect area = affected(changed);
        if (look_ == Look::crt) {
            crt::updateGlow(frame, glow_, changed.x - crt::glowReach, changed.y - crt::glowReach,
                            changed.x + changed.width - 1 + crt::glowReach,
                            changed.y + changed.height - 1 + crt::glowReach);
        }
        areas_.push_back(area);
        composed = unionOf(composed, area);
    }
    previous_ = frame;
    if (areas_.empty()) {
        return Rect{};
    }
    const PixelSpan span = lock(composed);
    if (!span.pixels) {
        laidOut_ = false;
        areas_.clear();
        return Rect{};
    }
    for (const Rect& area : areas_) {
        composeArea(frame, area, span, composed);
    }
    return composed;
}

Frame composedCopy(const Frame& frame, Size size, Look look) {
    PictureComposer composer;
    composer.compose(frame, size, Scaling::sharp, look);
    Frame copy;
    copy.width = size.width;
    copy.height = size.height;
    copy.pixels = composer.pixels();
    return copy;
}

} // namespace kestovar::frontends::window
