// maprender: loads a map like the program does and writes one rendered view as a 24-bit BMP.
//   maprender --map=FILE [--background=FILE] --size=WxH [--mode=M] [--zoom=Z] [--angle=A]
//             [--centre=X,Y] [--offset=X,Y] [--fit] --output=OUT.bmp
// After loading (level 1, one-to-one view) the size is set, then the mode, zoom, angle, centre and
// offset in that order (or the whole map is fitted with --fit), and the view is rendered once.
#include "map/image/PictureFile.h"
#include "map/image/RotImage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {
// Prints the reason and returns 1, so `return Fail(...)` ends main with a failure status.
int Fail(const std::string& why) {
    std::fprintf(stderr, "maprender: %s\n", why.c_str());
    return 1;
}

// The whole string must be a decimal number, so "12x" and the empty string are rejected. The value
// must also fit a 32-bit int, because callers cast it to int32_t.
bool Int(const std::string& text, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && out >= INT32_MIN && out <= INT32_MAX;
}

// Splits at the first separator. For example, "640x480" gives 640 and 480, while "1x2x3" fails
// because "2x3" is not a number.
bool Pair(const std::string& text, char sep, long& a, long& b) {
    const auto at = text.find(sep);
    return at != std::string::npos && Int(text.substr(0, at), a) && Int(text.substr(at + 1), b);
}

// Accepts anything strtod reads whole, including infinities and NaN. The zoom and angle checks
// reject those.
bool Real(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}
} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    bool fit = false;
    // "--fit" is the only option without a value. A repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fit") {
            fit = true;
            continue;
        }
        const auto eq = arg.find('=');
        // rfind with position 0 tests that the argument starts with "--".
        if (arg.rfind("--", 0) != 0 || eq == std::string::npos) return Fail("bad argument: " + arg);
        const std::string name = arg.substr(2, eq - 2);
        static const char* known[] = {"map", "background", "size", "mode", "zoom", "angle", "centre", "offset", "output"};
        bool ok = false;
        for (const char* k : known) ok = ok || name == k;
        if (!ok) return Fail("unknown option: --" + name);
        options[name] = arg.substr(eq + 1);
    }
    for (const char* required : {"map", "size", "output"})
        if (!options.count(required)) return Fail(std::string("missing --") + required);
    long w, h;
    // Both sides of the size must be between 1 and 32768.
    if (!Pair(options["size"], 'x', w, h) || w <= 0 || h <= 0 || w > 32768 || h > 32768)
        return Fail("bad --size, expected WxH: " + options["size"]);

    TRotImage image;
    std::string error;
    // The last key reported by OnError is kept. A failed load that reported no key is taken as a
    // background failure below.
    image.OnError = [&error](const std::string& key) { error = key; };
    const std::string background = options.count("background") ? options["background"] : "gbs.sbg";
    if (!image.LoadMapImage(options["map"], background))
        return Fail(error.empty() ? "cannot read the background " + background : "cannot read the map " + options["map"]);
    // The size is set first, so fitting and the view settings apply to the output size.
    image.SetSize(int32_t(w), int32_t(h));
    if (fit) {
        image.FitView();
    }
    long value, x, y;
    double real;
    if (options.count("mode")) {
        if (!Int(options["mode"], value)) return Fail("bad --mode: " + options["mode"]);
        // The mode applies with and without --fit.
        image.SetResamplingMode(int32_t(value));
    }
    // With --fit, the zoom, angle, centre and offset options are neither checked nor applied.
    if (!fit) {
        if (options.count("zoom")) {
            // The negated comparison also rejects NaN, and the 1000 limit rejects infinity.
            if (!Real(options["zoom"], real) || !(real > 0) || real > 1000) return Fail("bad --zoom: " + options["zoom"]);
            image.SetZoom(real);
        }
        if (options.count("angle")) {
            if (!Real(options["angle"], real) || !std::isfinite(real) || std::abs(real) > 1e6)
                return Fail("bad --angle: " + options["angle"]);
            // The angle is range-checked as a double, then passed on as a float.
            image.SetAngle(float(real));
        }
        if (options.count("centre")) {
            if (!Pair(options["centre"], ',', x, y)) return Fail("bad --centre, expected X,Y: " + options["centre"]);
            image.SetCentreX(int32_t(x));
            image.SetCentreY(int32_t(y));
        }
        if (options.count("offset")) {
            if (!Pair(options["offset"], ',', x, y)) return Fail("bad --offset, expected X,Y: " + options["offset"]);
            image.SetOffsetX(int32_t(x));
            image.SetOffsetY(int32_t(y));
        }
    }
    image.Render();
    const std::vector<uint8_t> bmp = EncodeBmp(image.Bitmap());
    // Binary mode writes the bitmap bytes unchanged. A file that cannot be opened makes the write
    // fail, and the error is reported.
    std::ofstream out(options["output"], std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size())))
        return Fail("cannot write " + options["output"]);
    return 0;
}
