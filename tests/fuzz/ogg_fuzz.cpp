/*
 * Each input, read as a whole Ogg Vorbis file, goes through the host's Ogg reader.
 */
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/sound_reader_fuzz.h"

int FuzzOggFile(const uint8_t* data, size_t size) { return FuzzSoundReader(ReadOggFile, data, size); }

VX_FUZZ_ENTRY(FuzzOggFile)
