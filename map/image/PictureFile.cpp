/*
 * Opens a .jpg/.sbg or .bmp file as a pyramid of levels: level 0 at full size and each next level
 * halved, with factors 1, 2, 4 and so on. AllocateLevels makes room for every level before
 * decoding, capped at PictureByteLimit. Rows of level 0 are then filled as they are decoded, and
 * RowDone builds each halved row as soon as the two rows beneath it exist. For JPEG a
 * PyramidBuilder thread does that halving behind the decoder, and libjpeg errors longjmp back into
 * ReadJpeg, which reports Corrupt. A file that does not exist or cannot be opened yields the
 * PictureResult as default-constructed.
 */
#include "map/image/PictureFile.h"

#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

namespace {
// Only regular files count; a directory of that name does not.
bool Exists(const std::string& name) {
    struct stat s;
    return ::stat(name.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// Takes the last four characters and compares them with case, so ".JPG" is not matched; a name
// shorter than four is returned whole.
std::string Extension(const std::string& name) {
    return name.size() < 4 ? name : name.substr(name.size() - 4);
}

// The bytes of the levels of a picture of w x h with the given number of halvings.
std::uint64_t PyramidBytes(int64_t w, int64_t h, int halvings) {
    std::uint64_t total = 0;
    for (int k = 0; k <= halvings; ++k, w /= 2, h /= 2)
        total += std::uint64_t(w) * std::uint64_t(h) * 3;
    return total;
}

// Room for the levels of a picture of w x h with the given number of halvings; false with the
// status TooLarge when there is not enough.
bool AllocateLevels(PictureResult& out, int32_t w, int32_t h, int halvings) {
    // The limit is checked before any allocation. A bad_alloc part-way through also clears the
    // levels, so no partial pyramid is returned.
    if (PyramidBytes(w, h, halvings) > PictureByteLimit()) {
        out.status = PictureResult::TooLarge;
        return false;
    }
    try {
        out.levels.resize(std::size_t(halvings) + 1);
        int32_t factor = 1;
        for (int k = 0; k <= halvings; ++k, w /= 2, h /= 2, factor *= 2) {
            TPic& level = out.levels[std::size_t(k)];
            level.Allocate(w, h);
            level.factor = factor;
        }
    } catch (const std::bad_alloc&) {
        out.levels.clear();
        out.status = PictureResult::TooLarge;
        return false;
    }
    return true;
}

// Row y of level 0 is complete: complete every halved row it finishes.
void RowDone(std::vector<TPic>& levels, int32_t y) {
    // Only an odd y completes a halved row, from rows y-1 and y. The row index halves at each
    // level, and the cascade goes on while it stays odd: y = 7 builds row 3 of level 1, row 1 of
    // level 2 and row 0 of level 3, then stops at 0. Rows must arrive in increasing order.
    for (std::size_t k = 1; k < levels.size() && (y & 1); ++k) {
        const TPic& p = levels[k - 1];
        TPic& h = levels[k];
        const int32_t i = y / 2;
        // Stops when the halved row would fall outside the smaller level.
        if (i >= h.height) return;
        const uint8_t* a = p.Pixel(0, 2 * i);
        const uint8_t* b = p.Pixel(0, 2 * i + 1);
        uint8_t* o = h.pixels.data() + std::size_t(i) * std::size_t(h.width) * 3;
        for (int32_t j = 0; j < h.width; ++j, a += 6, b += 6, o += 3) {
            o[0] = uint8_t((a[0] + a[3] + b[0] + b[3]) / 4);
            o[1] = uint8_t((a[1] + a[4] + b[1] + b[4]) / 4);
            o[2] = uint8_t((a[2] + a[5] + b[2] + b[5]) / 4);
        }
        y = i;
    }
}

// Builds the halved rows of the rows that have arrived, on a thread of its own.
class PyramidBuilder {
public:
    // A thread is started only when there are halved levels and level 0 has more than 64 rows;
    // otherwise RowsReady builds rows inline. The levels must outlive the builder, because the
    // destructor joins the thread.
    explicit PyramidBuilder(std::vector<TPic>& levels) : levels_(levels) {
        if (levels_.size() > 1 && levels_[0].height > 64) thread_ = std::thread([this] { Run(); });
    }
    ~PyramidBuilder() { Finish(); }
    // rows is the count of level-0 rows decoded so far. Setting it under the mutex also makes the
    // pixels written before the call visible to the thread.
    void RowsReady(int32_t rows) {
        if (!thread_.joinable()) {
            for (; built_ < rows; ++built_)
                RowDone(levels_, built_);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready_ = rows;
        }
        wake_.notify_one();
    }
    // The thread builds every row up to the last count it was given before it exits, so all halved
    // rows exist once this returns.
    void Finish() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void Run() {
        for (;;) {
            int32_t ready;
            bool done;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Wakes for new rows or for done; built_ is written only by the thread while one
                // runs, so it is read here without a race.
                wake_.wait(lock, [this] { return done_ || ready_ > built_; });
                ready = ready_;
                done = done_;
            }
            for (; built_ < ready; ++built_)
                RowDone(levels_, built_);
            // Returns only when done is set and every ready row is built.
            if (done && built_ >= ready) return;
        }
    }

    std::vector<TPic>& levels_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int32_t ready_ = 0; // rows decoded
    int32_t built_ = 0; // rows whose halved rows are built
    bool done_ = false;
};

// manager comes first so that the jpeg_error_mgr pointer libjpeg holds can be cast to the whole
// struct; message keeps the text for the result's detail.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Never returns, as libjpeg requires of error_exit: it jumps back to the setjmp in ReadJpeg.
void JpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// A file whose picture data ends early fails, whether the file itself ends or a marker cuts the
// data off: the map would show grey rows, and a few bytes that claim a huge picture would keep the
// decoder filling it for a long while. Other warnings (stray bytes before a marker, which many
// cameras and editors leave) are what other viewers pass over too.
void JpegMessage(j_common_ptr info, int level) {
    // A negative level is a libjpeg warning. These two codes become errors, other warnings are
    // ignored, and trace messages (levels 0 and up) are dropped as well.
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        JpegFail(info);
}

PictureResult ReadJpeg(const std::string& fileName, int halvings) {
    PictureResult out;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return out;
    // The file is closed on every return, including the one from the setjmp branch.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> guard(file, std::fclose);
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegMessage;
    // Kept outside the jump's reach: a longjmp must not skip destructors.
    PictureResult* result = &out;
    std::unique_ptr<PyramidBuilder> builderHolder;
    std::unique_ptr<PyramidBuilder>* builder = &builderHolder;
    // The builder is stopped first so that its thread joins before the levels it reads are
    // cleared.
    if (setjmp(error.jump)) {
        builder->reset(); // the second core stops before the levels go
        jpeg_destroy_decompress(&info);
        result->levels.clear();
        result->status = PictureResult::Corrupt;
        result->detail = error.message;
        return out;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // BGR output matches the byte order of TPic; the output dimensions are worked out before any
    // room is made for them.
    info.out_color_space = JCS_EXT_BGR;
    info.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&info);
    if (!AllocateLevels(out, int32_t(info.output_width), int32_t(info.output_height), halvings)) {
        jpeg_destroy_decompress(&info);
        return out;
    }
    jpeg_start_decompress(&info);
    TPic& full = out.levels[0];
    // The halved levels are built on a second core, a few rows behind the decoder.
    *builder = std::make_unique<PyramidBuilder>(result->levels);
    // Up to eight rows are read per call, pointing straight into level 0, whose rows have no
    // padding. libjpeg may return fewer rows than asked, and RowsReady gets the running total.
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        JSAMPROW rows[8];
        int count = 0;
        for (; count < 8 && y + count < full.height; ++count)
            rows[count] = full.pixels.data() + std::size_t(y + count) * std::size_t(full.width) * 3;
        const JDIMENSION got = jpeg_read_scanlines(&info, rows, JDIMENSION(count));
        (*builder)->RowsReady(y + int32_t(got));
    }
    // Joining here finishes every halved row before the decoder is closed.
    builder->reset();
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.status = PictureResult::Ok;
    return out;
}

// Little-endian reads, the byte order of BMP headers.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Level 0 is filled from an uncompressed 24-bit BMP, and its halved levels are built from it.
// Other bit depths and compressions are Refused rather than Corrupt.
PictureResult ReadBmp(const std::string& fileName, int halvings) {
    PictureResult out;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return out;
    auto corrupt = [&out](const char* why) {
        out.levels.clear();
        out.status = PictureResult::Corrupt;
        out.detail = why;
        return out;
    };
    uint8_t head[54];
    // 26 bytes cover the 14-byte file header and a whole 12-byte OS/2 core header; a longer info
    // header is read up to 54 bytes.
    if (!in.read(reinterpret_cast<char*>(head), 26)) return corrupt("not a BMP file");
    if (head[0] != 'B' || head[1] != 'M') return corrupt("not a BMP file");
    const uint32_t dataOffset = U32(head + 10);
    const uint32_t infoSize = U32(head + 14);
    int64_t width, height;
    uint16_t bits;
    uint32_t compression = 0;
    // The core header has 16-bit width and height and its bit count at offset 24.
    if (infoSize == 12) { // OS/2 core header
        width = U16(head + 18);
        height = int16_t(U16(head + 20));
        if (!in.read(reinterpret_cast<char*>(head + 26), 0)) return corrupt("truncated header");
        bits = U16(head + 24);
    } else if (infoSize >= 40) {
        if (!in.read(reinterpret_cast<char*>(head + 26), 28)) return corrupt("truncated header");
        width = int32_t(U32(head + 18));
        height = int32_t(U32(head + 22));
        bits = U16(head + 28);
        compression = U32(head + 30);
    } else {
        return corrupt("unknown BMP header");
    }
    if (bits != 24 || compression != 0) {
        out.status = PictureResult::Refused;
        out.detail = "not a 24-bit BMP";
        return out;
    }
    // A negative height marks rows stored top to bottom.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // Width and height must be positive and within the cap; only then are the row and pyramid
    // sizes computed.
    if (width <= 0 || height <= 0 || width > 0x7FFFFFF || height > 0x7FFFFFF) return corrupt("bad size");
    // Rows on disk are padded to four bytes: a width of 5 gives 16 bytes.
    const std::size_t rowBytes = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    // A file too short for the pixels its header claims is refused before any room is made for them.
    in.seekg(0, std::ios::end);
    const std::uint64_t fileSize = std::uint64_t(std::max<std::streamoff>(in.tellg(), 0));
    in.clear();
    // 100 x 100 pixels with data at 54 needs 54 + 300 x 100 = 30,054 bytes. A picture over the
    // limit skips this check so that AllocateLevels reports TooLarge.
    if (PyramidBytes(width, height, halvings) <= PictureByteLimit() &&
        std::uint64_t(dataOffset) + std::uint64_t(rowBytes) * std::uint64_t(height) > fileSize)
        return corrupt("truncated pixel data");
    if (!AllocateLevels(out, int32_t(width), int32_t(height), halvings)) return out;
    in.seekg(dataOffset);
    TPic& full = out.levels[0];
    if (topDown) {
        std::vector<char> row(rowBytes);
        for (int32_t y = 0; y < full.height; ++y) {
            if (!in.read(row.data(), std::streamsize(rowBytes))) return corrupt("truncated pixel data");
            std::memcpy(full.pixels.data() + std::size_t(y) * std::size_t(full.width) * 3, row.data(),
                        std::size_t(full.width) * 3);
            RowDone(out.levels, y);
        }
    } else {
        // Bottom-up: rows arrive last first, so the halved levels are built afterwards.
        std::vector<char> row(rowBytes);
        for (int32_t y = full.height - 1; y >= 0; --y) {
            if (!in.read(row.data(), std::streamsize(rowBytes))) return corrupt("truncated pixel data");
            std::memcpy(full.pixels.data() + std::size_t(y) * std::size_t(full.width) * 3, row.data(),
                        std::size_t(full.width) * 3);
        }
        // RowDone needs the rows in increasing order, so this pass starts at row 0.
        for (int32_t y = 0; y < full.height; ++y)
            RowDone(out.levels, y);
    }
    out.status = PictureResult::Ok;
    return out;
}
} // namespace

// Half the physical memory, or 4 GiB when the system cannot tell.
std::uint64_t PictureByteLimit() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return std::uint64_t(4) << 30;
    return std::uint64_t(pages) * std::uint64_t(size) / 2;
}

// status may be empty. For JPEG it is cleared with "" once reading ends.
PictureResult OpenPictureFile(const std::string& fileName, int halvings,
                              const std::function<void(const std::string&)>& status) {
    PictureResult out;
    if (!Exists(fileName)) return out;
    const std::string extension = Extension(fileName);
    auto say = [&status](const char* text) {
        if (status) status(text);
    };
    if (extension == ".jpg" || extension == ".sbg") {
        say("Avataan Jpg");
        out = ReadJpeg(fileName, halvings);
        say("");
        return out;
    }
    if (extension == ".bmp") {
        say("Avataan Bmp");
        out = ReadBmp(fileName, halvings);
        return out;
    }
    // Any other extension: an empty picture.
    AllocateLevels(out, 0, 0, halvings);
    out.status = PictureResult::Ok;
    return out;
}

// Writes a 54-byte header with a 40-byte info header: one plane, 24 bits, compression 0 from the
// zeroed vector, the data size, and both resolution fields in pixels per metre.
std::vector<uint8_t> EncodeBmp(const TBitmap24& bitmap) {
    const std::size_t rowBytes = (std::size_t(bitmap.width) * 3 + 3) & ~std::size_t(3);
    const std::size_t dataSize = rowBytes * std::size_t(bitmap.height);
    std::vector<uint8_t> out(54 + dataSize, 0);
    auto put32 = [&out](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + std::size_t(i)] = uint8_t(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, uint32_t(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(bitmap.width));
    put32(22, uint32_t(bitmap.height));
    out[26] = 1;
    out[28] = 24;
    put32(34, uint32_t(dataSize));
    put32(38, 2835);
    put32(42, 2835);
    // The height is stored positive, so rows run bottom-up and row y lands in slot height-1-y. The
    // padding bytes stay zero from the vector's initialisation.
    for (int32_t y = 0; y < bitmap.height; ++y)
        std::memcpy(out.data() + 54 + std::size_t(bitmap.height - 1 - y) * rowBytes, bitmap.Row(y),
                    std::size_t(bitmap.width) * 3);
    return out;
}
