/*
 * Each input, read as a whole WAV file, goes through the host's WAV reader.
 */
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/sound_reader_fuzz.h"

int FuzzWavFile(const uint8_t* data, size_t size) { return FuzzSoundReader(ReadWavFile, data, size); }

VX_FUZZ_ENTRY(FuzzWavFile)
