/*
 * Exercises c_DataBuffer: allocation that holds one block at a time, loading a whole file, and the
 * bounds and encodings of PokeBytes and PokeString. Buffers are built with IoTest's BufferOf and
 * read back with BytesOf, so expected strings are the block's bytes verbatim. Failures that the
 * runtime reports as errors are checked as death tests.
 */
#include "io/data_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/io/io_test_support.h"

namespace {

class DataBuffer : public IoTest {};

std::string Filled(int count) { return std::string(count, '.'); }

// Allocate refuses while a block is held and leaves length untouched. After Discard, data is null
// and length is 0. Allocate(0) still yields a non-null block, and a negative size fails.
TEST_F(DataBuffer, HoldsOneBlockAtATime) {
    auto* buffer = new c_DataBuffer;
    EXPECT_TRUE(buffer->Allocate(16));
    EXPECT_EQ(buffer->length, 16);
    EXPECT_FALSE(buffer->Allocate(8));
    EXPECT_EQ(buffer->length, 16);
    buffer->Discard();
    EXPECT_EQ(buffer->data, nullptr);
    EXPECT_EQ(buffer->length, 0);
    EXPECT_TRUE(buffer->Allocate(0));
    EXPECT_NE(buffer->data, nullptr);
    EXPECT_FALSE((new c_DataBuffer)->Allocate(-1));
}

TEST_F(DataBuffer, LoadsAWholeFile) {
    std::string path = Path("bytes.bin");
    Write(path, "0123456789");
    auto* buffer = new c_DataBuffer;
    ASSERT_TRUE(buffer->LoadFile(String::From8Bit(path.c_str())));
    EXPECT_EQ(BytesOf(buffer), "0123456789");
    // A second LoadFile into the filled buffer fails, just as Allocate does. A missing path fails
    // on a fresh buffer.
    EXPECT_FALSE(buffer->LoadFile(String::From8Bit(path.c_str())));
    EXPECT_FALSE((new c_DataBuffer)->LoadFile(String::From8Bit(Path("missing").c_str())));
}

TEST_F(DataBuffer, NewOnAFilledBufferIsARuntimeError) {
    c_DataBuffer* buffer = (new c_DataBuffer)->New(4);
    // New, unlike Allocate, turns the refusal into a runtime error that ends the process.
    EXPECT_RUNTIME_ERROR(buffer->New(4), "Talvex Runtime Error : Allocate DataBuffer failed");
}

struct PokeCase {
    const char* name;
    int address, offset, count;
    std::string expected;
};

// Source bytes "ABCDEF" into an 8-byte block of dots.
TEST_F(DataBuffer, PokeBytesStoresOnlyInsideTheBlockAndTheArray) {
    // Traced: address 5 leaves room for 3 bytes, so "ABC" fills the last three. Offset 4 leaves
    // only "EF" in the array. Address 2 plus INT32_MAX would overflow int, yet the store is still
    // cut to the six array bytes.
    const PokeCase cases[] = {
        {"whole array", 1, 0, 6, ".ABCDEF."},
        {"cut at the block's end", 5, 0, 6, ".....ABC"},
        {"cut at the array's end", 0, 4, 6, "EF......"},
        {"zero count", 0, 0, 0, "........"},
        {"negative count", 0, 0, -3, "........"},
        {"address at the end", 8, 0, 6, "........"},
        {"address past the end", 9, 0, 6, "........"},
        {"negative address", -2, 0, 6, "........"},
        {"negative offset", 0, -2, 6, "........"},
        {"offset past the array", 0, 7, 6, "........"},
        {"count that overflows", 2, 0, INT32_MAX, "..ABCDEF"},
    };
    Array<int> bytes{'A', 'B', 'C', 'D', 'E', 'F'};
    for (const PokeCase& poke : cases) {
        SCOPED_TRACE(poke.name);
        // A fresh block of dots each row keeps one case's stores out of the next.
        c_DataBuffer* buffer = BufferOf(Filled(8));
        buffer->PokeBytes(poke.address, bytes, poke.offset, poke.count);
        EXPECT_EQ(BytesOf(buffer), poke.expected);
    }
}

struct StringCase {
    const char* name;
    std::u32string text;
    const char* encoding;
    std::string bytes;
};

TEST_F(DataBuffer, PokeStringEncodes) {
    // PokeString returns the encoded length, and the bytes from address 1 on must match. The
    // emoji's code point cut to 16 bits is 0xF600, which takes three UTF-8 bytes. In ascii, é
    // keeps 0xE9 and € keeps 0xAC.
    const StringCase cases[] = {
        {"utf8 of one, two and three bytes", U"A\u00E9\u20AC", "utf8", "\x41\xC3\xA9\xE2\x82\xAC"},
        {"utf8 cuts characters to 16 bits", U"\U0001F600", "utf8", "\xEF\x98\x80"},
        {"ascii keeps the low 8 bits", U"A\u00E9\u20AC", "ascii", "A\xE9\xAC"},
        {"empty string", U"", "utf8", ""},
    };
    for (const StringCase& string_case : cases) {
        SCOPED_TRACE(string_case.name);
        c_DataBuffer* buffer = BufferOf(Filled(8));
        int needed =
            buffer->PokeString(1, String(string_case.text.c_str()), String::From8Bit(string_case.encoding));
        EXPECT_EQ(needed, static_cast<int>(string_case.bytes.size()));
        EXPECT_EQ(BytesOf(buffer).substr(1, needed), string_case.bytes);
    }
}

TEST_F(DataBuffer, PokeStringIntoATooSmallBufferStoresWhatFits) {
    for (const char* encoding : {"utf8", "ascii"}) {
        SCOPED_TRACE(encoding);
        c_DataBuffer* buffer = BufferOf(Filled(4));
        // The return is the full encoded length, 7, even though a 4-byte block from address 1 only
        // takes "ABC".
        EXPECT_EQ(buffer->PokeString(1, String(U"ABCDEFG"), String::From8Bit(encoding)), 7);
        EXPECT_EQ(BytesOf(buffer), ".ABC");
    }
}

TEST_F(DataBuffer, UnknownEncodingIsARuntimeError) {
    c_DataBuffer* buffer = BufferOf(Filled(4));
    // Encoding names are matched case-sensitively: "UTF8" is rejected although "utf8" works, and
    // the message ends with the rejected name.
    EXPECT_RUNTIME_ERROR(buffer->PokeString(0, String(U"x"), String(U"UTF8")),
                         "Talvex Runtime Error : Invalid string encoding:UTF8\n");
}

}  // namespace
