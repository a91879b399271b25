// Helpers of the file-reader fuzz targets: the input written to a file of a private folder, since
// the readers take file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A private folder for the inputs, made once.
inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tontora-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return folder;
}

// Makes the folder current, for readers that look for "./name" (the run script gives libFuzzer
// absolute folder names, so its own reads do not move with it).
inline void EnterFuzzFolder() {
    static const bool entered = chdir(FuzzFolder().c_str()) == 0;
    if (!entered) std::abort();
}

// Writes the input to the named file of the folder and gives its path.
inline std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = FuzzFolder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}
