// String: immutable text of 32-bit characters in a shared, reference-counted
// buffer. A String is never null; every empty result is the one static empty
// buffer, which is never freed. Buffers are not collected objects, but their
// sizes count in gc_new_bytes so that text-heavy code still drives collection.
#pragma once

#include <cstdint>
#include <string>

template <class T>
class Array;

class String {
public:
    // Characters are signed: bytes 128..255 converted from 8-bit text become
    // negative characters, and operations compare them as signed values.
    using Char = int32_t;

    constexpr String() noexcept : buffer_(&empty_buffer_) {}
    String(const char32_t* literal);
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    ~String();

    static String FromInt(int value);
    // One character per byte up to the terminating zero, sign-extended.
    static String From8Bit(const char* text);
    static String From8Bit(const char* bytes, int count);
    static String FromChars(const Char* chars, int count);
    static String FromChar(Char c);
    // Decodes UTF-16 (with a byte-order mark), UTF-8 or, failing that, Latin-1.
    static String DecodeBytes(const unsigned char* bytes, int count);

    int Length() const { return buffer_->length; }
    Char operator[](int index) const { return chars()[index]; }
    const Char* Data() const { return chars(); }

    bool Equals(const String& other) const;
    bool operator==(const String& other) const { return Equals(other); }
    bool operator!=(const String& other) const { return !Equals(other); }
    bool StartsWith(const String& prefix) const;
    bool EndsWith(const String& suffix) const;
    // Index of the first occurrence of needle at or after from, or -1. One
    // rule for every needle, the empty one included: a start below 0 counts
    // as 0, and a start past the end finds nothing.
    int Find(const String& needle, int from = 0) const;
    // Index of the last occurrence of needle, or -1.
    int FindLast(const String& needle) const;
    bool Contains(const String& needle) const { return Find(needle) >= 0; }

    String operator+(const String& other) const;
    String& operator+=(const String& other) { return *this = *this + other; }
    String Slice(int from) const { return Slice(from, Length()); }
    String Slice(int from, int to) const;
    String Trim() const;
    String ToLower() const;
    Array<String> Split(const String& separator) const;
    int ToInt() const;

    // The low 8 bits of each character: the form every platform call takes.
    std::string To8Bit() const;
    // At most 3 bytes per character; code points above 0xFFFF do not round-trip.
    std::string ToUtf8() const;

    // Shares the buffer count with the collector's accounting (tests read it).
    int BufferReferences() const { return buffer_->refs; }
    bool SameBuffer(const String& other) const { return buffer_ == other.buffer_; }

private:
    struct Buffer {
        int32_t refs;
        int32_t length;
    };
    static Buffer empty_buffer_;

    explicit String(Buffer* buffer) : buffer_(buffer) {}
    // Never returns null; a length too large to count ends the process.
    static Buffer* Allocate(int64_t length);
    static void Release(Buffer* buffer);
    Char* chars() const { return reinterpret_cast<Char*>(buffer_ + 1); }

    Buffer* buffer_;
};

// The empty string; every empty result shares its buffer.
extern const String empty_string;
