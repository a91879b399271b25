// Shared pieces of the renderers: the background row, the single-precision position, and the
// scalar spans that the wide renderers fall back on.
#pragma once

#include "map/image/Renderers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The background's pixels for one screen row: the texture row and the starting column.
struct BackgroundRow {
    const uint8_t* row = nullptr;
    int32_t column = 0;
    int32_t modulus = 1;

    BackgroundRow(const TPic* bg, int32_t y) {
        if (!bg || bg->width < 2 || bg->height < 2) return;
        modulus = bg->width - 1;
        row = bg->Pixel(0, y % (bg->height - 1));
        column = int32_t((int64_t(y / bg->height) * (bg->width / 2)) % modulus);
    }
    // The pixel for screen column x of this row.
    inline void Put(int32_t x, uint8_t* out) const {
        if (!row) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        const uint8_t* s = row + std::size_t((column + int64_t(x)) % modulus) * 3;
        out[0] = s[0];
        out[1] = s[1];
        out[2] = s[2];
    }
};

// Positions of modes 5 and 6 in single precision, operation by operation.
struct FloatPosition {
    float zs, zc, cx, cy, f;
    FloatPosition(const TRenderParams& p)
        : zs(float(p.zoom * p.sinAngle)), zc(float(p.zoom * p.cosAngle)), cx(float(p.centreX)),
          cy(float(p.centreY)), f(float(p.level->factor)) {}
    inline void At(int32_t u, int32_t v, float& fx, float& fy) const {
        const float fu = float(u), fv = float(v);
        const float a = fu * zc, b = fv * zs, c = fu * zs, d = fv * zc;
        fx = ((a - b) + cx) / f;
        fy = ((c + d) + cy) / f;
    }
};

inline float Frac(float t) {
    return t - std::trunc(t);
}
inline uint8_t RoundByte(float t) {
    return uint8_t(int32_t(std::nearbyint(t)));
}

inline float Kernel(float t) {
    const float t2 = t * t;
    if (t < 1.0f) return 1.0f - t2 * (2.0f - t);
    return (4.0f - 8.0f * t) + t2 * (5.0f - t);
}

void BilinearScalarSpan(const TRenderParams& p, const FloatPosition& pos, const BackgroundRow& bg,
                        uint8_t* row, int32_t y, int32_t x0, int32_t x1);
void BicubicScalarSpan(const TRenderParams& p, const FloatPosition& pos, const BackgroundRow& bg,
                       uint8_t* row, int32_t y, int32_t x0, int32_t x1);
void LinearPlaneSpan(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y);

// The run of map pixels of row y within [x0, x1) (rows: each bitmap row's run, or null to work it
// out); the background is written to the rest of [x0, x1).
TSpan MapRun(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, const TSpan* rows, int32_t x0,
             int32_t x1, int32_t y);
// Mode 1 over the rows' runs of map pixels (rows: each bitmap row's run, or null to work them out),
// the background written in runs.
void NearestRuns(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 const TSpan* rows);
// The wide renderers, one block: [x0, x1) x [y0, y1).
void RenderWideAvx2(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                    int32_t y0, int32_t y1, const TSpan* rows);
void RenderWideAvx512(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                      int32_t y0, int32_t y1, const TSpan* rows);
