// The host decodes PNG files only: the game ships nothing else, and the other
// decoders of the linked stb release write out of bounds on some corrupt
// files. Any other format, even a well-formed one, loads as a missing image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/glfw_game.h"

namespace {

struct FormatCase {
    const char* file;
    bool loads;
};

const FormatCase FORMAT_CASES[] = {
    {"rgba.png", true},       {"grey.png", true}, {"interlaced.png", true},
    {"truncated.png", false}, {"img.jpg", false}, {"jpeg_huffman_overflow.jpg", false},
    {"pal.gif", false},       {"img.bmp", false}, {"img.tga", false},
    {"img.psd", false},       {"img.ppm", false},
};

class ImageFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormatTest, OnlyPngDecodes) {
    const FormatCase& c = GetParam();
    VxGlfwGame host;
    int width = -1, height = -1, depth = -1;
    std::string path = std::string(VX_IMAGE_CORPUS) + "/" + c.file;
    unsigned char* pixels = host.LoadImageData(String::From8Bit(path.c_str()), &width, &height, &depth);
    EXPECT_EQ(pixels != nullptr, c.loads);
    if (pixels) {
        EXPECT_GT(width * height, 0);
        std::free(pixels);
    } else {
        // A failed load leaves the sizes alone.
        EXPECT_EQ(width, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ImageFormatTest, testing::ValuesIn(FORMAT_CASES), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

}  // namespace
