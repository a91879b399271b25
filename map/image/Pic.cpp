#include "map/image/Pic.h"

void TBitmap24::Resize(int32_t w, int32_t h) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    stride = (width * 3 + 3) & ~3;
    bytes.assign(std::size_t(stride) * std::size_t(height), 0);
}

TPic HalvedLevel(const TPic& p) {
    TPic half;
    half.width = p.width / 2;
    half.height = p.height / 2;
    half.factor = 2 * p.factor;
    half.pixels.resize(TPic::BytesFor(half.width, half.height));
    // Every box lies wholly inside p once the odd last column and row are dropped.
    for (int32_t i = 0; i < half.height; ++i) {
        const uint8_t* a = p.Pixel(0, 2 * i);
        const uint8_t* b = p.Pixel(0, 2 * i + 1);
        uint8_t* out = half.pixels.data() + std::size_t(i) * std::size_t(half.width) * 3;
        for (int32_t j = 0; j < half.width; ++j, a += 6, b += 6, out += 3)
            for (int c = 0; c < 3; ++c) out[c] = uint8_t((a[c] + a[c + 3] + b[c] + b[c + 3]) / 4);
    }
    return half;
}
