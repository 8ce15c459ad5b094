/*
 * Implements String's reference-counted buffers and the text operations built on them. Allocate
 * places the characters directly after an 8-byte header holding refs and length, and adds the
 * buffer's size to gc_new_bytes. Release subtracts the same size when the last reference goes. A
 * length of 0 maps to the shared static empty buffer, which copying and Release check by address
 * and never count or free. The decoders collect characters in a vector and copy them into one
 * buffer at the end.
 */
#include "runtime/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

#include "runtime/array.h"
#include "runtime/gc.h"

// refs starts at 1 and never changes, because every path that would count or release a buffer
// checks for this address first; the length is 0.
String::Buffer String::empty_buffer_ = {1, 0};
constinit const String empty_string;

namespace {

// An 8-byte header plus 4 bytes per character: 3 characters take 20 bytes.
int buffer_bytes(int length) { return length * 4 + 8; }

// ToInt reads at most this many characters; its local array holds one more for the terminator.
constexpr int TO_INT_MAX_CHARS = 63;
// The longest text whose buffer size still fits the collector's int counters.
constexpr int64_t MAX_LENGTH = (INT32_MAX - 8) / 4;

}  // namespace

// A zero or negative length returns the empty buffer without allocating. At MAX_LENGTH, 536870909
// characters, buffer_bytes gives 2147483644, which still fits in int32; one character more would
// give 2147483648.
String::Buffer* String::Allocate(int64_t length) {
    if (length <= 0) return &empty_buffer_;
    // Lengths come from sums and file sizes: one too long to count is treated
    // like a failed allocation rather than wrapped into a short buffer.
    if (length > MAX_LENGTH) gc_out_of_memory();
    auto* buffer = static_cast<Buffer*>(std::malloc(buffer_bytes(length)));
    if (!buffer) gc_out_of_memory();
    // The caller becomes the single owner; the String(Buffer*) constructor takes this reference
    // without adding another.
    buffer->refs = 1;
    buffer->length = static_cast<int32_t>(length);
    gc_new_bytes += buffer_bytes(buffer->length);
    return buffer;
}

void String::Release(Buffer* buffer) {
    // The empty buffer returns before any decrement. The size subtracted matches what Allocate
    // added for the same length.
    if (buffer == &empty_buffer_ || --buffer->refs > 0) return;
    gc_new_bytes -= buffer_bytes(buffer->length);
    std::free(buffer);
}

// Counts characters up to the terminating zero and builds through FromChars, so an empty literal
// yields the empty buffer.
String::String(const char32_t* literal) : buffer_(&empty_buffer_) {
    int length = 0;
    while (literal[length]) ++length;
    *this = FromChars(reinterpret_cast<const Char*>(literal), length);
}

String::String(const String& other) : buffer_(other.buffer_) {
    if (buffer_ != &empty_buffer_) ++buffer_->refs;
}

String::String(String&& other) noexcept : buffer_(other.buffer_) { other.buffer_ = &empty_buffer_; }

// The new buffer is counted before the old one is released. When other shares this buffer,
// self-assignment included, the count therefore never reaches 0 in between.
String& String::operator=(const String& other) {
    if (other.buffer_ != &empty_buffer_) ++other.buffer_->refs;
    Release(buffer_);
    buffer_ = other.buffer_;
    return *this;
}

// The source is left on the empty buffer, so its destructor releases nothing.
String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        Release(buffer_);
        buffer_ = other.buffer_;
        other.buffer_ = &empty_buffer_;
    }
    return *this;
}

String::~String() { Release(buffer_); }

String String::FromInt(int value) {
    // 16 bytes hold the longest int text, -2147483648, with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return From8Bit(text);
}

String String::From8Bit(const char* text) {
    std::size_t length = std::strlen(text);
    if (length > MAX_LENGTH) gc_out_of_memory();
    return From8Bit(text, static_cast<int>(length));
}

// Each byte is read as signed char, so 0xE9 becomes the character -23 rather than 233.
String String::From8Bit(const char* bytes, int count) {
    String result(Allocate(count));
    for (int i = 0; i < count; ++i) result.chars()[i] = static_cast<signed char>(bytes[i]);
    return result;
}

String String::FromChars(const Char* chars, int count) {
    String result(Allocate(count));
    if (count > 0) std::memcpy(result.chars(), chars, count * sizeof(Char));
    return result;
}

String String::FromChar(Char c) { return FromChars(&c, 1); }

bool String::Equals(const String& other) const {
    // Shared buffers are equal without comparing, which covers any two empty strings.
    if (buffer_ == other.buffer_) return true;
    return Length() == other.Length() && std::memcmp(chars(), other.chars(), Length() * sizeof(Char)) == 0;
}

bool String::StartsWith(const String& prefix) const {
    return Length() >= prefix.Length() &&
           std::memcmp(chars(), prefix.chars(), prefix.Length() * sizeof(Char)) == 0;
}

bool String::EndsWith(const String& suffix) const {
    int start = Length() - suffix.Length();
    return start >= 0 && std::memcmp(chars() + start, suffix.chars(), suffix.Length() * sizeof(Char)) == 0;
}

// Candidates run from from up to Length() minus the needle's length; a needle longer than the text
// makes last negative, so nothing is tried. Example: "a,b".Find(",") tries i = 0 and 1 and returns
// 1.
int String::Find(const String& needle, int from) const {
    from = std::max(from, 0);
    int last = Length() - needle.Length();
    const Char* text = chars();
    const Char* pattern = needle.chars();
    int count = needle.Length();
    if (count == 0) return from <= Length() ? from : -1;
    // An inline comparison: separators and needles are short, and a memcmp
    // call per candidate costs more than the characters it compares.
    for (int i = from; i <= last; ++i) {
        if (text[i] != pattern[0]) continue;
        int matched = 1;
        while (matched < count && text[i + matched] == pattern[matched]) ++matched;
        if (matched == count) return i;
    }
    return -1;
}

// Searches backward from the last position where the needle fits. An empty needle matches at
// Length(); a needle longer than the text starts below 0 and returns -1.
int String::FindLast(const String& needle) const {
    int count = needle.Length();
    for (int i = Length() - count; i >= 0; --i) {
        if (std::memcmp(chars() + i, needle.chars(), count * sizeof(Char)) == 0) return i;
    }
    return -1;
}

// An empty operand returns the other string, sharing its buffer. The sum is widened to 64 bits so
// that Allocate sees, and rejects, a total beyond MAX_LENGTH.
String String::operator+(const String& other) const {
    if (Length() == 0) return other;
    if (other.Length() == 0) return *this;
    String result(Allocate(int64_t{Length()} + other.Length()));
    std::memcpy(result.chars(), chars(), Length() * sizeof(Char));
    std::memcpy(result.chars() + Length(), other.chars(), other.Length() * sizeof(Char));
    return result;
}

// With length 5: Slice(-2, 5) gives from 3 and the last two characters. Slice(1, -1) gives to 4.
// Slice(0, -7) gives to -2, which is below from, so the result is empty.
String String::Slice(int from, int to) const {
    int length = Length();
    if (from < 0) {
        from = std::max(from + length, 0);
    } else {
        from = std::min(from, length);
    }
    // A negative end counts from the back and is deliberately not clamped at 0.
    to = to < 0 ? to + length : std::min(to, length);
    if (to < from) return String();
    // The whole range returns this string, sharing its buffer.
    if (from == 0 && to == length) return *this;
    return FromChars(chars() + from, to - from);
}

// Characters at or below 32 are stripped from both ends; when nothing is stripped, Slice shares
// the buffer.
String String::Trim() const {
    int start = 0;
    int end = Length();
    while (start < end && chars()[start] <= 32) ++start;
    while (end > start && chars()[end - 1] <= 32) --end;
    return Slice(start, end);
}

String String::ToLower() const {
    int length = Length();
    int first = 0;
    auto lower = [](Char c) { return static_cast<Char>(std::towlower(static_cast<wint_t>(c))); };
    while (first < length && lower(chars()[first]) == chars()[first]) ++first;
    if (first == length) return *this;
    String result = FromChars(chars(), length);
    for (int i = first; i < length; ++i) result.chars()[i] = lower(chars()[i]);
    return result;
}

Array<String> String::Split(const String& separator) const {
    int separator_length = separator.Length();
    // An empty separator gives one piece per character, so an empty string gives no pieces.
    if (separator_length == 0) {
        Array<String> pieces(Length());
        for (int i = 0; i < Length(); ++i) pieces[i] = FromChar(chars()[i]);
        return pieces;
    }
    // The first pass counts occurrences so the array is sized once, and the second slices between
    // them. "a,,b" split on "," counts 3 and gives "a", "" and "b"; an empty string gives one
    // empty piece.
    int count = 1;
    for (int at = Find(separator); at >= 0; at = Find(separator, at + separator_length)) ++count;
    Array<String> pieces(count);
    int start = 0;
    for (int i = 0; i < count - 1; ++i) {
        int at = Find(separator, start);
        pieces[i] = Slice(start, at);
        start = at + separator_length;
    }
    pieces[count - 1] = Slice(start, Length());
    return pieces;
}

// Only the low 8 bits of up to 63 characters reach strtol, in base 10; text it cannot parse yields
// 0.
int String::ToInt() const {
    char text[TO_INT_MAX_CHARS + 1];
    int count = std::min(Length(), TO_INT_MAX_CHARS);
    for (int i = 0; i < count; ++i) text[i] = static_cast<char>(chars()[i]);
    text[count] = 0;
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

std::string String::To8Bit() const {
    std::string text(Length(), '\0');
    for (int i = 0; i < Length(); ++i) text[i] = static_cast<char>(chars()[i]);
    return text;
}

// Characters below 0x80 take one byte, those below 0x800 take two, and the rest take three: 0xE9
// becomes C3 A9.
std::string String::ToUtf8() const {
    std::string bytes;
    bytes.reserve(Length());
    for (int i = 0; i < Length(); ++i) {
        uint32_t code = static_cast<uint32_t>(chars()[i]);
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | ((code >> 12) & 0xFF));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

namespace {

// An odd trailing byte is dropped, so 5 bytes give 2 units. Little-endian bytes 41 00 give the
// character 0x41. Each unit becomes one character as it stands.
String decode_utf16(const unsigned char* bytes, int count, bool big_endian) {
    int units = count / 2;
    std::vector<String::Char> chars(units, 0);
    for (int i = 0; i < units; ++i) {
        unsigned char high = bytes[2 * i + (big_endian ? 0 : 1)];
        unsigned char low = bytes[2 * i + (big_endian ? 1 : 0)];
        chars[i] = (high << 8) | low;
    }
    return String::FromChars(chars.data(), units);
}

// Bytes are read unsigned here, so 0xE9 becomes 233, unlike in From8Bit.
String decode_latin1(const unsigned char* bytes, int count) {
    std::vector<String::Char> chars(bytes, bytes + count);
    return String::FromChars(chars.data(), count);
}

// Length of the sequence that starts with lead, or 0 for an invalid lead byte.
int utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    // Continuation bytes and lead bytes of four-byte sequences fall through to 0.
    return 0;
}

// Any invalid lead, truncated sequence or bad continuation byte abandons the partial result and
// decodes the whole input as Latin-1 instead.
String decode_utf8(const unsigned char* bytes, int count) {
    std::vector<String::Char> chars;
    chars.reserve(count);
    for (int i = 0; i < count;) {
        int length = utf8_sequence_length(bytes[i]);
        if (length == 0 || i + length > count) return decode_latin1(bytes, count);
        // The lead keeps 5 or 4 payload bits and each continuation byte adds 6: C3 A9 gives (3 <<
        // 6) | 0x29 = 0xE9.
        String::Char code = length == 1 ? bytes[i] : bytes[i] & (length == 2 ? 0x1F : 0x0F);
        for (int k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return decode_latin1(bytes, count);
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        chars.push_back(code);
        i += length;
    }
    return String::FromChars(chars.data(), static_cast<int>(chars.size()));
}

}  // namespace

// The mark FE FF selects big-endian UTF-16 and FF FE selects little-endian, each with the mark
// skipped. EF BB BF is skipped before UTF-8 decoding, which may still fall back to Latin-1.
String String::DecodeBytes(const unsigned char* bytes, int count) {
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decode_utf16(bytes + 2, count - 2, true);
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decode_utf16(bytes + 2, count - 2, false);
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        count -= 3;
    }
    return decode_utf8(bytes, count);
}
