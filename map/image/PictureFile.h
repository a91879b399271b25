// Reading map pictures: JPEG (".jpg", ".sbg") through libjpeg-turbo and 24-bit BMP (".bmp") through
// our own reader, straight into a pyramid level. The extension is the name's last four characters,
// compared case-sensitively.
#pragma once

#include "map/image/Pic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PictureResult {
    enum Status { Ok, Missing, Refused, Corrupt, TooLarge } status = Missing;
    // Levels 1 (full size) and, when asked for, the halved levels 2..: built while the rows arrive.
    std::vector<TPic> levels;
    std::string detail; // what the decoder said, for a corrupt or refused file
};

// Opens the picture; an unknown extension gives an empty picture (0 x 0). halvings: how many halved
// levels to build as well. status gets the status-line keys ("Avataan Jpg", "Avataan Bmp", "").
PictureResult OpenPictureFile(const std::string& fileName, int halvings,
                              const std::function<void(const std::string&)>& status = {});

// The largest picture (bytes of the pyramid) this machine can hold: half its memory.
std::uint64_t PictureByteLimit();

// A 24-bit BMP of the bitmap (bottom-up rows padded to four bytes).
std::vector<uint8_t> EncodeBmp(const TBitmap24& bitmap);
