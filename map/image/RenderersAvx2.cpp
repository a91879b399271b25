// Modes 3, 5 and 6 eight pixels at a time with AVX2. Each lane does the very operations of the
// scalar renderer for its pixel, in the same order and precision (no fused multiply-add), so the
// pixels are identical; only the loop is wider. Lanes off the map, and rows whose positions do
// not fit 32-bit lanes, go to the scalar code.
#include "map/image/RenderersInternal.h"

#include <immintrin.h>

#include <cstring>

#define TONTORA_AVX2 __attribute__((target("avx2")))

namespace {
struct Lanes {
    alignas(32) int32_t inside[8];
    alignas(32) int32_t b[8], g[8], r[8];
};

TONTORA_AVX2 inline void Store(const Lanes& l, uint8_t* out, int32_t x0, const BackgroundRow& bg) {
    for (int k = 0; k < 8; ++k) {
        uint8_t* o = out + std::size_t(k) * 3;
        if (l.inside[k]) {
            o[0] = uint8_t(l.b[k]);
            o[1] = uint8_t(l.g[k]);
            o[2] = uint8_t(l.r[k]);
        } else {
            bg.Put(x0 + k, o);
        }
    }
}

// The pixels around the same eight lanes, read as 32-bit words with plain loads: the gather
// instruction is slow on processors with the gather-sampling fix in their microcode.
// The eight lanes' 32-bit words from two vectors of four 64-bit words (lanes 0-3 and 4-7).
TONTORA_AVX2 inline __m256i LowWords(__m256i a, __m256i b) {
    const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, pick), _mm256_permutevar8x32_epi32(b, pick), 0xF0);
}

// Byte offsets of the lanes' pixels (ix, iy) in a level, 0 for lanes off the map. Counted in 64
// bits: a level of more than 716 million pixels lies beyond the reach of 32-bit offsets.
struct Offsets {
    std::ptrdiff_t at[8];
    TONTORA_AVX2 Offsets(__m256i inside, __m256i ix, __m256i iy, std::ptrdiff_t stride) {
        alignas(32) int32_t in[8], x[8], y[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(in), inside);
        _mm256_store_si256(reinterpret_cast<__m256i*>(x), ix);
        _mm256_store_si256(reinterpret_cast<__m256i*>(y), iy);
        for (int k = 0; k < 8; ++k) at[k] = in[k] ? std::ptrdiff_t(y[k]) * stride + std::ptrdiff_t(x[k]) * 3 : 0;
    }
    // A pixel and its right-hand neighbour from one eight-byte read each: left gets the pixel's word,
    // right the neighbour's (their fourth bytes are not pixel data).
    TONTORA_AVX2 inline void LoadPair(const uint8_t* base, __m256i& left, __m256i& right) const {
        uint64_t w[8];
        for (int k = 0; k < 8; ++k) std::memcpy(&w[k], base + at[k], 8);
        const __m256i a = _mm256_setr_epi64x(int64_t(w[0]), int64_t(w[1]), int64_t(w[2]), int64_t(w[3]));
        const __m256i b = _mm256_setr_epi64x(int64_t(w[4]), int64_t(w[5]), int64_t(w[6]), int64_t(w[7]));
        left = LowWords(a, b);
        right = LowWords(_mm256_srli_epi64(a, 24), _mm256_srli_epi64(b, 24));
    }
};

TONTORA_AVX2 inline __m256 Channel(__m256i dword, int c) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(dword, 8 * c), _mm256_set1_epi32(255)));
}

TONTORA_AVX2 inline __m256 Trunc(__m256 v) { return _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }

// The float positions of eight pixels, as FloatPosition::At does them.
TONTORA_AVX2 inline void Positions(const FloatPosition& pos, int32_t u0, int32_t v, __m256& fx, __m256& fy) {
    const __m256 fu = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(u0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256 fv = _mm256_set1_ps(float(v));
    const __m256 zc = _mm256_set1_ps(pos.zc), zs = _mm256_set1_ps(pos.zs), f = _mm256_set1_ps(pos.f);
    const __m256 a = _mm256_mul_ps(fu, zc), b = _mm256_mul_ps(fv, zs), c = _mm256_mul_ps(fu, zs), d = _mm256_mul_ps(fv, zc);
    fx = _mm256_div_ps(_mm256_add_ps(_mm256_sub_ps(a, b), _mm256_set1_ps(pos.cx)), f);
    fy = _mm256_div_ps(_mm256_add_ps(_mm256_add_ps(c, d), _mm256_set1_ps(pos.cy)), f);
}

TONTORA_AVX2 inline __m256i Inside(__m256i ix, __m256i iy, int32_t lowX, int32_t lowY, int32_t highX, int32_t highY) {
    // low <= i < high
    const __m256i okX = _mm256_and_si256(_mm256_cmpgt_epi32(ix, _mm256_set1_epi32(lowX - 1)),
                                         _mm256_cmpgt_epi32(_mm256_set1_epi32(highX), ix));
    const __m256i okY = _mm256_and_si256(_mm256_cmpgt_epi32(iy, _mm256_set1_epi32(lowY - 1)),
                                         _mm256_cmpgt_epi32(_mm256_set1_epi32(highY), iy));
    return _mm256_and_si256(okX, okY);
}

TONTORA_AVX2 inline __m256 Kernel8(__m256 t) {
    const __m256 one = _mm256_set1_ps(1.0f), t2 = _mm256_mul_ps(t, t);
    const __m256 near = _mm256_sub_ps(one, _mm256_mul_ps(t2, _mm256_sub_ps(_mm256_set1_ps(2.0f), t)));
    const __m256 far = _mm256_add_ps(_mm256_sub_ps(_mm256_set1_ps(4.0f), _mm256_mul_ps(_mm256_set1_ps(8.0f), t)),
                                     _mm256_mul_ps(t2, _mm256_sub_ps(_mm256_set1_ps(5.0f), t)));
    return _mm256_blendv_ps(far, near, _mm256_cmp_ps(t, one, _CMP_LT_OQ));
}

TONTORA_AVX2 inline __m256 Abs(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
} // namespace

TONTORA_AVX2 void BilinearAvx2(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const TPic& L = *p.level;
    const FloatPosition pos(p);
    const uint8_t* base = L.pixels.data();
    const std::ptrdiff_t stride = std::ptrdiff_t(L.width) * 3;
    Lanes lanes;
    for (int32_t y = y0; y < y1; ++y) {
        const BackgroundRow bg(p.background, y);
        const int32_t v = y - p.centreY - p.offsetY;
        uint8_t* out = bitmap.Row(y);
        int32_t x = x0;
        for (; x + 8 <= x1; x += 8) {
            __m256 fx, fy;
            Positions(pos, x - p.centreX - p.offsetX, v, fx, fy);
            const __m256i ix = _mm256_cvttps_epi32(fx), iy = _mm256_cvttps_epi32(fy);
            const __m256i inside = Inside(ix, iy, 0, 0, L.width - 1, L.height - 1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.inside), inside);
            if (_mm256_testz_si256(inside, inside)) {
                for (int k = 0; k < 8; ++k) bg.Put(x + k, out + std::size_t(x + k) * 3);
                continue;
            }
            const Offsets at(inside, ix, iy, stride);
            __m256i q00, q10, q01, q11;
            at.LoadPair(base, q00, q10);
            at.LoadPair(base + stride, q01, q11);
            const __m256 big = _mm256_set1_ps(32768.0f), one = _mm256_set1_ps(1.0f);
            const __m256 tx = _mm256_add_ps(fx, big), ty = _mm256_add_ps(fy, big);
            const __m256 dx = _mm256_sub_ps(tx, Trunc(tx)), dy = _mm256_sub_ps(ty, Trunc(ty));
            const __m256 ex = _mm256_sub_ps(one, dx), ey = _mm256_sub_ps(one, dy);
            const __m256 w00 = _mm256_mul_ps(ex, ey), w10 = _mm256_mul_ps(dx, ey), w01 = _mm256_mul_ps(ex, dy),
                         w11 = _mm256_mul_ps(dx, dy);
            int32_t* channels[3] = {lanes.b, lanes.g, lanes.r};
            for (int c = 0; c < 3; ++c) {
                __m256 s = _mm256_mul_ps(Channel(q00, c), w00);
                s = _mm256_add_ps(s, _mm256_mul_ps(Channel(q10, c), w10));
                s = _mm256_add_ps(s, _mm256_mul_ps(Channel(q01, c), w01));
                s = _mm256_add_ps(s, _mm256_mul_ps(Channel(q11, c), w11));
                _mm256_store_si256(reinterpret_cast<__m256i*>(channels[c]), _mm256_cvtps_epi32(s));
            }
            Store(lanes, out + std::size_t(x) * 3, x, bg);
        }
        if (x < x1) BilinearScalarSpan(p, pos, bg, out, y, x, x1);
    }
}

TONTORA_AVX2 void BicubicAvx2(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const TPic& L = *p.level;
    const FloatPosition pos(p);
    const uint8_t* base = L.pixels.data();
    const std::ptrdiff_t stride = std::ptrdiff_t(L.width) * 3;
    Lanes lanes;
    for (int32_t y = y0; y < y1; ++y) {
        const BackgroundRow bg(p.background, y);
        const int32_t v = y - p.centreY - p.offsetY;
        uint8_t* out = bitmap.Row(y);
        int32_t x = x0;
        for (; x + 8 <= x1; x += 8) {
            __m256 fx, fy;
            Positions(pos, x - p.centreX - p.offsetX, v, fx, fy);
            const __m256i ix = _mm256_cvttps_epi32(fx), iy = _mm256_cvttps_epi32(fy);
            const __m256i inside = Inside(ix, iy, 1, 1, L.width - 2, L.height - 2);
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.inside), inside);
            if (_mm256_testz_si256(inside, inside)) {
                for (int k = 0; k < 8; ++k) bg.Put(x + k, out + std::size_t(x + k) * 3);
                continue;
            }
            const __m256 big = _mm256_set1_ps(10000.0f);
            const __m256 tx = _mm256_add_ps(fx, big), ty = _mm256_add_ps(fy, big);
            const __m256 dx = _mm256_sub_ps(tx, Trunc(tx)), dy = _mm256_sub_ps(ty, Trunc(ty));
            __m256 kx[4], ky[4];
            for (int i = 0; i < 4; ++i) {
                const __m256 at = _mm256_set1_ps(float(i - 1));
                kx[i] = Kernel8(Abs(_mm256_sub_ps(at, dx)));
                ky[i] = Kernel8(Abs(_mm256_sub_ps(at, dy)));
            }
            __m256 sum[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
            // Offsets of pixel (ix - 1, iy - 1).
            const __m256i one = _mm256_set1_epi32(1);
            const Offsets at(inside, _mm256_sub_epi32(ix, one), _mm256_sub_epi32(iy, one), stride);
            for (int j = 0; j < 4; ++j) {
                __m256i row[4];
                const uint8_t* rowBase = base + std::ptrdiff_t(j) * stride;
                at.LoadPair(rowBase, row[0], row[1]);
                at.LoadPair(rowBase + 6, row[2], row[3]);
                for (int i = 0; i < 4; ++i) {
                    const __m256i q = row[i];
                    const __m256 w = _mm256_mul_ps(kx[i], ky[j]);
                    for (int c = 0; c < 3; ++c) sum[c] = _mm256_add_ps(sum[c], _mm256_mul_ps(w, Channel(q, c)));
                }
            }
            int32_t* channels[3] = {lanes.b, lanes.g, lanes.r};
            for (int c = 0; c < 3; ++c) {
                const __m256 clamped = _mm256_min_ps(_mm256_max_ps(sum[c], _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
                _mm256_store_si256(reinterpret_cast<__m256i*>(channels[c]), _mm256_cvtps_epi32(clamped));
            }
            Store(lanes, out + std::size_t(x) * 3, x, bg);
        }
        if (x < x1) BicubicScalarSpan(p, pos, bg, out, y, x, x1);
    }
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace {
// Division truncating toward zero by 2^k in 32-bit lanes.
TONTORA_AVX2 inline __m256i TruncShift8(__m256i a, int k) {
    const __m256i bias = _mm256_and_si256(_mm256_srai_epi32(a, 31), _mm256_set1_epi32((1 << k) - 1));
    return _mm256_srai_epi32(_mm256_add_epi32(a, bias), k);
}

// Whether the stepped positions of the span stay well inside 32-bit lanes.
bool Fits(int64_t first, int64_t step, int32_t count) {
    const int64_t last = first + step * (count - 1);
    constexpr int64_t limit = int64_t(1) << 30;
    return first > -limit && first < limit && last > -limit && last < limit && step > -limit / 8 && step < limit / 8;
}

TONTORA_AVX2 inline __m256i Mul(__m256i a, __m256i b) { return _mm256_mullo_epi32(a, b); }
TONTORA_AVX2 inline __m256i Pick(__m256i ifTrue, __m256i ifFalse, __m256i mask) { return _mm256_blendv_epi8(ifFalse, ifTrue, mask); }

TONTORA_AVX2 inline __m256i Byte(__m256i dword, int c) {
    return _mm256_and_si256(_mm256_srli_epi32(dword, 8 * c), _mm256_set1_epi32(255));
}
} // namespace

TONTORA_AVX2 void NearestAvx2(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const TPic& L = *p.level;
    const int64_t C = int64_t(p.zoomFixed) * p.cos1024 / 1024, S = int64_t(p.zoomFixed) * p.sin1024 / 1024;
    int k = 0;
    while ((1 << k) < L.factor) ++k;
    const uint8_t* base = L.pixels.data();
    const std::ptrdiff_t stride = std::ptrdiff_t(L.width) * 3;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    Lanes lanes;
    for (int32_t y = y0; y < y1; ++y) {
        const BackgroundRow bg(p.background, y);
        const int64_t u0 = int64_t(x0) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        const int64_t TA0 = u0 * C - v * S + int64_t(p.centreX) * 1024, TB0 = u0 * S + v * C + int64_t(p.centreY) * 1024;
        uint8_t* out = bitmap.Row(y);
        int32_t x = x0;
        if (Fits(TA0, C, x1 - x0) && Fits(TB0, S, x1 - x0)) {
            for (; x + 8 <= x1; x += 8) {
                const int64_t n = x - x0;
                const __m256i TA = _mm256_add_epi32(_mm256_set1_epi32(int32_t(TA0 + n * C)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(C))));
                const __m256i TB = _mm256_add_epi32(_mm256_set1_epi32(int32_t(TB0 + n * S)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(S))));
                const __m256i ix = TruncShift8(TruncShift8(TA, 10), k), iy = TruncShift8(TruncShift8(TB, 10), k);
                const __m256i inside = Inside(ix, iy, 0, 0, L.width, L.height);
                _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.inside), inside);
                const Offsets at(inside, ix, iy, stride);
                uint8_t* o = out + std::size_t(x) * 3;
                for (int j = 0; j < 8; ++j, o += 3) {
                    if (lanes.inside[j]) {
                        const uint8_t* src = base + at.at[j];
                        o[0] = src[0];
                        o[1] = src[1];
                        o[2] = src[2];
                    } else {
                        bg.Put(x + j, o);
                    }
                }
            }
        }
        if (x < x1) NearestSpan(p, bitmap, x, x1, y);
    }
}

TONTORA_AVX2 void LinearPlaneAvx2(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0,
                                  int32_t y1) {
    const TPic& L = *p.level;
    const int64_t C = int64_t(p.zoomFixed) * p.cos1024 / 1024, S = int64_t(p.zoomFixed) * p.sin1024 / 1024;
    int k = 0;
    while ((1 << k) < L.factor) ++k;
    const uint8_t* base = L.pixels.data();
    const std::ptrdiff_t stride = std::ptrdiff_t(L.width) * 3;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), full = _mm256_set1_epi32(1024);
    Lanes lanes;
    for (int32_t y = y0; y < y1; ++y) {
        const BackgroundRow bg(p.background, y);
        const int64_t u0 = int64_t(x0) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        const int64_t TA0 = u0 * C - v * S + int64_t(p.centreX) * 1024, TB0 = u0 * S + v * C + int64_t(p.centreY) * 1024;
        uint8_t* out = bitmap.Row(y);
        int32_t x = x0;
        if (Fits(TA0, C, x1 - x0) && Fits(TB0, S, x1 - x0)) {
            for (; x + 8 <= x1; x += 8) {
                const int64_t n = x - x0;
                const __m256i TA = _mm256_add_epi32(_mm256_set1_epi32(int32_t(TA0 + n * C)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(C))));
                const __m256i TB = _mm256_add_epi32(_mm256_set1_epi32(int32_t(TB0 + n * S)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(S))));
                const __m256i ix = TruncShift8(TA, 10 + k), iy = TruncShift8(TB, 10 + k);
                const __m256i inside = Inside(ix, iy, 0, 0, L.width - 1, L.height - 1);
                _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.inside), inside);
                if (_mm256_testz_si256(inside, inside)) {
                    for (int j = 0; j < 8; ++j) bg.Put(x + j, out + std::size_t(x + j) * 3);
                    continue;
                }
                const __m256i fx = _mm256_sub_epi32(TruncShift8(TA, k), _mm256_slli_epi32(ix, 10));
                const __m256i fy = _mm256_sub_epi32(TruncShift8(TB, k), _mm256_slli_epi32(iy, 10));
                const __m256i gx = _mm256_sub_epi32(full, fx), gy = _mm256_sub_epi32(full, fy);
                const Offsets at(inside, ix, iy, stride);
                __m256i q00, q10, q01, q11;
                at.LoadPair(base, q00, q10);
                at.LoadPair(base + stride, q01, q11);
                __m256i dmain = _mm256_setzero_si256(), danti = _mm256_setzero_si256();
                for (int c = 0; c < 3; ++c) {
                    dmain = _mm256_add_epi32(dmain, _mm256_abs_epi32(_mm256_sub_epi32(Byte(q00, c), Byte(q11, c))));
                    danti = _mm256_add_epi32(danti, _mm256_abs_epi32(_mm256_sub_epi32(Byte(q01, c), Byte(q10, c))));
                }
                const __m256i mainCut = _mm256_cmpgt_epi32(danti, dmain);
                const __m256i upper = _mm256_cmpgt_epi32(fx, fy);
                const __m256i sum = _mm256_add_epi32(fx, fy);
                const __m256i far = _mm256_cmpgt_epi32(sum, full);
                // Each lane's triangle: its three corners and their weights, the same for every channel.
                //   cut p00-p11, fx > fy:  p00 gx, p11 fy, p10 (fx - fy)
                //   cut p00-p11, else:     p00 gy, p11 fx, p01 (fy - fx)
                //   cut p01-p10, far:      p01 gx, p10 gy, p11 (fx + fy - 1024)
                //   cut p01-p10, else:     p00 (1024 - fx - fy), p10 fx, p01 fy
                const __m256i aCorner = Pick(q00, Pick(q01, q00, far), mainCut);
                const __m256i bCorner = Pick(q11, q10, mainCut);
                const __m256i cCorner = Pick(Pick(q10, q01, upper), Pick(q11, q01, far), mainCut);
                const __m256i aWeight = Pick(Pick(gx, gy, upper), Pick(gx, _mm256_sub_epi32(full, sum), far), mainCut);
                const __m256i bWeight = Pick(Pick(fy, fx, upper), Pick(gy, fx, far), mainCut);
                const __m256i cWeight = Pick(_mm256_abs_epi32(_mm256_sub_epi32(fx, fy)), Pick(_mm256_sub_epi32(sum, full), fy, far), mainCut);
                int32_t* channels[3] = {lanes.b, lanes.g, lanes.r};
                for (int c = 0; c < 3; ++c) {
                    const __m256i value = _mm256_add_epi32(_mm256_add_epi32(Mul(Byte(aCorner, c), aWeight), Mul(Byte(bCorner, c), bWeight)),
                                                           Mul(Byte(cCorner, c), cWeight));
                    _mm256_store_si256(reinterpret_cast<__m256i*>(channels[c]), _mm256_and_si256(TruncShift8(value, 10), _mm256_set1_epi32(255)));
                }
                Store(lanes, out + std::size_t(x) * 3, x, bg);
            }
        }
        if (x < x1) LinearPlaneSpan(p, bitmap, x, x1, y);
    }
}
