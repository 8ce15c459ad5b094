// Sound-file decoding: RIFF/WAVE integer PCM and Ogg Vorbis, whole files into
// one malloc'd block of interleaved frames.
//
// Both readers take a file positioned at the start of the sound, never close
// it, and treat its bytes as untrusted: every size is checked against the
// bytes left in the file before anything is allocated or skipped. On success
// they set all four out-values (frames, interleaved channels, bytes per
// sample, frames per second) and the caller frees the block; on any failure
// (corrupt, unsupported or out of memory) they return null and leave the
// out-values untouched.
#pragma once

#include <cstdio>

#include "runtime/text.h"

class VxGame;

// The block holds at least length × channels × format bytes, exactly as the
// "data" chunk stores them (format 1: unsigned 8-bit, 2: signed 16-bit LE).
unsigned char* ReadWavFile(FILE* file, int* length, int* channels, int* format, int* hertz);
// Signed 16-bit samples (format 2) in host byte order.
unsigned char* ReadOggFile(FILE* file, int* length, int* channels, int* format, int* hertz);
// Opens path through game.OpenFile, picks the reader by the path's extension
// (".wav" or ".ogg", any letter case) and reports the block's bytes to the
// collector. Null when the file cannot be opened, has another extension or
// does not decode.
unsigned char* LoadSoundFile(VxGame& game, const String& path, int* length, int* channels, int* format,
                             int* hertz);
