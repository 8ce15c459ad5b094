/*
 * Stores bytes and text into a buffer's block. Every store goes through PokeBytes, whose
 * FittingCount clamps the range to both the block and the source array. PokeString first encodes
 * into a fresh array of ints, one byte value each, and hands that array to PokeBytes. A buffer
 * takes its block once, through Allocate or LoadFile, and gives it back through Discard or its
 * destructor.
 */
#include "io/data_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "host/game.h"
#include "runtime/error.h"

namespace {

// The number of items of count that fit both the block from address and the
// array from offset; 0 when either start lies outside.
int FittingCount(int address, int block_length, int offset, int array_length, int count) {
    // Example: block 10, address 8, array 5, offset 1, count 4 gives min(4, 2, 4) = 2; a negative
    // count ends at 0.
    if (address < 0 || address > block_length || offset < 0 || offset > array_length) return 0;
    int64_t fitting = std::min<int64_t>({count, block_length - address, array_length - offset});
    return static_cast<int>(std::max<int64_t>(fitting, 0));
}

// Characters are cut to 16 bits first, so a character needs at most 3 bytes.
int EncodeUtf8(const String& value, Array<int> bytes) {
    int count = 0;
    for (int i = 0; i < value.Length(); ++i) {
        // The caller's array needs room for 3 bytes per character. Example: 0xE9 becomes 0xC3
        // 0xA9, and 0x20AC becomes 0xE2 0x82 0xAC.
        int c = value[i] & 0xFFFF;
        if (c <= 0x7F) {
            bytes[count++] = c;
        } else if (c <= 0x7FF) {
            bytes[count++] = 0xC0 | c >> 6;
            bytes[count++] = 0x80 | (c & 0x3F);
        } else {
            bytes[count++] = 0xE0 | c >> 12;
            bytes[count++] = 0x80 | (c >> 6 & 0x3F);
            bytes[count++] = 0x80 | (c & 0x3F);
        }
    }
    return count;
}

Array<int> CharactersOf(const String& value) {
    // One int per character; PokeBytes later keeps only its low 8 bits.
    Array<int> chars = gc_mark_new(Array<int>(value.Length()));
    std::copy(value.Data(), value.Data() + value.Length(), chars.begin());
    return chars;
}

}  // namespace

VxDataBuffer::~VxDataBuffer() { std::free(data); }

bool VxDataBuffer::Allocate(int new_length, unsigned char* block) {
    // A buffer that already holds a block refuses a second one.
    if (data || new_length < 0) return false;
    // malloc(0) may return null, which would read as "no block".
    if (!block) block = static_cast<unsigned char*>(std::malloc(new_length > 0 ? new_length : 1));
    if (!block) return false;
    data = block;
    length = new_length;
    return true;
}

bool VxDataBuffer::LoadFile(const String& path) {
    // The loaded block is adopted as it is, without a copy.
    if (data || !vx_game) return false;
    int loaded_length = 0;
    unsigned char* block = vx_game->LoadData(path, &loaded_length);
    return block && Allocate(loaded_length, block);
}

void VxDataBuffer::Discard() {
    std::free(data);
    data = nullptr;
    length = 0;
}

c_DataBuffer* c_DataBuffer::New(int new_length) {
    // Returns this, so a buffer can be made and sized in one expression, as WriteString does.
    if (!Allocate(new_length)) Error(String(U"Allocate DataBuffer failed"));
    return this;
}

void c_DataBuffer::PokeBytes(int address, Array<int> bytes, int offset, int count) {
    int fitting = FittingCount(address, length, offset, bytes.Length(), count);
    for (int i = 0; i < fitting; ++i) data[address + i] = static_cast<unsigned char>(bytes[offset + i]);
}

int c_DataBuffer::PokeString(int address, const String& value, const String& encoding) {
    if (encoding == String(U"utf8")) {
        // Three bytes per character is the most EncodeUtf8 produces, so the array never overflows;
        // the count returned is what the whole string needs, even when PokeBytes stores less.
        Array<int> bytes = gc_mark_new(Array<int>(3 * value.Length()));
        int produced = EncodeUtf8(value, bytes);
        PokeBytes(address, bytes, 0, produced);
        return produced;
    }
    if (encoding == String(U"ascii")) {
        PokeBytes(address, CharactersOf(value), 0, value.Length());
        return value.Length();
    }
    Error(String(U"Invalid string encoding:") + encoding);
}
