// libFuzzer target: any bytes as paikat.ini. Reads every colour, the marker size and the names
// switch; a value that is not a number is the reader's own conversion error, nothing worse.
#include "FuzzFile.h"
#include "base/Exceptions.h"
#include "map/model/PlaceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterFuzzFolder();
    WriteFuzzFile("paikat.ini", data, size);
    for (int c = 0; c <= int(PlaceColour::Reuna); ++c)
        try {
            (void)ToQColor(ReadPlaceColour(PlaceColour(c)));
        } catch (const EConvertError&) {
        }
    try {
        (void)ReadMarkerSize();
    } catch (const EConvertError&) {
    }
    try {
        (void)ReadShowNames();
    } catch (const EConvertError&) {
    }
    return 0;
}
