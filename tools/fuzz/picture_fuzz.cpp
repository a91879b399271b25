// libFuzzer target: any bytes as a map picture, read by the loader of the extension the build names
// (PICTURE_EXTENSION: ".jpg" or ".bmp"), with the halved levels built as for a map.
#include "FuzzFile.h"
#include "map/image/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
