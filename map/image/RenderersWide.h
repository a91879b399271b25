// Modes 3, 5 and 6 with as many lanes as the vector unit has: the lane type W (8 lanes with AVX2,
// 16 with AVX-512) comes from the file that includes this one, after the target it is compiled for.
// Each lane does the very operations of the scalar renderer for its pixel, in the same order and
// precision (no fused multiply-add), so the pixels are identical; only the loop is wider.
//
// A row is done in three runs: the background before and after the row's run of map pixels, and
// the map pixels, all of whose lanes fall on the map. The run's last few pixels, and rows whose
// positions do not fit 32-bit lanes, go to the scalar code.
//
// Everything here has internal linkage: each including file gets its own copy for its own target.
#pragma once

#include "map/image/RenderersInternal.h"

#include <cstring>

namespace {
template <typename W> using VI = typename W::vi;
template <typename W> using VF = typename W::vf;

template <typename W> inline VI<W> LaneNumbers() {
    VI<W> lane;
    for (int k = 0; k < W::N; ++k)
        lane[k] = k;
    return lane;
}

template <typename W> inline VF<W> ToFloat(VI<W> v) {
    return __builtin_convertvector(v, VF<W>);
}
// Conversion truncating toward zero, as int32_t(float) does.
template <typename W> inline VI<W> TruncToInt(VF<W> v) {
    return __builtin_convertvector(v, VI<W>);
}

// Division truncating toward zero by 2^k in 32-bit lanes.
template <typename W> inline VI<W> TruncShiftLanes(VI<W> a, int k) {
    return (a + ((a >> 31) & ((1 << k) - 1))) >> k;
}

template <typename W> inline VI<W> Absolute(VI<W> a) {
    return a < 0 ? -a : a;
}

// Where the lanes' pixels (ix, iy) lie in a level. A level of less than 2 GB is addressed with
// 32-bit offsets and read with the gather instruction; a larger one (up to 716 million pixels lie
// within 32-bit reach) with 64-bit offsets and a plain load for each lane.
template <typename W> struct LaneOffsets {
    bool near;
    VI<W> offset;
    std::ptrdiff_t at[W::N];
    LaneOffsets(VI<W> ix, VI<W> iy, std::ptrdiff_t stride, bool small) : near(small) {
        if (near)
            offset = iy * int32_t(stride) + ix * 3;
        else
            for (int k = 0; k < W::N; ++k)
                at[k] = std::ptrdiff_t(iy[k]) * stride + std::ptrdiff_t(ix[k]) * 3;
    }
    // A pixel and its right-hand neighbour: left gets the pixel's 32-bit word, right the
    // neighbour's (their fourth bytes are not pixel data).
    inline void LoadPair(const uint8_t* base, VI<W>& left, VI<W>& right) const {
        if (near) {
            left = W::Gather(base, offset);
            right = W::Gather(base + 3, offset);
            return;
        }
        alignas(64) int32_t l[W::N], r[W::N];
        for (int k = 0; k < W::N; ++k) {
            uint64_t word;
            std::memcpy(&word, base + at[k], 8);
            l[k] = int32_t(uint32_t(word));
            r[k] = int32_t(uint32_t(word >> 24));
        }
        std::memcpy(&left, l, sizeof left);
        std::memcpy(&right, r, sizeof right);
    }
};

// How the lanes reach a level's pixels: its first byte, its row length in bytes, and whether every
// pixel and the few bytes read past the last lie within 32-bit offsets.
struct LevelReach {
    const uint8_t* base;
    std::ptrdiff_t stride;
    bool small;
    explicit LevelReach(const TPic& level)
        : base(level.pixels.data()), stride(std::ptrdiff_t(level.width) * 3),
          small(level.pixels.size() < (std::size_t(1) << 31) - 64) {}
};

template <typename W> inline VI<W> Channel(VI<W> word, int c) {
    return (word >> (8 * c)) & 255;
}

// The lanes' pixels written out: blue, green and red of each lane, three bytes a pixel.
template <typename W> inline void StorePixels(uint8_t* out, VI<W> b, VI<W> g, VI<W> r) {
    alignas(64) int32_t packed[W::N];
    const VI<W> words = (b & 255) | ((g & 255) << 8) | ((r & 255) << 16);
    std::memcpy(packed, &words, sizeof words);
    // Four bytes a lane, the fourth overwritten by the next lane; the last lane writes three.
    for (int k = 0; k < W::N - 1; ++k)
        std::memcpy(out + 3 * k, &packed[k], 4);
    std::memcpy(out + 3 * (W::N - 1), &packed[W::N - 1], 3);
}

// The float positions of the lanes, as FloatPosition::At does them.
template <typename W>
inline void Positions(const FloatPosition& pos, int32_t u0, int32_t v, VF<W>& fx, VF<W>& fy) {
    const VF<W> fu = ToFloat<W>(LaneNumbers<W>() + u0);
    const VF<W> fv = VF<W>{} + float(v);
    const VF<W> a = fu * pos.zc, b = fv * pos.zs, c = fu * pos.zs, d = fv * pos.zc;
    fx = ((a - b) + pos.cx) / pos.f;
    fy = ((c + d) + pos.cy) / pos.f;
}

template <typename W> inline VF<W> KernelLanes(VF<W> t) {
    const VF<W> t2 = t * t;
    const VF<W> nearPart = 1.0f - t2 * (2.0f - t);
    const VF<W> farPart = (4.0f - 8.0f * t) + t2 * (5.0f - t);
    return t < 1.0f ? nearPart : farPart;
}

template <typename W> inline VF<W> AbsoluteF(VF<W> v) {
    return v < 0.0f ? -v : v;
}

// Modes 5 and 6 over the rows: each row's run of map pixels W::N lanes at a time, from the lanes'
// float positions (lanes(fx, fy, out)); the run's last pixels by the scalar span.
template <typename W, typename Lanes, typename Span>
void FloatRows(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
               int32_t y0, int32_t y1, const TSpan* rows, const Lanes& lanes, const Span& scalarSpan) {
    const FloatPosition pos(p);
    for (int32_t y = y0; y < y1; ++y) {
        const TSpan run = MapRun(renderer, p, bitmap, rows, x0, x1, y);
        if (run.Empty()) continue;
        const int32_t v = y - p.centreY - p.offsetY;
        uint8_t* out = bitmap.Row(y);
        int32_t x = run.begin;
        for (; x + W::N <= run.end; x += W::N) {
            VF<W> fx, fy;
            Positions<W>(pos, x - p.centreX - p.offsetX, v, fx, fy);
            lanes(fx, fy, out + std::size_t(x) * 3);
        }
        if (x < run.end) scalarSpan(p, pos, BackgroundRow(p.background, y), out, y, x, run.end);
    }
}

template <typename W>
void WideBilinear(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                  const TSpan* rows) {
    const auto [base, stride, small] = LevelReach(*p.level);
    FloatRows<W>(
        TRenderer::Bilinear, p, bitmap, x0, x1, y0, y1, rows,
        [&](VF<W> fx, VF<W> fy, uint8_t* out) {
            const LaneOffsets<W> at(TruncToInt<W>(fx), TruncToInt<W>(fy), stride, small);
            VI<W> q00, q10, q01, q11;
            at.LoadPair(base, q00, q10);
            at.LoadPair(base + stride, q01, q11);
            const VF<W> tx = fx + 32768.0f, ty = fy + 32768.0f;
            const VF<W> dx = tx - W::Trunc(tx), dy = ty - W::Trunc(ty);
            const VF<W> ex = 1.0f - dx, ey = 1.0f - dy;
            const VF<W> w00 = ex * ey, w10 = dx * ey, w01 = ex * dy, w11 = dx * dy;
            VI<W> channel[3];
            for (int c = 0; c < 3; ++c) {
                VF<W> s = ToFloat<W>(Channel<W>(q00, c)) * w00;
                s = s + ToFloat<W>(Channel<W>(q10, c)) * w10;
                s = s + ToFloat<W>(Channel<W>(q01, c)) * w01;
                s = s + ToFloat<W>(Channel<W>(q11, c)) * w11;
                channel[c] = W::Round(s);
            }
            StorePixels<W>(out, channel[0], channel[1], channel[2]);
        },
        BilinearScalarSpan);
}

template <typename W>
void WideBicubic(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 const TSpan* rows) {
    const auto [base, stride, small] = LevelReach(*p.level);
    FloatRows<W>(
        TRenderer::Bicubic, p, bitmap, x0, x1, y0, y1, rows,
        [&](VF<W> fx, VF<W> fy, uint8_t* out) {
            const VF<W> tx = fx + 10000.0f, ty = fy + 10000.0f;
            const VF<W> dx = tx - W::Trunc(tx), dy = ty - W::Trunc(ty);
            VF<W> kx[4], ky[4];
            for (int i = 0; i < 4; ++i) {
                kx[i] = KernelLanes<W>(AbsoluteF<W>(float(i - 1) - dx));
                ky[i] = KernelLanes<W>(AbsoluteF<W>(float(i - 1) - dy));
            }
            VF<W> sum[3] = {VF<W>{}, VF<W>{}, VF<W>{}};
            // Offsets of pixel (ix - 1, iy - 1).
            const LaneOffsets<W> at(TruncToInt<W>(fx) - 1, TruncToInt<W>(fy) - 1, stride, small);
            for (int j = 0; j < 4; ++j) {
                VI<W> row[4];
                const uint8_t* rowBase = base + std::ptrdiff_t(j) * stride;
                at.LoadPair(rowBase, row[0], row[1]);
                at.LoadPair(rowBase + 6, row[2], row[3]);
                for (int i = 0; i < 4; ++i) {
                    const VF<W> w = kx[i] * ky[j];
                    for (int c = 0; c < 3; ++c)
                        sum[c] = sum[c] + w * ToFloat<W>(Channel<W>(row[i], c));
                }
            }
            VI<W> channel[3];
            for (int c = 0; c < 3; ++c) {
                const VF<W> low = sum[c] > 0.0f ? sum[c] : VF<W>{};
                channel[c] = W::Round(low < 255.0f ? low : VF<W>{} + 255.0f);
            }
            StorePixels<W>(out, channel[0], channel[1], channel[2]);
        },
        BicubicScalarSpan);
}

// Whether the stepped positions of the span stay well inside 32-bit lanes.
inline bool Fits(int64_t first, int64_t step, int32_t count) {
    const int64_t last = first + step * (count - 1);
    constexpr int64_t limit = int64_t(1) << 30;
    return first > -limit && first < limit && last > -limit && last < limit && step > -limit / 32 &&
           step < limit / 32;
}

// Modes 1 and 3 over the rows: each row's run of map pixels W::N lanes at a time, from the lanes'
// fixed-point positions TA and TB (lanes(TA, TB, out)); the run's last pixels, and runs whose
// positions do not fit 32-bit lanes, by rest(x0, x1, y).
template <typename W, typename Lanes, typename Rest>
void FixedPointRows(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                    int32_t y0, int32_t y1, const TSpan* rows, const Lanes& lanes, const Rest& rest) {
    const int64_t C = int64_t(p.zoomFixed) * p.cos1024 / 1024, S = int64_t(p.zoomFixed) * p.sin1024 / 1024;
    // Used only where the positions fit, and so the steps too.
    const VI<W> stepA = LaneNumbers<W>() * int32_t(C), stepB = LaneNumbers<W>() * int32_t(S);
    for (int32_t y = y0; y < y1; ++y) {
        const TSpan run = MapRun(renderer, p, bitmap, rows, x0, x1, y);
        if (run.Empty()) continue;
        const int64_t u0 = int64_t(run.begin) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        const int64_t TA0 = u0 * C - v * S + int64_t(p.centreX) * 1024,
                      TB0 = u0 * S + v * C + int64_t(p.centreY) * 1024;
        uint8_t* out = bitmap.Row(y);
        int32_t x = run.begin;
        if (Fits(TA0, C, run.end - run.begin) && Fits(TB0, S, run.end - run.begin))
            for (; x + W::N <= run.end; x += W::N) {
                const int64_t n = x - run.begin;
                lanes(int32_t(TA0 + n * C) + stepA, int32_t(TB0 + n * S) + stepB, out + std::size_t(x) * 3);
            }
        if (x < run.end) rest(x, run.end, y);
    }
}

inline int FactorShift(const TPic& level) {
    int k = 0;
    while ((1 << k) < level.factor)
        ++k;
    return k;
}

template <typename W>
void WideNearest(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 const TSpan* rows) {
    const int k = FactorShift(*p.level);
    const auto [base, stride, small] = LevelReach(*p.level);
    FixedPointRows<W>(
        TRenderer::Nearest, p, bitmap, x0, x1, y0, y1, rows,
        [&](VI<W> TA, VI<W> TB, uint8_t* out) {
            const VI<W> ix = TruncShiftLanes<W>(TruncShiftLanes<W>(TA, 10), k);
            const VI<W> iy = TruncShiftLanes<W>(TruncShiftLanes<W>(TB, 10), k);
            VI<W> q, unused;
            LaneOffsets<W>(ix, iy, stride, small).LoadPair(base, q, unused);
            StorePixels<W>(out, q, q >> 8, q >> 16);
        },
        [&](int32_t from, int32_t to, int32_t y) { NearestRuns(p, bitmap, from, to, y, y + 1, rows); });
}

template <typename W>
void WideLinearPlane(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0,
                     int32_t y1, const TSpan* rows) {
    const int k = FactorShift(*p.level);
    const auto [base, stride, small] = LevelReach(*p.level);
    FixedPointRows<W>(
        TRenderer::LinearPlane, p, bitmap, x0, x1, y0, y1, rows,
        [&](VI<W> TA, VI<W> TB, uint8_t* out) {
            const VI<W> ix = TruncShiftLanes<W>(TA, 10 + k), iy = TruncShiftLanes<W>(TB, 10 + k);
            const VI<W> fx = TruncShiftLanes<W>(TA, k) - (ix << 10),
                        fy = TruncShiftLanes<W>(TB, k) - (iy << 10);
            const VI<W> gx = 1024 - fx, gy = 1024 - fy;
            const LaneOffsets<W> at(ix, iy, stride, small);
            VI<W> q00, q10, q01, q11;
            at.LoadPair(base, q00, q10);
            at.LoadPair(base + stride, q01, q11);
            VI<W> dmain = VI<W>{}, danti = VI<W>{};
            for (int c = 0; c < 3; ++c) {
                dmain += Absolute<W>(Channel<W>(q00, c) - Channel<W>(q11, c));
                danti += Absolute<W>(Channel<W>(q01, c) - Channel<W>(q10, c));
            }
            const VI<W> mainCut = danti > dmain, upper = fx > fy, sum = fx + fy, far = sum > 1024;
            // Each lane's triangle: its three corners and their weights, the same for every channel.
            //   cut p00-p11, fx > fy:  p00 gx, p11 fy, p10 (fx - fy)
            //   cut p00-p11, else:     p00 gy, p11 fx, p01 (fy - fx)
            //   cut p01-p10, far:      p01 gx, p10 gy, p11 (fx + fy - 1024)
            //   cut p01-p10, else:     p00 (1024 - fx - fy), p10 fx, p01 fy
            const VI<W> aCorner = mainCut ? q00 : (far ? q01 : q00);
            const VI<W> bCorner = mainCut ? q11 : q10;
            const VI<W> cCorner = mainCut ? (upper ? q10 : q01) : (far ? q11 : q01);
            const VI<W> aWeight = mainCut ? (upper ? gx : gy) : (far ? gx : 1024 - sum);
            const VI<W> bWeight = mainCut ? (upper ? fy : fx) : (far ? gy : fx);
            const VI<W> cWeight = mainCut ? Absolute<W>(fx - fy) : (far ? sum - 1024 : fy);
            VI<W> channel[3];
            for (int c = 0; c < 3; ++c) {
                const VI<W> value = Channel<W>(aCorner, c) * aWeight + Channel<W>(bCorner, c) * bWeight +
                                    Channel<W>(cCorner, c) * cWeight;
                channel[c] = TruncShiftLanes<W>(value, 10);
            }
            StorePixels<W>(out, channel[0], channel[1], channel[2]);
        },
        [&](int32_t from, int32_t to, int32_t y) { LinearPlaneSpan(p, bitmap, from, to, y); });
}
// One block with the renderer's wide code.
template <typename W>
void RenderWide(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                int32_t y0, int32_t y1, const TSpan* rows) {
    switch (renderer) {
    case TRenderer::Nearest:
        return WideNearest<W>(p, bitmap, x0, x1, y0, y1, rows);
    case TRenderer::LinearPlane:
        return WideLinearPlane<W>(p, bitmap, x0, x1, y0, y1, rows);
    case TRenderer::Bilinear:
        return WideBilinear<W>(p, bitmap, x0, x1, y0, y1, rows);
    case TRenderer::Bicubic:
        return WideBicubic<W>(p, bitmap, x0, x1, y0, y1, rows);
    }
}
} // namespace
