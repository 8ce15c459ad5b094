/*
 * Table-driven tests of the runtime's String cover slicing and searching with negative or
 * out-of-range bounds, trimming, splitting, integer parsing, UTF-8 encoding, decoding by byte
 * order mark, and 8-bit conversions. Further tests check which operations hand back the very
 * buffer they were given, how buffers add to gc_new_bytes, and that indexing outside the
 * characters fails an assertion.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "runtime/array.h"

namespace {

// Builds a String from raw codes, including negative ones, which a U literal cannot spell.
String chars(std::vector<String::Char> codes) {
    return String::FromChars(codes.data(), static_cast<int>(codes.size()));
}

std::vector<String::Char> codes_of(const String& text) { return {text.Data(), text.Data() + text.Length()}; }

TEST(Text, Slice) {
    struct Case {
        int from;
        int to;
        const char32_t* expected;
    };
    // A negative bound counts from the end, and bounds are clamped to 0..5. For example -2 becomes
    // 3, so -2..INT_MAX is "de"; -10..2 is "ab"; 2..-1 is 2..4, "cd". A start at or after the end
    // gives empty.
    const Case cases[] = {
        {-2, INT_MAX, U"de"}, {3, 1, U""}, {1, 3, U"bc"}, {-10, 2, U"ab"},   {2, -1, U"cd"},
        {1, -10, U""},        {5, 5, U""}, {6, 9, U""},   {0, 99, U"abcde"}, {-5, 0, U""},
    };
    const String text(U"abcde");
    for (const Case& c : cases) {
        EXPECT_EQ(text.Slice(c.from, c.to), String(c.expected)) << c.from << ".." << c.to;
    }
    // Whole-text slices give back the same buffer, and an empty result uses the shared empty one.
    EXPECT_TRUE(text.Slice(0, 5).SameBuffer(text));
    EXPECT_TRUE(text.Slice(-5).SameBuffer(text));
    EXPECT_TRUE(text.Slice(3, 1).SameBuffer(String()));
}

TEST(Text, Trim) {
    struct Case {
        String input;
        String expected;
    };
    // As expected here, codes of 32 and below, negatives included, are trimmed from both ends,
    // while the inner 33 stays.
    const Case cases[] = {
        {String(U"  ab \t"), String(U"ab")},
        {chars({' ', 1, '\n', 31, 32}), String()},
        {chars({-5, 'a', -1}), String(U"a")},
        {chars({'a', 33, 'b'}), chars({'a', 33, 'b'})},
        {String(), String()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.input.Trim(), c.expected) << c.input.ToUtf8();
    String untouched(U"ab");
    EXPECT_TRUE(untouched.Trim().SameBuffer(untouched));
}

TEST(Text, Split) {
    struct Case {
        const char32_t* text;
        const char32_t* separator;
        std::vector<std::u32string> pieces;
    };
    // Matches do not overlap and are taken left to right, so "aaa" by "aa" gives "" and "a". An
    // empty separator splits into single characters. Empty text gives one empty piece for a
    // non-empty separator and none for an empty one.
    const Case cases[] = {
        {U"a,,b", U",", {U"a", U"", U"b"}}, {U"", U",", {U""}},
        {U"abc", U"", {U"a", U"b", U"c"}},  {U"", U"", {}},
        {U"abc", U"x", {U"abc"}},           {U"aaa", U"aa", {U"", U"a"}},
        {U",a,", U",", {U"", U"a", U""}},   {U"one--two--", U"--", {U"one", U"two", U""}},
    };
    for (const Case& c : cases) {
        Array<String> pieces = String(c.text).Split(String(c.separator));
        ASSERT_EQ(pieces.Length(), static_cast<int>(c.pieces.size()))
            << "splitting " << String(c.text).ToUtf8();
        for (int i = 0; i < pieces.Length(); ++i) EXPECT_EQ(pieces[i], String(c.pieces[i].c_str()));
    }
    String whole(U"no separator");
    // A text with no separator comes back as one piece on its own buffer, and an empty split gives
    // the shared empty array.
    EXPECT_TRUE(whole.Split(String(U",")).begin()->SameBuffer(whole));
    EXPECT_TRUE(String().Split(String()).SameBuffer(Array<String>()));
}

TEST(Text, ToInt) {
    struct Case {
        String text;
        int value;
    };
    // Leading whitespace and one sign are skipped, and digits are read up to the first other
    // character. 0x131 and 0x132 read as 1 and 2, the digits their low 8 bits hold. The
    // 64-character text gives 0 where the 63-character one gives 7. Values past 32 bits keep their
    // low 32 bits.
    const Case cases[] = {
        {String(U"  42abc"), 42},
        {String(U"abc"), 0},
        {String(U"-7"), -7},
        {String(U"+5"), 5},
        {String(), 0},
        {String(U"\t\n12"), 12},
        {chars({0x131, 0x132}), 12},
        {String(std::u32string(63, U'0').append(U"7").c_str()), 0},
        {String(std::u32string(62, U'0').append(U"7").c_str()), 7},
        {String(U"99999999999"), static_cast<int>(99999999999LL & 0xFFFFFFFF)},
        {String(U"2147483647"), INT_MAX},
        {String(U"-2147483648"), INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text.ToInt(), c.value) << c.text.ToUtf8();
}

TEST(Text, Utf8Encode) {
    struct Case {
        String::Char code;
        std::string bytes;
    };
    // Codes above 0xFFFF and negative codes still come out as three bytes with a 0xFF lead, as the
    // last two cases expect.
    const Case cases[] = {
        {'A', "A"},
        {0, std::string(1, '\0')},
        {233, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xFF\x98\x80"},
        {-1, "\xFF\xBF\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(String::FromChar(c.code).ToUtf8(), c.bytes) << c.code;
}

TEST(Text, DecodeBytes) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<String::Char> codes;
    };
    // FF FE marks UTF-16 little-endian and FE FF big-endian. After such a mark, an odd byte count
    // gives empty text and a surrogate pair stays two units. A leading EF BB BF is dropped. Valid
    // two- and three-byte UTF-8 is decoded, while four-byte, truncated or malformed sequences keep
    // each byte as its own code.
    const Case cases[] = {
        {{0xC3, 0x28}, {195, 40}},
        {{0xFF, 0xFE, 0x41, 0x00}, {'A'}},
        {{0xFE, 0xFF, 0x00, 0x41}, {'A'}},
        {{0xFF, 0xFE, 0x41}, {}},
        {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, {0xD83D, 0xDE00}},
        {{0xEF, 0xBB, 0xBF, 0x61}, {'a'}},
        {{0xEF, 0xBB, 0xBF, 0xC3}, {0xC3}},
        {{0xE2, 0x82, 0xAC, 0x21}, {0x20AC, '!'}},
        {{0xC3, 0xA9}, {233}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0x61, 0xC3}, {0x61, 0xC3}},
        {{0x61, 0x80}, {0x61, 0x80}},
        {{0xEF, 0xBB}, {0xEF, 0xBB}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        String text = String::DecodeBytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(codes_of(text), c.codes) << "decoding " << c.bytes.size() << " bytes";
    }
    EXPECT_TRUE(String::DecodeBytes(nullptr, 0).SameBuffer(String()));
}

TEST(Text, Conversions) {
    EXPECT_EQ(String::FromInt(INT_MIN), String(U"-2147483648"));
    EXPECT_EQ(String::FromInt(0), String(U"0"));
    // The byte 0xE9 comes back as -23, read as signed. To8Bit keeps the low 8 bits, so 0x141 gives
    // 'A'.
    EXPECT_EQ(codes_of(String::From8Bit("a\xE9")), (std::vector<String::Char>{'a', -23}));
    EXPECT_EQ(chars({0x141, 0x1E9, 'z'}).To8Bit(), "A\xE9z");
    EXPECT_EQ(String(U"MiXeD").ToLower(), String(U"mixed"));
}

TEST(Text, Comparisons) {
    EXPECT_EQ(String(U"abc"), String(U"abc"));
    EXPECT_NE(String(U"abc"), String(U"abd"));
    EXPECT_NE(String(U"ab"), String(U"abc"));
    EXPECT_TRUE(String(U"abc").StartsWith(String(U"ab")));
    EXPECT_TRUE(String(U"abc").StartsWith(String()));
    EXPECT_FALSE(String(U"ab").StartsWith(String(U"abc")));
    EXPECT_EQ(String(U"abcabc").Find(String(U"ca")), 2);
    EXPECT_EQ(String(U"abcabc").Find(String(U"x")), -1);
    EXPECT_EQ(String(U"abcabc").FindLast(String(U"bc")), 4);
}

// Unlike Slice, Find treats a negative start as 0: from -3 in "abcabc", "bc" is found at 1, not 4.
// A start past the length finds nothing, even for an empty needle. name becomes the instance's
// test name.
struct FindCase {
    const char* name;
    std::u32string text, needle;
    int from;
    int found;
};

// Empty and non-empty needles follow the same rule for where a search starts.
const FindCase FIND_CASES[] = {
    {"NeedleFromTheStart", U"abcabc", U"bc", 0, 1},
    {"NeedleAfterTheStart", U"abcabc", U"bc", 2, 4},
    {"NeedleFromANegativeStart", U"abcabc", U"bc", -3, 1},
    {"NeedleFromPastTheEnd", U"abcabc", U"bc", 7, -1},
    {"EmptyFromTheStart", U"abc", U"", 0, 0},
    {"EmptyAtTheEnd", U"abc", U"", 3, 3},
    {"EmptyFromANegativeStart", U"abc", U"", -3, 0},
    {"EmptyFromPastTheEnd", U"abc", U"", 4, -1},
    {"EmptyInTheEmptyText", U"", U"", -1, 0},
};

class FindTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsTheFirstOccurrenceAtOrAfterTheStart) {
    const FindCase& c = GetParam();
    EXPECT_EQ(String(c.text.c_str()).Find(String(c.needle.c_str()), c.from), c.found);
}

INSTANTIATE_TEST_SUITE_P(Text, FindTest, testing::ValuesIn(FIND_CASES),
                         [](const testing::TestParamInfo<FindCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Text, IdentityResultsShareTheBuffer) {
    String text(U"shared");
    String lower(U"lower");
    EXPECT_TRUE((text + String()).SameBuffer(text));
    EXPECT_TRUE((String() + text).SameBuffer(text));
    EXPECT_TRUE(lower.ToLower().SameBuffer(lower));
    EXPECT_TRUE(text.Trim().SameBuffer(text));
    String copy = text;
    EXPECT_EQ(text.BufferReferences(), 2);
    EXPECT_FALSE((text + text).SameBuffer(text));
    EXPECT_TRUE(String(U"").SameBuffer(empty_string));
}

TEST(Text, BuffersCountInNewBytes) {
    const int start = gc_new_bytes;
    {
        String text = String(U"0123456789");
        // Each buffer costs 4 bytes per character plus 8, as these sums give: 10 characters make
        // 48 and 20 make 88. Copies and empty results add nothing, and freeing subtracts, so the
        // count is back at start when the scope ends.
        EXPECT_EQ(gc_new_bytes, start + 10 * 4 + 8);
        String copy = text;
        EXPECT_EQ(gc_new_bytes, start + 48);
        String joined = text + copy;
        EXPECT_EQ(gc_new_bytes, start + 48 + 88);
        String empty = text.Slice(4, 2) + String();
        EXPECT_EQ(gc_new_bytes, start + 48 + 88);
    }
    EXPECT_EQ(gc_new_bytes, start);
}

TEST(TextDeathTest, IndexOutsideTheCharactersIsAProgrammingError) {
    // Skipped when VX_ASSERTIONS is zero. Index 3, equal to the length, fails just as -1 does.
    if (!VX_ASSERTIONS) GTEST_SKIP() << "assertions are compiled out of this build";
    String text(U"abc");
    for (int index : {3, -1}) EXPECT_DEATH(text[index], "assertion failed: index >= 0") << index;
    EXPECT_DEATH(String()[0], "assertion failed: index >= 0");
}

}  // namespace
