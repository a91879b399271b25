// The map image engine against OpenCV in the same process: rendering a 1920 x 1080 view of an
// 8000 x 6000 map with each of the four renderers against cv::warpAffine on the same pyramid level
// (both on all cores), on the widest code path and on AVX2; a pan step of up to 50 pixels against
// the full render of the same view; full 3840 x 2160 frames; loading a JPEG with its pyramid
// against libjpeg-turbo's decode alone, and the peak memory of a load against the pyramid's bytes.
//   build/bin/bench_map_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "map/image/PictureFile.h"
#include "map/image/Renderers.h"
#include "map/image/RotImage.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int MapW = 8000, MapH = 6000, ViewW = 1920, ViewH = 1080;

std::string MapFile() {
    return "/tmp/tontora_bench_map_8000x6000.jpg";
}

// A site-like picture: smooth colour fields with fine detail, written once as a JPEG.
void WriteMap() {
    if (std::ifstream(MapFile()).good()) return;
    std::vector<uint8_t> row(std::size_t(MapW) * 3);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    std::FILE* file = std::fopen(MapFile().c_str(), "wb");
    jpeg_stdio_dest(&info, file);
    info.image_width = MapW;
    info.image_height = MapH;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < MapH; ++y) {
        for (int x = 0; x < MapW; ++x) {
            const double a = std::sin(x * 0.004) + std::cos(y * 0.003), b = std::sin((x + y) * 0.01);
            const bool path = (x % 400) < 12 || (y % 300) < 10;
            row[std::size_t(x) * 3] = uint8_t(path ? 200 : 90 + 40 * a + ((x * 7 + y * 13) % 17));
            row[std::size_t(x) * 3 + 1] = uint8_t(path ? 190 : 130 + 50 * b);
            row[std::size_t(x) * 3 + 2] = uint8_t(path ? 170 : 80 + 30 * a * b);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

struct Site {
    std::vector<TPic> levels; // 0: background, 1..5: map
    Site() {
        WriteMap();
        PictureResult map = OpenPictureFile(MapFile(), 4);
        TPic background;
        background.width = 256, background.height = 256;
        background.pixels.assign(256 * 256 * 3, 90);
        levels.push_back(std::move(background));
        for (TPic& l : map.levels)
            levels.push_back(std::move(l));
        for (std::size_t i = 1; i < levels.size(); ++i)
            levels[i].factor = 1 << (i - 1);
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

// The view centred on the map at the zoom and angle, and its level as the image would choose it.
struct View {
    TRenderParams p;
    int level;
    View(double zoom, float angle, int viewW = ViewW, int viewH = ViewH) {
        TRotImage image;
        image.SetZoom(zoom);
        image.SetAngle(angle);
        level = zoom <= 1.5 ? 1 : zoom <= 3 ? 2 : zoom <= 6 ? 3 : zoom <= 12 ? 4 : 5;
        Site& site = TheSite();
        p.level = &site.levels[std::size_t(level)];
        p.background = &site.levels[0];
        p.centreX = MapW / 2, p.centreY = MapH / 2;
        p.offsetX = viewW / 2 - MapW / 2, p.offsetY = viewH / 2 - MapH / 2;
        p.zoomFixed = image.ZoomFixed, p.sin1024 = image.Sin1024, p.cos1024 = image.Cos1024;
        p.zoom = image.Zoom, p.sinAngle = image.SinAngle, p.cosAngle = image.CosAngle;
    }
};

const double zooms[] = {0.5, 1.0, 1.4, 2.5, 7.0};
const float angles[] = {0.0f, 0.6f};

void Ours(benchmark::State& state) {
    const int mode = int(state.range(0));
    const View view(zooms[state.range(1)], angles[state.range(2)]);
    TBitmap24 bitmap;
    bitmap.Resize(ViewW, ViewH);
    for (auto _ : state) {
        RenderAll(RendererOf(mode), view.p, bitmap);
        benchmark::DoNotOptimize(bitmap.bytes.data());
    }
}

// The same on AVX2's eight lanes, beside the widest path.
void OursAvx2(benchmark::State& state) {
    const TRenderPath widest = CurrentRenderPath();
    UseRenderPath(TRenderPath::Avx2);
    Ours(state);
    UseRenderPath(widest);
}

// Pan steps of up to 50 pixels each way, one step a frame, the view otherwise as in Ours.
void Pan(benchmark::State& state) {
    const int mode = int(state.range(0));
    View view(zooms[state.range(1)], angles[state.range(2)]);
    TBitmap24 bitmap;
    bitmap.Resize(ViewW, ViewH);
    RenderAll(RendererOf(mode), view.p, bitmap);
    const int steps[][2] = {{37, -21}, {-50, 12}, {8, 45}, {-20, -50}, {50, 3}, {-25, 11}};
    std::size_t i = 0;
    for (auto _ : state) {
        TRenderParams before = view.p;
        view.p.offsetX += steps[i % 6][0];
        view.p.offsetY += steps[i % 6][1];
        ++i;
        RenderPan(RendererOf(mode), before, view.p, bitmap);
        benchmark::DoNotOptimize(bitmap.bytes.data());
    }
}

// Full frames of a 3840 x 2160 screen.
void Ours4K(benchmark::State& state) {
    const int mode = int(state.range(0));
    const View view(zooms[state.range(1)], angles[state.range(2)], 3840, 2160);
    TBitmap24 bitmap;
    bitmap.Resize(3840, 2160);
    for (auto _ : state) {
        RenderAll(RendererOf(mode), view.p, bitmap);
        benchmark::DoNotOptimize(bitmap.bytes.data());
    }
}

void OpenCv(benchmark::State& state) {
    const int mode = int(state.range(0));
    const View view(zooms[state.range(1)], angles[state.range(2)]);
    const TPic& level = *view.p.level;
    cv::Mat source(level.height, level.width, CV_8UC3, const_cast<uint8_t*>(level.pixels.data()));
    cv::Mat target(ViewH, ViewW, CV_8UC3);
    // Screen (x, y) -> level ((u zc - v zs + cx) / f, (u zs + v zc + cy) / f).
    const double f = level.factor, zc = view.p.zoom * view.p.cosAngle, zs = view.p.zoom * view.p.sinAngle;
    const double u0 = -view.p.centreX - view.p.offsetX, v0 = -view.p.centreY - view.p.offsetY;
    cv::Matx23d m(zc / f, -zs / f, (u0 * zc - v0 * zs + view.p.centreX) / f, zs / f, zc / f,
                  (u0 * zs + v0 * zc + view.p.centreY) / f);
    const int interpolation = mode == 1 ? cv::INTER_NEAREST : mode == 6 ? cv::INTER_CUBIC : cv::INTER_LINEAR;
    for (auto _ : state) {
        cv::warpAffine(source, target, m, target.size(), interpolation | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(target.data);
    }
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int mode : {1, 3, 5, 6})
        for (int z = 0; z < 5; ++z)
            for (int a = 0; a < 2; ++a)
                b->Args({mode, z, a});
    b->ArgNames({"mode", "zoom", "angle"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void LoadOurs(benchmark::State& state) {
    for (auto _ : state) {
        PictureResult r = OpenPictureFile(MapFile(), 4);
        benchmark::DoNotOptimize(r.levels.data());
    }
}

// The first map of a run: no pages kept from an earlier one.
void LoadFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseSparePictureMemory();
        state.ResumeTiming();
        PictureResult r = OpenPictureFile(MapFile(), 4);
        benchmark::DoNotOptimize(r.levels.data());
        state.PauseTiming();
        r.levels.clear();
        state.ResumeTiming();
    }
}

void DecodeOnly(benchmark::State& state) {
    std::vector<uint8_t> pixels(std::size_t(MapW) * MapH * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        std::FILE* file = std::fopen(MapFile().c_str(), "rb");
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[8];
            for (int i = 0; i < 8; ++i)
                rows[i] = pixels.data() +
                          std::size_t(std::min<unsigned>(info.output_scanline + i, MapH - 1)) * MapW * 3;
            jpeg_read_scanlines(&info, rows, 8);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// In a fresh process (the benchmark started again with TONTORA_LOAD_PEAK set): loads the map once
// and writes the peak memory the load added and the pyramid's bytes.
int MeasureLoadPeak() {
    const long before = PeakKilobytes();
    PictureResult r = OpenPictureFile(MapFile(), 4);
    std::uint64_t bytes = 0;
    for (const TPic& l : r.levels)
        bytes += l.pixels.size();
    std::printf("%f %f\n", double(PeakKilobytes() - before) * 1024, double(bytes));
    return 0;
}

// Peak memory of a load, measured in a fresh process so nothing else counts.
void LoadPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        char self[4096] = {};
        if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return state.SkipWithError("no executable");
        std::FILE* child = ::popen(("TONTORA_LOAD_PEAK=1 '" + std::string(self) + "'").c_str(), "r");
        double peak = 0, bytes = 1;
        if (!child || std::fscanf(child, "%lf %lf", &peak, &bytes) != 2)
            state.SkipWithError("no measurement");
        if (child) ::pclose(child);
        state.counters["peak_MB"] = peak / 1e6;
        state.counters["pyramid_MB"] = bytes / 1e6;
        state.counters["ratio"] = peak / bytes;
    }
}
} // namespace

BENCHMARK(Ours)->Apply(Arguments);
BENCHMARK(OpenCv)->Apply(Arguments);
BENCHMARK(OursAvx2)->Apply(Arguments);
BENCHMARK(Pan)->Apply(Arguments);
BENCHMARK(Ours4K)->Apply(Arguments);
BENCHMARK(LoadOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(LoadFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (std::getenv("TONTORA_LOAD_PEAK")) return MeasureLoadPeak();
    cv::setNumThreads(int(std::thread::hardware_concurrency()));
    benchmark::Initialize(&argc, argv);
    TheSite();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
