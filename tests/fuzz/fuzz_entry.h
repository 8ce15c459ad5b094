// Fuzz entry points: each takes one whole input as the player's machine could
// hand it to the game, drives the real loader with it and checks what the
// loader promises. A libFuzzer build (VX_LIBFUZZER) turns one of them into the
// fuzzer's entry; the corpus replay test calls them all directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/gc.h"

// String::DecodeBytes, the decoder behind every text file and the saved state.
int FuzzTextDecoder(const uint8_t* data, size_t size);
// LoadFont(path) on a font-description file holding the input.
int FuzzFontDescription(const uint8_t* data, size_t size);
// The host's image loader on an image file holding the input.
int FuzzImageFile(const uint8_t* data, size_t size);
// The score table filled from the two score files, as the game does at start.
int FuzzScoreFiles(const uint8_t* data, size_t size);
// The settings file's reader (game/settings.h) on a file holding the input.
int FuzzSettingsFile(const uint8_t* data, size_t size);
// The host's WAV and Ogg Vorbis readers on a sound file holding the input.
int FuzzWavFile(const uint8_t* data, size_t size);
int FuzzOggFile(const uint8_t* data, size_t size);

#ifdef VX_LIBFUZZER
#define VX_FUZZ_ENTRY(function)                          \
    extern "C" int LLVMFuzzerInitialize(int*, char***) { \
        gc_init();                                       \
        return 0;                                        \
    }                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return function(data, size); }
#else
#define VX_FUZZ_ENTRY(function)
#endif
