// libFuzzer entry point for the WAV reader: every input is a whole file read
// through a stdio handle, as the host reads sound files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* block = ReadWavFile(file, &length, &channels, &format, &hertz);
    std::fclose(file);
    if (block) {
        // Reading every byte the reader claims lets AddressSanitizer catch a
        // block smaller than length × channels × format.
        size_t bytes = static_cast<size_t>(length) * channels * format;
        volatile unsigned char sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum = static_cast<unsigned char>(sum + block[i]);
        std::free(block);
    }
    return 0;
}
