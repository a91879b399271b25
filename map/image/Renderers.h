// The four renderers: for each pixel of the bitmap, where it falls on the current level of the
// map and what colour it gets there; pixels off the map show the background texture, tiled in
// screen coordinates. Every pixel is computed exactly as the formulas say, whatever the thread
// or the instruction set.
#pragma once

#include "map/image/Pic.h"

#include <cstdint>

struct TRenderParams {
    const TPic* level = nullptr;      // the current level
    const TPic* background = nullptr; // level 0
    int32_t centreX = 0, centreY = 0, offsetX = 0, offsetY = 0;
    int32_t zoomFixed = 1024, sin1024 = 0, cos1024 = 1024;
    double zoom = 1, sinAngle = 0, cosAngle = 1;
};

enum class TRenderer { Nearest, LinearPlane, Bilinear, Bicubic };
TRenderer RendererOf(int32_t resamplingMode);

// The columns [begin, end) of a bitmap row that fall on the map for the renderer; every other
// column shows the background. A row's map pixels always form one run: along a row each position
// only grows or only shrinks. Computed with the renderers' own arithmetic.
struct TSpan {
    int32_t begin = 0, end = 0;
    bool Empty() const { return end <= begin; }
};
TSpan InsideSpan(TRenderer renderer, const TRenderParams& p, int32_t y, int32_t width);

// Writes the background's pixels to columns [x0, x1) of bitmap row y.
void PutBackground(const TPic* background, TBitmap24& bitmap, int32_t y, int32_t x0, int32_t x1);

// The view moved by (dx, dy) screen pixels since `before` was rendered into the bitmap, nothing
// else changed (renderer, level, zoom, angle, centre, size): the still-valid map pixels are moved,
// the newly exposed ones rendered, and the pixels that left the map get the background again. The
// bitmap is then exactly what a full render of `after` gives.
void RenderPan(TRenderer renderer, const TRenderParams& before, const TRenderParams& after,
               TBitmap24& bitmap);

// The code paths of the renderers, narrowest first: every path gives the same pixels.
enum class TRenderPath { Scalar, Avx2, Avx512 };
// The widest path this processor runs.
TRenderPath WidestRenderPath();
// The path in use: the widest, unless a narrower one was chosen (UseRenderPath clamps to the widest).
TRenderPath CurrentRenderPath();
void UseRenderPath(TRenderPath path);

// Renders the block [x0, x1) x [y0, y1) of the bitmap.
void RenderBlock(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                 int32_t y0, int32_t y1);
// Renders rows [rowBegin, rowEnd) of the bitmap.
void RenderRows(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t rowBegin,
                int32_t rowEnd);
// Renders the whole bitmap, rows split across the machine's cores.
void RenderAll(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap);
