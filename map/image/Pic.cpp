/*
 * Provides memory for picture buffers. Requests under four huge pages go to malloc. Larger ones
 * are rounded up to whole 2 MiB pages, aligned to that size and advised for huge pages. Freed
 * large blocks join a list of at most five spares, which a later request of the same rounded size
 * takes back. The file also sizes 24-bit bitmaps and halves a pyramid level by box averaging.
 */
#include "map/image/Pic.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;

// The last large blocks given back (one pyramid's worth), kept for the next map: switching maps
// then reuses pages that the system has already handed out and zeroed once.
struct SpareBlocks {
    std::mutex mutex;
    std::vector<std::pair<void*, std::size_t>> blocks;
    ~SpareBlocks() {
        for (auto& b : blocks)
            std::free(b.first);
    }
};
SpareBlocks& Spare() {
    static SpareBlocks spare;
    return spare;
}
} // namespace

void* AllocatePictureMemory(std::size_t bytes) {
    // The threshold is 8 MiB. A zero-byte request still gets a one-byte block, so the pointer is
    // not null.
    if (bytes < 4 * HugePage) {
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // A 9 MiB request becomes 10 MiB; aligned_alloc needs a size that is a multiple of the
    // alignment, which this rounding gives.
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    {
        SpareBlocks& spare = Spare();
        std::lock_guard<std::mutex> lock(spare.mutex);
        // Only a spare of exactly the rounded size is reused. The search runs from the front,
        // where the most recently freed block sits.
        for (auto it = spare.blocks.begin(); it != spare.blocks.end(); ++it)
            if (it->second == rounded) {
                void* p = it->first;
                spare.blocks.erase(it);
                return p;
            }
    }
    void* p = std::aligned_alloc(HugePage, rounded);
    if (!p) throw std::bad_alloc();
    ::madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void ReleaseSparePictureMemory() {
    SpareBlocks& spare = Spare();
    std::lock_guard<std::mutex> lock(spare.mutex);
    for (auto& b : spare.blocks)
        std::free(b.first);
    spare.blocks.clear();
}

void FreePictureMemory(void* p, std::size_t bytes) {
    // bytes must be the count that was allocated, so that the same threshold and rounding pick the
    // matching path and size.
    if (bytes >= 4 * HugePage) {
        SpareBlocks& spare = Spare();
        std::lock_guard<std::mutex> lock(spare.mutex);
        spare.blocks.insert(spare.blocks.begin(), {p, (bytes + HugePage - 1) / HugePage * HugePage});
        // The newest block goes in front, and past five the oldest one is given back to the
        // system.
        if (spare.blocks.size() > 5) {
            std::free(spare.blocks.back().first);
            spare.blocks.pop_back();
        }
        return;
    }
    std::free(p);
}

void TBitmap24::Resize(int32_t w, int32_t h) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets a stride
    // of 16.
    stride = (width * 3 + 3) & ~3;
    bytes.assign(std::size_t(stride) * std::size_t(height), 0);
}

// The factor doubles with each halving. A 5 x 3 level becomes 2 x 1, which drops column 4 and rows
// 1 and 2.
TPic HalvedLevel(const TPic& p) {
    TPic half;
    half.Allocate(p.width / 2, p.height / 2);
    half.factor = 2 * p.factor;
    // Every box lies wholly inside p once the odd last column and row are dropped.
    for (int32_t i = 0; i < half.height; ++i) {
        const uint8_t* a = p.Pixel(0, 2 * i);
        const uint8_t* b = p.Pixel(0, 2 * i + 1);
        uint8_t* out = half.pixels.data() + std::size_t(i) * std::size_t(half.width) * 3;
        // a and b step two pixels, six bytes, per output pixel. The four-value sum reaches at most
        // 1020 in int, and the division by 4 truncates.
        for (int32_t j = 0; j < half.width; ++j, a += 6, b += 6, out += 3)
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t((a[c] + a[c + 3] + b[c] + b[c + 3]) / 4);
    }
    return half;
}
