#pragma once

#include "frontends/common/frame.h"
#include "frontends/window/scaling.h"
#include "frontends/window/window_options.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kestovar::frontends::window {

// One output position along an axis: the two source pixels it mixes and the second one's weight out of
// 128 (0: the first alone).
struct AxisStep {
    int first = 0;
    int second = 0;
    int weight = 0;

    bool operator==(const AxisStep&) const = default;
};

// The source pixels under each of `outputs` positions when `sources` pixels, each first repeated
// `factor` times without filtering, are stretched linearly onto them, with the very arithmetic of SDL's
// linear stretch (7-bit weights, centres mapped in 16.16 fixed point), so that the picture composed here
// is the one SDL's renderers draw.
std::vector<AxisStep> linearAxis(int sources, int factor, int outputs);
// Each output position the source pixel under it; outputs a whole multiple of sources.
std::vector<AxisStep> nearestAxis(int sources, int outputs);

// The final picture of the window, composed in one pass on the processor: the screen scaled to its
// place as the scaling says (the sharp scale: whole-pixel steps, then linear), black around it, and the
// monitor's look over it when asked. After the first picture of a size, only the part that a new frame
// changes is composed again.
class PictureComposer {
  public:
    // Where composed pixels go: the first pixel of the area asked for, its rows `pitch` pixels apart.
    struct PixelSpan {
        std::uint32_t* pixels = nullptr;
        int pitch = 0;
    };
    // Hands out an area of the output to be written, every pixel of it (a texture's, say); a span without
    // pixels when it cannot, and the next picture is then composed whole.
    using LockArea = std::function<PixelSpan(const Rect& area)>;

    // Composes the picture into pixels(). Returns the part of the output that changed (empty when nothing
    // did; all of it after a change of size, scaling or look).
    Rect compose(const Frame& frame, Size output, Scaling scaling, Look look);
    // The same into the caller's pixels, which keep the picture between calls: `lock` is asked once for
    // the area returned, when it is not empty.
    Rect compose(const Frame& frame, Size output, Scaling scaling, Look look, const LockArea& lock);
    // The areas the last compose wrote, each whole, inside the area it returned: a marker's move and the
    // name it shows far below are two small areas, which a window can show without the rows between them.
    const std::vector<Rect>& areas() const { return areas_; }
    // The next picture is composed whole (its pixels were lost).
    void invalidate() { laidOut_ = false; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    Size size() const { return output_; }
    const Placement& placement() const { return placement_; }

  private:
    // Widened rows of a picture, two at a time: the rows of the screen (or of its glow) stretched across
    // the columns of the area being composed, each made once for all the window rows that show it.
    class WideRows {
      public:
        void reset(int width);
        // The row `source` of `picture`, stretched by `steps` from the area's first column; the row
        // `keep` is not displaced to make room for it.
        const std::uint32_t* row(const Frame& picture, int source, int keep, const AxisStep* steps);

      private:
        std::array<int, 2> sources_{-1, -1};
        std::array<std::vector<std::uint32_t>, 2> rows_;
    };

    void layOut(Size source);
    // The part of the destination that depends on the source pixels in `changed` (source coordinates).
    Rect affected(const Rect& changed) const;
    // Composes `area` of the destination into the span that holds `locked`.
    void composeArea(const Frame& frame, const Rect& area, const PixelSpan& span, const Rect& locked);
    // One destination row of `area` from the screen rows `row0` and `row1` that `rowStep` mixes, into
    // `out` (indexed from the locked area's left edge, `lockedX`).
    void composePlainRow(const std::uint32_t* row0, const std::uint32_t* row1, const AxisStep& rowStep,
                         const Rect& area, std::uint32_t* out, int lockedX) const;
    // `area` under the monitor's look, a row at a time from widened rows of the screen and of its glow.
    void composeCrtArea(const Frame& frame, const Rect& area, const PixelSpan& span, const Rect& locked);
    void blackenBars(const PixelSpan& span) const;

    bool laidOut_ = false;
    Size output_;
    Scaling scaling_ = Scaling::sharp;
    Look look_ = Look::sharp;
    Frame previous_;
    Placement placement_;
    std::vector<AxisStep> columns_; // one for each column and row of the destination
    std::vector<AxisStep> rows_;
    // The look's, for this size: the glow's smooth steps, and each destination row's weights for the three
    // columns of the grille.
    std::vector<AxisStep> glowColumns_;
    std::vector<AxisStep> glowRows_;
    std::vector<std::array<std::array<std::uint8_t, 3>, 3>> overlayRows_;
    Frame glow_;
    WideRows widePicture_;
    WideRows wideGlow_;
    std::vector<std::uint32_t> mixedPicture_; // a window row of the picture between two screen rows
    std::vector<std::uint32_t> mixedGlow_;
    std::vector<Rect> areas_;
    std::vector<std::uint32_t> pixels_; // the picture, when the caller keeps none of its own
};

// The look's picture of a frame at a size, the whole output the 4:3 screen (for a scaled screenshot).
Frame composedCopy(const Frame& frame, Size size, Look look);

} // namespace kestovar::frontends::window
