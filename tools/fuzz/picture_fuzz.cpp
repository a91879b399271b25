// libFuzzer target: any bytes as a map picture, read by the loader of the extension the build names
// (PICTURE_EXTENSION: ".jpg" or ".bmp"), with the halved levels built as for a map.
#include "FuzzFile.h"
#include "map/image/PictureFile.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {
struct HeaderError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The pixels a JPEG's header claims; 0 when the header cannot be read.
uint64_t JpegPixels(const uint8_t* data, size_t size) {
    jpeg_decompress_struct info;
    HeaderError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr i) {
        std::longjmp(reinterpret_cast<HeaderError*>(i->err)->jump, 1);
    };
    error.manager.emit_message = [](j_common_ptr, int) {};
    volatile uint64_t pixels = 0;
    jpeg_create_decompress(&info);
    if (!setjmp(error.jump)) {
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
            pixels = uint64_t(info.image_width) * info.image_height;
    }
    jpeg_destroy_decompress(&info);
    return pixels;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A picture of hundreds of millions of pixels is refused or read in milliseconds by the
    // program, but this build frees its levels byte by byte through the coverage counters: tens of
    // seconds an input. Such headers are left out here; the size limits have their own tests.
    if (std::string(PICTURE_EXTENSION) == ".jpg" && JpegPixels(data, size) > (uint64_t(1) << 26)) return 0;
    const std::string path = WriteFuzzFile("map" PICTURE_EXTENSION, data, size);
    PictureResult result = OpenPictureFile(path, 4);
    if (result.status == PictureResult::Ok)
        for (const TPic& level : result.levels) // every pixel of every level is readable
            if (level.width > 0 && level.height > 0) {
                volatile uint8_t last = level.Pixel(level.width - 1, level.height - 1)[2];
                (void)last;
            }
    return 0;
}
