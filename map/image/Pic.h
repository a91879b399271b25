// Pixel buffers of the map image: one pyramid level, and a 24-bit bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Memory for large pictures: in huge pages where the system offers them, which saves most of the
// page faults of filling a map of a few hundred megabytes.
void* AllocatePictureMemory(std::size_t bytes);
void FreePictureMemory(void* p, std::size_t bytes);
// Gives the kept blocks of earlier maps back to the system.
void ReleaseSparePictureMemory();

// An allocator that leaves new bytes uninitialised: picture buffers are written whole right after.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePictureMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { FreePictureMemory(p, n * sizeof(T)); }
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using PixelBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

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
    PixelBuffer pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t factor = 1;
    int32_t index = 0;
    double upperBound = 0;
    double lowerBound = 0;

    static std::size_t BytesFor(int32_t w, int32_t h) { return std::size_t(w) * std::size_t(h) * 3 + 4; }
    // Room for w x h pixels, their bytes not yet written, the spare bytes zero.
    void Allocate(int32_t w, int32_t h) {
        width = w;
        height = h;
        pixels.resize(BytesFor(w, h));
        for (std::size_t i = pixels.size() - 4; i < pixels.size(); ++i)
            pixels[i] = 0;
    }

    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    }
};

// Level p halved: each pixel the box average of the 2 x 2 pixels under it; an odd last column or
// row of p is dropped.
TPic HalvedLevel(const TPic& p);
