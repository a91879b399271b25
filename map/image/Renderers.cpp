#include "map/image/Renderers.h"

#include "map/image/RenderersInternal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Division truncating toward zero by 2^k, for any sign.
inline int64_t TruncShift(int64_t a, int k) {
    return (a + ((a >> 63) & ((int64_t(1) << k) - 1))) >> k;
}

inline int Log2(int32_t f) {
    int k = 0;
    while ((1 << k) < f)
        ++k;
    return k;
}

struct Fixed {
    int64_t C, S;
    Fixed(const TRenderParams& p)
        : C(int64_t(p.zoomFixed) * p.cos1024 / 1024), S(int64_t(p.zoomFixed) * p.sin1024 / 1024) {}
};

void Nearest(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const TPic& L = *p.level;
    const Fixed fx(p);
    const int k = Log2(L.factor);
    const int64_t cx = int64_t(p.centreX) * 1024, cy = int64_t(p.centreY) * 1024;
    for (int32_t y = y0; y < y1; ++y) {
        const BackgroundRow bg(p.background, y);
        const int64_t u0 = int64_t(x0) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        int64_t TA = u0 * fx.C - v * fx.S + cx, TB = u0 * fx.S + v * fx.C + cy;
        uint8_t* out = bitmap.Row(y) + std::size_t(x0) * 3;
        for (int32_t x = x0; x < x1; ++x, out += 3, TA += fx.C, TB += fx.S) {
            const int64_t ix = TruncShift(TruncShift(TA, 10), k), iy = TruncShift(TruncShift(TB, 10), k);
            if (ix >= 0 && iy >= 0 && ix < L.width && iy < L.height) {
                const uint8_t* s = L.Pixel(int32_t(ix), int32_t(iy));
                out[0] = s[0];
                out[1] = s[1];
                out[2] = s[2];
            } else {
                bg.Put(x, out);
            }
        }
    }
}

void LinearPlane(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const TPic& L = *p.level;
    const Fixed fx(p);
    const int k = Log2(L.factor);
    const int64_t cx = int64_t(p.centreX) * 1024, cy = int64_t(p.centreY) * 1024;
    for (int32_t y = y0; y < y1; ++y) {
        const BackgroundRow bg(p.background, y);
        const int64_t u0 = int64_t(x0) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        int64_t TA = u0 * fx.C - v * fx.S + cx, TB = u0 * fx.S + v * fx.C + cy;
        uint8_t* out = bitmap.Row(y) + std::size_t(x0) * 3;
        for (int32_t x = x0; x < x1; ++x, out += 3, TA += fx.C, TB += fx.S) {
            const int64_t ix = TruncShift(TA, 10 + k), iy = TruncShift(TB, 10 + k);
            if (ix < 0 || iy < 0 || ix > L.width - 2 || iy > L.height - 2) {
                bg.Put(x, out);
                continue;
            }
            const int64_t fxp = TruncShift(TA, k) - ix * 1024, fyp = TruncShift(TB, k) - iy * 1024;
            const int64_t gx = 1024 - fxp, gy = 1024 - fyp;
            const uint8_t* p00 = L.Pixel(int32_t(ix), int32_t(iy));
            const uint8_t* p10 = p00 + 3;
            const uint8_t* p01 = p00 + std::size_t(L.width) * 3;
            const uint8_t* p11 = p01 + 3;
            const int dmain =
                std::abs(p00[0] - p11[0]) + std::abs(p00[1] - p11[1]) + std::abs(p00[2] - p11[2]);
            const int danti =
                std::abs(p01[0] - p10[0]) + std::abs(p01[1] - p10[1]) + std::abs(p01[2] - p10[2]);
            for (int c = 0; c < 3; ++c) {
                int64_t v;
                if (danti > dmain) {
                    if (fxp > fyp)
                        v = p00[c] * gx + p11[c] * fyp + p10[c] * (fxp - fyp);
                    else
                        v = p00[c] * gy + p11[c] * fxp + p01[c] * (fyp - fxp);
                } else {
                    if (fxp + fyp > 1024)
                        v = p01[c] * gx + p10[c] * gy + p11[c] * (fxp + fyp - 1024);
                    else
                        v = p00[c] * (1024 - fxp - fyp) + p10[c] * fxp + p01[c] * fyp;
                }
                out[c] = uint8_t(TruncShift(v, 10));
            }
        }
    }
}

} // namespace

void LinearPlaneSpan(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y) {
    LinearPlane(p, bitmap, x0, x1, y, y + 1);
}

void BilinearScalarSpan(const TRenderParams& p, const FloatPosition& pos, const BackgroundRow& bg,
                        uint8_t* row, int32_t y, int32_t x0, int32_t x1) {
    const TPic& L = *p.level;
    const int32_t v = y - p.centreY - p.offsetY;
    uint8_t* out = row + std::size_t(x0) * 3;
    for (int32_t x = x0; x < x1; ++x, out += 3) {
        float fx, fy;
        pos.At(x - p.centreX - p.offsetX, v, fx, fy);
        const int32_t ix = int32_t(fx), iy = int32_t(fy);
        if (!(ix >= 0 && iy >= 0 && ix < L.width - 1 && iy < L.height - 1)) {
            bg.Put(x, out);
            continue;
        }
        const float dx = Frac(fx + 32768.0f), dy = Frac(fy + 32768.0f);
        const float ex = 1.0f - dx, ey = 1.0f - dy;
        const float w00 = ex * ey, w10 = dx * ey, w01 = ex * dy, w11 = dx * dy;
        const uint8_t* p00 = L.Pixel(ix, iy);
        const uint8_t* p10 = p00 + 3;
        const uint8_t* p01 = p00 + std::size_t(L.width) * 3;
        const uint8_t* p11 = p01 + 3;
        for (int c = 0; c < 3; ++c) {
            const float s =
                ((float(p00[c]) * w00 + float(p10[c]) * w10) + float(p01[c]) * w01) + float(p11[c]) * w11;
            out[c] = RoundByte(s);
        }
    }
}

void BicubicScalarSpan(const TRenderParams& p, const FloatPosition& pos, const BackgroundRow& bg,
                       uint8_t* row, int32_t y, int32_t x0, int32_t x1) {
    const TPic& L = *p.level;
    const int32_t v = y - p.centreY - p.offsetY;
    uint8_t* out = row + std::size_t(x0) * 3;
    for (int32_t x = x0; x < x1; ++x, out += 3) {
        float fx, fy;
        pos.At(x - p.centreX - p.offsetX, v, fx, fy);
        const int32_t ix = int32_t(fx), iy = int32_t(fy);
        if (!(ix >= 1 && iy >= 1 && ix < L.width - 2 && iy < L.height - 2)) {
            bg.Put(x, out);
            continue;
        }
        const float dx = Frac(fx + 10000.0f), dy = Frac(fy + 10000.0f);
        float kx[4], ky[4];
        for (int i = 0; i < 4; ++i) {
            kx[i] = Kernel(std::fabs(float(i - 1) - dx));
            ky[i] = Kernel(std::fabs(float(i - 1) - dy));
        }
        float sum[3] = {0, 0, 0};
        for (int j = 0; j < 4; ++j) {
            const uint8_t* src = L.Pixel(ix - 1, iy - 1 + j);
            for (int i = 0; i < 4; ++i) {
                const float w = kx[i] * ky[j];
                for (int c = 0; c < 3; ++c)
                    sum[c] = sum[c] + w * float(src[i * 3 + c]);
            }
        }
        for (int c = 0; c < 3; ++c)
            out[c] = RoundByte(std::clamp(sum[c], 0.0f, 255.0f));
    }
}

namespace {
// The wide paths read eight bytes for a pixel of three: the level needs a little room after its
// last pixel.
bool Padded(const TPic& level) {
    return level.pixels.size() >= std::size_t(level.width) * std::size_t(level.height) * 3 + 4;
}

TRenderPath Widest() {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
        return TRenderPath::Avx512;
    if (__builtin_cpu_supports("avx2")) return TRenderPath::Avx2;
    return TRenderPath::Scalar;
}

std::atomic<TRenderPath>& Chosen() {
    static std::atomic<TRenderPath> path{Widest()};
    return path;
}
} // namespace

TRenderPath WidestRenderPath() {
    static const TRenderPath widest = Widest();
    return widest;
}

TRenderPath CurrentRenderPath() {
    return Chosen().load();
}

void UseRenderPath(TRenderPath path) {
    Chosen() = std::min(path, WidestRenderPath());
}

TSpan MapRun(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, const TSpan* rows, int32_t x0,
             int32_t x1, int32_t y) {
    const TSpan whole = rows ? rows[y] : InsideSpan(renderer, p, y, bitmap.width);
    const TSpan run{std::max(whole.begin, x0), std::min(whole.end, x1)};
    if (run.Empty()) {
        PutBackground(p.background, bitmap, y, x0, x1);
        return {};
    }
    PutBackground(p.background, bitmap, y, x0, run.begin);
    PutBackground(p.background, bitmap, y, run.end, x1);
    return run;
}

void NearestRuns(const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 const TSpan* rows) {
    const TPic& L = *p.level;
    const Fixed fx(p);
    const int k = Log2(L.factor);
    const int64_t cx = int64_t(p.centreX) * 1024, cy = int64_t(p.centreY) * 1024;
    for (int32_t y = y0; y < y1; ++y) {
        const TSpan run = MapRun(TRenderer::Nearest, p, bitmap, rows, x0, x1, y);
        if (run.Empty()) continue;
        const int64_t u0 = int64_t(run.begin) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        int64_t TA = u0 * fx.C - v * fx.S + cx, TB = u0 * fx.S + v * fx.C + cy;
        uint8_t* out = bitmap.Row(y) + std::size_t(run.begin) * 3;
        const uint8_t* base = L.pixels.data();
        const std::size_t stride = std::size_t(L.width) * 3;
        // Every pixel of the run is on the map: no tests, and with the level padded each pixel
        // moves as one four-byte word (the fourth byte overwritten by the next pixel).
        const int32_t last = Padded(L) ? run.end - 1 : run.begin;
        int32_t x = run.begin;
        for (; x < last; ++x, out += 3, TA += fx.C, TB += fx.S) {
            const int64_t ix = TruncShift(TruncShift(TA, 10), k), iy = TruncShift(TruncShift(TB, 10), k);
            std::memcpy(out, base + std::size_t(iy) * stride + std::size_t(ix) * 3, 4);
        }
        for (; x < run.end; ++x, out += 3, TA += fx.C, TB += fx.S) {
            const int64_t ix = TruncShift(TruncShift(TA, 10), k), iy = TruncShift(TruncShift(TB, 10), k);
            std::memcpy(out, base + std::size_t(iy) * stride + std::size_t(ix) * 3, 3);
        }
    }
}

namespace {
// The run of columns [0, width) where a predicate holds, for a predicate that flips at most once
// along the row; first and last: its values at columns 0 and width - 1; guess: a column near the
// flip. The search starts at the guess and widens until it has the flip between two columns.
template <typename Predicate>
TSpan TrueRun(const Predicate& holds, int32_t width, bool first, bool last, int64_t guess) {
    if (first == last) return first ? TSpan{0, width} : TSpan{};
    // same: a column where it still has its first value; other: one where it has flipped.
    int32_t same = 0, other = width - 1;
    const int32_t at = int32_t(std::clamp<int64_t>(guess, 1, width - 1));
    if (holds(at) == first) {
        same = at;
        for (int32_t step = 1; same + step < other; step *= 2) {
            if (holds(same + step) != first) {
                other = same + step;
                break;
            }
            same += step;
        }
    } else {
        other = at;
        for (int32_t step = 1; other - step > same; step *= 2) {
            if (holds(other - step) == first) {
                same = other - step;
                break;
            }
            other -= step;
        }
    }
    while (other - same > 1) {
        const int32_t middle = same + (other - same) / 2;
        (holds(middle) == first ? same : other) = middle;
    }
    return first ? TSpan{0, other} : TSpan{other, width};
}

TSpan Intersect(TSpan a, TSpan b) {
    const TSpan c{std::max(a.begin, b.begin), std::min(a.end, b.end)};
    return c.Empty() ? TSpan{} : c;
}

// Where a coordinate that goes from a0 at column 0 to a1 at column last crosses the value t, as
// the straight line between them puts it.
int64_t Crossing(int64_t a0, int64_t a1, int64_t t, int32_t last) {
    if (a1 == a0) return 0;
    return int64_t(std::llround(double(t - a0) * double(last) / double(a1 - a0)));
}

// The run of columns whose level position (ix, iy) lies in [lowX, highX) x [lowY, highY); each
// bound is a predicate of its own, monotonic along the row.
template <typename Position>
TSpan RunWithin(const Position& at, int32_t width, int64_t lowX, int64_t lowY, int64_t highX, int64_t highY) {
    if (width <= 0) return {};
    const auto a = at(0), b = at(width - 1);
    const int32_t last = width - 1;
    TSpan run{0, width};
    run = Intersect(run, TrueRun([&](int32_t x) { return at(x).first >= lowX; }, width, a.first >= lowX,
                                 b.first >= lowX, Crossing(a.first, b.first, lowX, last)));
    run = Intersect(run, TrueRun([&](int32_t x) { return at(x).first < highX; }, width, a.first < highX,
                                 b.first < highX, Crossing(a.first, b.first, highX, last)));
    run = Intersect(run, TrueRun([&](int32_t x) { return at(x).second >= lowY; }, width, a.second >= lowY,
                                 b.second >= lowY, Crossing(a.second, b.second, lowY, last)));
    run = Intersect(run, TrueRun([&](int32_t x) { return at(x).second < highY; }, width, a.second < highY,
                                 b.second < highY, Crossing(a.second, b.second, highY, last)));
    return run;
}
} // namespace

TSpan InsideSpan(TRenderer renderer, const TRenderParams& p, int32_t y, int32_t width) {
    if (!p.level) return {};
    const TPic& L = *p.level;
    const int64_t v = int64_t(y) - p.centreY - p.offsetY;
    if (renderer == TRenderer::Nearest || renderer == TRenderer::LinearPlane) {
        const Fixed fx(p);
        const int k = Log2(L.factor);
        const int64_t cx = int64_t(p.centreX) * 1024, cy = int64_t(p.centreY) * 1024;
        const bool nearest = renderer == TRenderer::Nearest;
        const auto at = [&](int32_t x) {
            const int64_t u = int64_t(x) - p.centreX - p.offsetX;
            const int64_t TA = u * fx.C - v * fx.S + cx, TB = u * fx.S + v * fx.C + cy;
            return nearest ? std::pair{TruncShift(TruncShift(TA, 10), k), TruncShift(TruncShift(TB, 10), k)}
                           : std::pair{TruncShift(TA, 10 + k), TruncShift(TB, 10 + k)};
        };
        return nearest ? RunWithin(at, width, 0, 0, L.width, L.height)
                       : RunWithin(at, width, 0, 0, L.width - 1, L.height - 1);
    }
    const FloatPosition pos(p);
    const auto at = [&](int32_t x) {
        float fx, fy;
        pos.At(x - p.centreX - p.offsetX, int32_t(v), fx, fy);
        return std::pair{int64_t(int32_t(fx)), int64_t(int32_t(fy))};
    };
    return renderer == TRenderer::Bilinear ? RunWithin(at, width, 0, 0, L.width - 1, L.height - 1)
                                           : RunWithin(at, width, 1, 1, L.width - 2, L.height - 2);
}

void PutBackground(const TPic* background, TBitmap24& bitmap, int32_t y, int32_t x0, int32_t x1) {
    if (x1 <= x0) return;
    const BackgroundRow bg(background, y);
    uint8_t* out = bitmap.Row(y) + std::size_t(x0) * 3;
    if (!bg.row) {
        std::memset(out, 0, std::size_t(x1 - x0) * 3);
        return;
    }
    // The texture row repeats every `modulus` pixels: copied in runs up to each wrap.
    int64_t at = (bg.column + int64_t(x0)) % bg.modulus;
    for (int32_t x = x0; x < x1;) {
        const int32_t n = int32_t(std::min<int64_t>(x1 - x, bg.modulus - at));
        std::memcpy(out, bg.row + at * 3, std::size_t(n) * 3);
        out += std::size_t(n) * 3;
        x += n;
        at = 0;
    }
}

TRenderer RendererOf(int32_t mode) {
    switch (mode) {
    case 3:
        return TRenderer::LinearPlane;
    case 5:
        return TRenderer::Bilinear;
    case 6:
        return TRenderer::Bicubic;
    default:
        return TRenderer::Nearest;
    }
}

namespace {
void RenderBlockOf(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                   int32_t y0, int32_t y1, const TSpan* rows) {
    if (!p.level) return;
    const TRenderPath path = Padded(*p.level) ? CurrentRenderPath() : TRenderPath::Scalar;
    if (path == TRenderPath::Avx512) return RenderWideAvx512(renderer, p, bitmap, x0, x1, y0, y1, rows);
    if (path == TRenderPath::Avx2) return RenderWideAvx2(renderer, p, bitmap, x0, x1, y0, y1, rows);
    switch (renderer) {
    case TRenderer::Nearest:
        return Nearest(p, bitmap, x0, x1, y0, y1);
    case TRenderer::LinearPlane:
        return LinearPlane(p, bitmap, x0, x1, y0, y1);
    case TRenderer::Bilinear: {
        const FloatPosition pos(p);
        for (int32_t y = y0; y < y1; ++y)
            BilinearScalarSpan(p, pos, BackgroundRow(p.background, y), bitmap.Row(y), y, x0, x1);
        return;
    }
    case TRenderer::Bicubic: {
        const FloatPosition pos(p);
        for (int32_t y = y0; y < y1; ++y)
            BicubicScalarSpan(p, pos, BackgroundRow(p.background, y), bitmap.Row(y), y, x0, x1);
        return;
    }
    }
}

// Each row's run of map pixels, worked out once for a whole render.
std::vector<TSpan> RowRuns(TRenderer renderer, const TRenderParams& p, const TBitmap24& bitmap) {
    std::vector<TSpan> rows(std::size_t(std::max(bitmap.height, 0)));
    if (CurrentRenderPath() == TRenderPath::Scalar || !p.level) return rows;
    for (int32_t y = 0; y < bitmap.height; ++y)
        rows[std::size_t(y)] = InsideSpan(renderer, p, y, bitmap.width);
    return rows;
}
} // namespace

void RenderBlock(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t x0, int32_t x1,
                 int32_t y0, int32_t y1) {
    RenderBlockOf(renderer, p, bitmap, x0, x1, y0, y1, nullptr);
}

void RenderRows(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap, int32_t y0, int32_t y1) {
    RenderBlock(renderer, p, bitmap, 0, bitmap.width, y0, y1);
}

namespace {
int HelperThreads() {
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Helper threads kept for the whole run: a frame or a pan step is too short to start threads for.
// One job at a time: each helper and the caller run the job's function once.
class HelperPool {
public:
    explicit HelperPool(int helpers) {
        for (int i = 0; i < helpers; ++i)
            threads_.emplace_back([this] { Serve(); });
    }
    ~HelperPool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    void Run(const std::function<void()>& job) {
        const std::lock_guard<std::mutex> one(running_);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            busy_ = int(threads_.size());
            ++round_;
        }
        wake_.notify_all();
        job();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void Serve() {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void()>* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_) return;
                seen = round_;
                job = job_;
            }
            (*job)();
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                --busy_;
            }
            done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex running_, mutex_;
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool stop_ = false;
};

// Runs work(i) for i in [0, count) on the machine's cores, each taking the next index in turn.
template <typename Work> void InParallel(int count, int smallest, const Work& work) {
    std::atomic<int> next{0};
    const std::function<void()> take = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    const int threads = HelperThreads();
    if (threads == 1 || count < smallest) return take();
    static HelperPool pool(threads - 1);
    pool.Run(take);
}
} // namespace

void RenderPan(TRenderer renderer, const TRenderParams& before, const TRenderParams& after,
               TBitmap24& bitmap) {
    const int32_t w = bitmap.width, h = bitmap.height;
    const int64_t dx64 = int64_t(after.offsetX) - before.offsetX,
                  dy64 = int64_t(after.offsetY) - before.offsetY;
    if (dx64 == 0 && dy64 == 0) return;
    if (dx64 <= -w || dx64 >= w || dy64 <= -h || dy64 >= h) return RenderAll(renderer, after, bitmap);
    const int32_t dx = int32_t(dx64), dy = int32_t(dy64);
    // A pixel's place on the map depends only on its position relative to the offsets: pixel (x, y)
    // now shows what (x - dx, y - dy) showed, and is on the map exactly when that one was. Rows are
    // taken so that each row is moved before the row it reads from is changed; the exposed pieces
    // are rendered after all moves, they are read by none.
    struct Piece {
        int32_t y, x0, x1;
    };
    // The rows are split into a band for each core. A band reads |dy| rows of its neighbour, which
    // that band may already have changed: those rows are copied first and read from the copies.
    const int32_t reach = dy < 0 ? -dy : dy;
    int bands = HelperThreads();
    while (bands > 1 && h / bands <= reach + 1)
        --bands;
    // The step's working lists keep their room between steps: a drag makes many. The helper
    // threads reach the caller's lists through these references (a thread-local name would be
    // their own).
    thread_local std::vector<const uint8_t*> sourceRoom;
    thread_local std::vector<TSpan> rowsRoom;
    thread_local std::vector<std::vector<Piece>> exposedOfRoom;
    thread_local std::vector<Piece> exposedRoom;
    std::vector<const uint8_t*>& source = sourceRoom;
    std::vector<TSpan>& rows = rowsRoom;
    std::vector<std::vector<Piece>>& exposedOf = exposedOfRoom;
    std::vector<Piece>& exposed = exposedRoom;
    source.resize(std::size_t(h));
    rows.resize(std::size_t(h));
    exposedOf.resize(std::size_t(bands));
    for (std::vector<Piece>& band : exposedOf)
        band.clear();
    exposed.clear();
    for (int32_t y = 0; y < h; ++y)
        source[std::size_t(y)] = bitmap.Row(y);
    auto bandStart = [&](int b) { return int32_t(int64_t(h) * b / bands); };
    thread_local std::vector<uint8_t> copies;
    const std::size_t rowBytes = std::size_t(w) * 3;
    copies.resize(std::size_t(reach) * std::size_t(bands) * rowBytes);
    std::size_t used = 0;
    for (int b = 0; b < bands && dy != 0; ++b) {
        // dy > 0: band b reads the last rows of band b - 1; dy < 0: the first rows of band b + 1.
        if (dy > 0 ? b == 0 : b == bands - 1) continue;
        const int32_t first = dy > 0 ? bandStart(b) - reach : bandStart(b + 1);
        for (int32_t y = first; y < first + reach; ++y, used += rowBytes) {
            std::memcpy(copies.data() + used, bitmap.Row(y), rowBytes);
            source[std::size_t(y)] = copies.data() + used;
        }
    }
    InParallel(bands, 2, [&](int b) {
        std::vector<Piece>& exposed = exposedOf[std::size_t(b)];
        const int32_t begin = bandStart(b), end = bandStart(b + 1);
        for (int32_t i = begin; i < end; ++i) {
            const int32_t y = dy > 0 ? begin + end - 1 - i : i, from = y - dy;
            const TSpan now = InsideSpan(renderer, after, y, w), was = InsideSpan(renderer, before, y, w);
            rows[std::size_t(y)] = now;
            TSpan moved{};
            if (from >= 0 && from < h) moved = Intersect(now, TSpan{dx, w + dx});
            if (!moved.Empty()) {
                std::memmove(bitmap.Row(y) + std::size_t(moved.begin) * 3,
                             source[std::size_t(from)] + std::size_t(moved.begin - dx) * 3,
                             std::size_t(moved.end - moved.begin) * 3);
                if (now.begin < moved.begin) exposed.push_back({y, now.begin, moved.begin});
                if (moved.end < now.end) exposed.push_back({y, moved.end, now.end});
            } else if (!now.Empty()) {
                exposed.push_back({y, now.begin, now.end});
            }
            // Pixels that left the map show the background again; the others off the map still do.
            if (now.Empty()) {
                PutBackground(after.background, bitmap, y, was.begin, was.end);
            } else if (!was.Empty()) {
                PutBackground(after.background, bitmap, y, was.begin, std::min(was.end, now.begin));
                PutBackground(after.background, bitmap, y, std::max(was.begin, now.end), was.end);
            }
        }
    });
    for (int b = 0; b < bands; ++b)
        exposed.insert(exposed.end(), exposedOf[std::size_t(b)].begin(), exposedOf[std::size_t(b)].end());
    // The cores take the exposed pieces in turn.
    InParallel(int(exposed.size()), 16, [&](int i) {
        const Piece& piece = exposed[std::size_t(i)];
        RenderBlockOf(renderer, after, bitmap, piece.x0, piece.x1, piece.y, piece.y + 1, rows.data());
    });
}

void RenderAll(TRenderer renderer, const TRenderParams& p, TBitmap24& bitmap) {
    // Tiles keep the map pixels a rotated view reads close together in the cache; the threads take
    // them in turn.
    constexpr int32_t tileW = 128, tileH = 32;
    const int32_t columns = (bitmap.width + tileW - 1) / tileW,
                  tileRows = (bitmap.height + tileH - 1) / tileH;
    const std::vector<TSpan> rows = RowRuns(renderer, p, bitmap);
    InParallel(columns * tileRows, 4, [&](int t) {
        const int32_t x0 = (t % columns) * tileW, y0 = (t / columns) * tileH;
        RenderBlockOf(renderer, p, bitmap, x0, std::min(bitmap.width, x0 + tileW), y0,
                      std::min(bitmap.height, y0 + tileH), rows.data());
    });
}
