// The wide renderers with AVX-512: sixteen lanes.
#include "map/image/RenderersInternal.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

#pragma GCC push_options
// GCC 12's own AVX-512 intrinsics start from an undefined register and warn about it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl")

namespace {
struct Avx512Lanes {
    static constexpr int N = 16;
    typedef int32_t vi __attribute__((vector_size(64)));
    typedef float vf __attribute__((vector_size(64)));
    // To the nearest whole number, ties to even (the default rounding mode).
    static vi Round(vf v) { return vi(_mm512_cvtps_epi32(__m512(v))); }
    // The 32-bit words at base + offset, one for each lane.
    static vi Gather(const uint8_t* base, vi offset) {
        return vi(_mm512_i32gather_epi32(__m512i(offset), base, 1));
    }
    static vf Trunc(vf v) {
        return vf(_mm512_roundscale_ps(__m512(v), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    }
};
} // namespace

#include "map/image/RenderersWide.h"

void RenderWideAvx512(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                      int32_t y0, int32_t y1, const TSpan* rows) {
    RenderWide<Avx512Lanes>(renderer, p, bitmap, x0, x1, y0, y1, rows);
}

#pragma GCC pop_options
