// The wide renderers with AVX2: eight lanes.
#include "map/image/RenderersInternal.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {
struct Avx2Lanes {
    static constexpr int N = 8;
    typedef int32_t vi __attribute__((vector_size(32)));
    typedef float vf __attribute__((vector_size(32)));
    // To the nearest whole number, ties to even (the default rounding mode).
    static vi Round(vf v) { return vi(_mm256_cvtps_epi32(__m256(v))); }
    // The 32-bit words at base + offset, one for each lane.
    static vi Gather(const uint8_t* base, vi offset) {
        return vi(_mm256_i32gather_epi32(reinterpret_cast<const int*>(base), __m256i(offset), 1));
    }
    static vf Trunc(vf v) { return vf(_mm256_round_ps(__m256(v), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)); }
};
} // namespace

#include "map/image/RenderersWide.h"

void RenderWideAvx2(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                    int32_t y0, int32_t y1, const TSpan* rows) {
    RenderWide<Avx2Lanes>(renderer, p, bitmap, x0, x1, y0, y1, rows);
}

#pragma GCC pop_options
