// Byte buffers: one malloc'd block with its length, owned by the buffer
// object and freed by its destructor.
//
// Invariant: data is null exactly when the buffer holds no block, and then
// length is 0. Stores never reach outside the block: addresses, offsets and
// counts are clamped to the block and to the source array, and a range that
// starts outside either stores nothing.
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class VxDataBuffer : public Object {
public:
    ~VxDataBuffer() override;

    // Adopts block (a malloc'd block of length bytes, now owned here) or, when
    // it is null, allocates length bytes of undefined content. False, with
    // nothing changed, when the buffer already holds a block, length is
    // negative or the allocation fails.
    bool Allocate(int length, unsigned char* block = nullptr);
    // Reads the whole file through the host. False when the buffer already
    // holds a block or the file cannot be read.
    bool LoadFile(const String& path);
    void Discard();

    unsigned char* data = nullptr;
    int length = 0;
};

class c_DataBuffer : public VxDataBuffer {
public:
    // A runtime error ("Allocate DataBuffer failed") when the buffer already
    // holds a block or length bytes cannot be had.
    c_DataBuffer* New(int length);
    // Stores the low 8 bits of bytes[offset..offset+count) at address.
    void PokeBytes(int address, Array<int> bytes, int offset, int count);
    // Stores value as "utf8" (each character cut to 16 bits, 1 to 3 bytes) or
    // "ascii" (low 8 bits) at address, as much as fits, and returns the bytes
    // the whole string needs. Any other encoding is a runtime error.
    int PokeString(int address, const String& value, const String& encoding);
};
