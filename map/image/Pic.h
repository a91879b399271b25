// Pixel buffers of the map image: one pyramid level, and a 24-bit bitmap.
#pragma once

#include <cstdint>
#include <vector>

// A 24-bit picture, rows top to bottom, three bytes a pixel (blue, green, red); rows padded to
// four bytes like a device-independent bitmap.
struct TBitmap24 {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> bytes;

    void Resize(int32_t w, int32_t h);
    uint8_t* Row(int32_t y) { return bytes.data() + std::size_t(y) * std::size_t(stride); }
    const uint8_t* Row(int32_t y) const { return bytes.data() + std::size_t(y) * std::size_t(stride); }
};

// One level of the pyramid: pixel (x, y) at (y * width + x) * 3, blue, green, red. Four spare bytes
// follow the last pixel, so that a pixel can be read as one 32-bit word.
struct TPic {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t factor = 1;
    int32_t index = 0;
    double upperBound = 0;
    double lowerBound = 0;

    static std::size_t BytesFor(int32_t w, int32_t h) { return std::size_t(w) * std::size_t(h) * 3 + 4; }

    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    }
};

// Level p halved: each pixel the box average of the 2 x 2 pixels under it; an odd last column or
// row of p is dropped.
TPic HalvedLevel(const TPic& p);
