/*
 * Checks colour name lookup and c_Color. Each named case runs the same name through LookupColor
 * and through the c_Color name constructor and expects one packed 0xRRGGBB value, or 0 when the
 * name is not in the table. The plain tests cover clamping, packing, short arrays and chained Set
 * calls.
 */
#include "graphics/color.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

std::vector<int> Channels(const c_Color* c) { return {c->r, c->g, c->b}; }

struct NameCase {
    std::u32string name;
    int rgb;
};

class NamedColourTest : public testing::TestWithParam<NameCase> {};

// The looked-up name as a test name: other characters become '_', and the
// empty name is "Empty".
std::string CaseName(const std::u32string& name) {
    // Test names must be non-empty and alphanumeric or '_', so U" red" becomes "_red" and
    // U"#ff0000" becomes "_ff0000".
    if (name.empty()) return "Empty";
    std::string text;
    // The c < 128 check keeps isalnum to the values it accepts.
    for (char32_t c : name) text += c < 128 && std::isalnum(static_cast<int>(c)) ? static_cast<char>(c) : '_';
    return text;
}

TEST_P(NamedColourTest, LooksUpThePackedValue) {
    String name(GetParam().name.c_str());
    EXPECT_EQ(LookupColor(name), GetParam().rgb);
    EXPECT_EQ((new c_Color(name))->ToRGB(), GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamedColourTest,
    testing::Values(NameCase{U"CornflowerBlue", 0x6495ED}, NameCase{U"grey", 0x808080},
                    NameCase{U"gray", 0x808080}, NameCase{U"darkgrey", 0xA9A9A9},
                    NameCase{U"darkgray", 0xA9A9A9}, NameCase{U"rebeccapurple", 0x663399},
                    NameCase{U"RED", 0xFF0000}, NameCase{U"Red", 0xFF0000}, NameCase{U" red", 0},
                    NameCase{U"red ", 0}, NameCase{U"re", 0}, NameCase{U"transparent", 0},
                    NameCase{U"#ff0000", 0}, NameCase{U"", 0}, NameCase{U"aliceblue", 0xF0F8FF},
                    NameCase{U"yellowgreen", 0x9ACD32}, NameCase{U"aqua", 0x00FFFF},
                    NameCase{U"cyan", 0x00FFFF}, NameCase{U"fuchsia", 0xFF00FF},
                    NameCase{U"magenta", 0xFF00FF}, NameCase{U"lightgoldenrodyellow", 0xFAFAD2},
                    NameCase{U"mediumpurple", 0x9370DB}, NameCase{U"darkslategrey", 0x2F4F4F},
                    NameCase{U"lightslategray", 0x778899}, NameCase{U"white", 0xFFFFFF},
                    NameCase{U"black", 0}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(Colour, ChannelsAreClamped) {
    // Each channel clamps on its own: 300 becomes 255, -5 becomes 0, and 128 is kept.
    EXPECT_EQ(Channels(new c_Color(300, -5, 128)), (std::vector<int>{255, 0, 128}));
    EXPECT_EQ(Channels((new c_Color)->Set(Array<int>{-1, 256, 7})), (std::vector<int>{0, 255, 7}));
}

TEST(Colour, PackedValuesRoundTrip) {
    c_Color* c = new c_Color(0x123456);
    // 0x123456 splits into the bytes 0x12, 0x34 and 0x56, that is 18, 52 and 86.
    EXPECT_EQ(Channels(c), (std::vector<int>{18, 52, 86}));
    EXPECT_EQ(c->ToRGB(), 0x123456);
    // The top byte is dropped, so 0xFF102030 gives 0x10, 0x20 and 0x30.
    EXPECT_EQ(Channels(new c_Color(static_cast<int>(0xFF102030u))), (std::vector<int>{16, 32, 48}));
}

TEST(Colour, ShortArraysGiveZeroForMissingChannels) {
    EXPECT_EQ(Channels(new c_Color(Array<int>{10, 20})), (std::vector<int>{10, 20, 0}));
    EXPECT_EQ(Channels(new c_Color(Array<int>{})), (std::vector<int>{0, 0, 0}));
    // Elements past the third are ignored.
    EXPECT_EQ(Channels(new c_Color(Array<int>{1, 2, 3, 4})), (std::vector<int>{1, 2, 3}));
}

TEST(Colour, SetChainsAndCopies) {
    c_Color* c = new c_Color;
    EXPECT_EQ(Channels(c), (std::vector<int>{0, 0, 0}));
    // Set returns the same object, so calls chain, and the named Set replaces the earlier 1, 2, 3
    // with navy's 0, 0, 128.
    EXPECT_EQ(c->Set(1, 2, 3)->Set(String(U"navy")), c);
    EXPECT_EQ(Channels(c), (std::vector<int>{0, 0, 128}));
    EXPECT_EQ(Channels(new c_Color(c)), (std::vector<int>{0, 0, 128}));
}

}  // namespace
