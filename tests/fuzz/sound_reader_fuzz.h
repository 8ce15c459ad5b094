// The one set-up of the sound readers' fuzz entry points: the input is a
// whole file, read through a stdio handle as the host reads sound files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/sound_file.h"

using SoundReader = unsigned char* (*)(FILE*, int*, int*, int*, int*);

// Runs the reader on the input; a block it hands out is read to its last
// claimed byte, so AddressSanitizer catches one smaller than length ×
// channels × format.
inline int FuzzSoundReader(SoundReader reader, const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* block = reader(file, &length, &channels, &format, &hertz);
    std::fclose(file);
    if (!block) return 0;
    if (length < 0 || channels < 1 || format < 1) std::abort();
    size_t bytes = static_cast<size_t>(length) * channels * format;
    volatile unsigned char sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = static_cast<unsigned char>(sum + block[i]);
    std::free(block);
    return 0;
}
