// The text decoder: whatever the bytes, the result holds at most one character
// per byte, every character fits 16 bits, and what the game writes back as
// UTF-8 decodes to the same text (the saved state depends on that).
#include <cstdlib>

#include "runtime/text.h"
#include "tests/fuzz/fuzz_entry.h"

namespace {

constexpr String::Char LARGEST_DECODED = 0xFFFF;
constexpr String::Char BYTE_ORDER_MARK = 0xFEFF;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

int FuzzTextDecoder(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    String text = String::DecodeBytes(data, static_cast<int>(size));
    require(static_cast<size_t>(text.Length()) <= size);
    for (int i = 0; i < text.Length(); ++i) require(text[i] >= 0 && text[i] <= LARGEST_DECODED);
    // A leading mark is read as the encoding's signature, not as text.
    if (text.Length() > 0 && text[0] == BYTE_ORDER_MARK) return 0;
    std::string utf8 = text.ToUtf8();
    String again = String::DecodeBytes(reinterpret_cast<const unsigned char*>(utf8.data()),
                                       static_cast<int>(utf8.size()));
    require(again == text);
    return 0;
}

VX_FUZZ_ENTRY(FuzzTextDecoder)
