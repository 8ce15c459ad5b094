/*
 * Tests how surfaces store, upload and redraw their pixels. Premultiplication is checked against
 * the integer formula c × a / 255 for each byte and alpha, both alone and through the whole-image
 * loops. PNGs of four depths are loaded and checked for stored bytes, format, upload generation
 * and external byte count. Further tests cover drawing, reloading a surface under pending draws,
 * WritePixels on rectangles, a fresh texture after a new GL context, and the power-of-two retry
 * when a texture allocation is rejected. The GL tests draw through the GlTest window's device and
 * read pixels back.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/gl_window.h"
#include "tests/graphics/image_fixtures.h"

namespace {

TEST(Premultiply, MatchesTheIntegerFormulaForEveryByteAndAlpha) {
    for (unsigned c = 0; c < 256; ++c) {
        // The division truncates: 200 with alpha 128 gives 25600 / 255 = 100.
        for (unsigned a = 0; a < 256; ++a) ASSERT_EQ(gxtkPremultiply(c, a), c * a / 255) << c << " " << a;
    }
}

// Every (colour, alpha) pair through the whole-image loops, whose vectorised
// form is what loaded images go through.
TEST(Premultiply, WholeImageLoopsMatchTheFormula) {
    constexpr int PAIRS = 256 * 256;
    std::vector<unsigned char> rgba(PAIRS * 4), grey(PAIRS * 2);
    for (int i = 0; i < PAIRS; ++i) {
        // The low byte is the colour and the high byte the alpha, so the 65536 entries hold each
        // pair once. The other channels get 255 - c and c ^ 0x5A, so they are not all copies of c.
        unsigned char c = static_cast<unsigned char>(i & 255), a = static_cast<unsigned char>(i >> 8);
        rgba[4 * i] = c, rgba[4 * i + 1] = 255 - c, rgba[4 * i + 2] = c ^ 0x5A, rgba[4 * i + 3] = a;
        grey[2 * i] = c, grey[2 * i + 1] = a;
    }
    // Kept unchanged to compute the expected colour bytes.
    std::vector<unsigned char> original = rgba;
    gxtkPremultiplyPixels(rgba.data(), PAIRS, 4);
    gxtkPremultiplyPixels(grey.data(), PAIRS, 2);
    for (int i = 0; i < PAIRS; ++i) {
        unsigned a = static_cast<unsigned>(i >> 8);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(rgba[4 * i + k], original[4 * i + k] * a / 255) << i << " " << k;
        // The alpha bytes themselves are left as they were.
        ASSERT_EQ(rgba[4 * i + 3], a);
        ASSERT_EQ(grey[2 * i], (i & 255) * a / 255);
        ASSERT_EQ(grey[2 * i + 1], a);
    }
}

struct LoadCase {
    std::string name;
    // One pixel's bytes; their count is the depth.
    std::vector<unsigned char> pixel;
    GLenum format;
    std::vector<unsigned char> stored;
    friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class SurfaceLoadTest : public GlTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(SurfaceLoadTest, StoresPixelsPremultipliedWhenTheyHaveAlpha) {
    const LoadCase& c = GetParam();
    String path = WriteSolidPng(c.name + ".png", 3, 2, c.pixel);
    int external_before = gc_external_bytes.load();
    gxtkSurface* surface = Device()->LoadSurface(path);
    ASSERT_NE(surface, nullptr);
    int depth = static_cast<int>(c.pixel.size());
    // The load adds width x height x depth bytes, which is 3 x 2 x 4 = 24 for RGBA.
    EXPECT_EQ(gc_external_bytes.load() - external_before, 3 * 2 * depth);
    EXPECT_EQ(surface->Width(), 3);
    EXPECT_EQ(surface->Height(), 2);
    EXPECT_EQ(surface->depth, depth);
    EXPECT_EQ(surface->format, c.format);
    // The bytes of pixel 5, the last of the 3 x 2 image.
    std::vector<unsigned char> last_pixel(surface->data + 5 * depth, surface->data + 6 * depth);
    EXPECT_EQ(last_pixel, c.stored);
    EXPECT_EQ(surface->contextId, context_generation) << "a surface is uploaded as soon as it loads";
}

// With alpha 128, 200 becomes 100, 100 becomes 50 and 50 becomes 25. Formats without alpha store
// the bytes as given.
INSTANTIATE_TEST_SUITE_P(Depths, SurfaceLoadTest,
                         testing::Values(LoadCase{"Rgba", {200, 100, 50, 128}, GL_RGBA, {100, 50, 25, 128}},
                                         LoadCase{"GreyAlpha", {200, 128}, GL_LUMINANCE_ALPHA, {100, 128}},
                                         LoadCase{"Rgb", {200, 100, 50}, GL_RGB, {200, 100, 50}},
                                         LoadCase{"Grey", {200}, GL_LUMINANCE, {200}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GlTest, ALoadedImageDrawsWithItsPremultipliedColour) {
    String path = WriteSolidPng("half_red.png", 4, 4, {255, 0, 0, 128});
    Clear(0, 0, 255);
    Device()->DrawSurface(Device()->LoadSurface(path), 0, 0);
    // The premultiplied red of 128 over the blue background, whose 255 × (255 - 128) / 255 gives
    // 127, makes 0x80007F.
    EXPECT_EQ(Pixel(1, 1), 0x80007F);
}

TEST_F(GlTest, FilesThatCannotBeDecodedGiveNoSurface) {
    String missing = String::From8Bit((FixtureDirectory() + "/missing.png").c_str());
    // A PNG signature followed by text that is not a PNG.
    String corrupt = WriteTextFile("corrupt.png", "\x89PNG\r\n\x1a\n not really");
    for (const String& path : {missing, corrupt}) {
        EXPECT_EQ(Device()->LoadSurface(path), nullptr);
        gxtkSurface* surface = Device()->CreateSurface(2, 2);
        // A failed reload returns 0 and leaves the surface without data.
        EXPECT_EQ(Device()->LoadSurfaceInto(surface, path), 0);
        EXPECT_EQ(surface->data, nullptr);
    }
}

// Draws queued before a reload keep the old image at its old size; draws
// after it show the new one.
TEST_F(GlTest, ReloadingASurfaceInThePendingBatchKeepsWhatWasQueued) {
    gxtkSurface* surface = Device()->LoadSurface(WriteSolidPng("red8x8.png", 8, 8, {255, 0, 0}));
    ASSERT_NE(surface, nullptr);
    Device()->DrawSurface(surface, 0, 0);
    // Reloaded before the batch holding the first draw has been flushed.
    ASSERT_EQ(Device()->LoadSurfaceInto(surface, WriteSolidPng("blue64x16.png", 64, 16, {0, 0, 255})), 1);
    // The queued draw keeps its 8 x 8 red, so pixel 8,0 stays clear.
    EXPECT_EQ(Pixel(0, 0), 0xFF0000);
    EXPECT_EQ(Pixel(7, 7), 0xFF0000);
    EXPECT_EQ(Pixel(8, 0), 0);
    Device()->DrawSurface(surface, 0, 40);
    // The new 64 x 16 image drawn at y 40 reaches pixel 63,55.
    EXPECT_EQ(Pixel(63, 55), 0x0000FF);
}

TEST_F(GlTest, WritePixelsStoresPremultipliedBytes) {
    gxtkSurface* surface = Device()->CreateSurface(2, 1);
    Array<int> pixels{static_cast<int>(0x80FF0000u), static_cast<int>(0xFF102030u)};
    Device()->WritePixels(surface, pixels, 0, 0, 2, 1, 0, 2);
    std::vector<unsigned char> bytes(surface->data, surface->data + 8);
    // Alpha 0x80 scales red 255 to 128. The ARGB ints are stored as R, G, B, A bytes.
    EXPECT_EQ(bytes, (std::vector<unsigned char>{128, 0, 0, 128, 0x10, 0x20, 0x30, 0xFF}));
}

TEST_F(GlTest, WritePixelsOfANarrowRectUpdatesOnlyThatRect) {
    gxtkSurface* surface = Device()->CreateSurface(4, 4);
    Array<int> red(16);
    for (auto& p : red) p = static_cast<int>(0xFFFF0000u);
    Device()->WritePixels(surface, red, 0, 0, 4, 4, 0, 4);
    // A 2 x 2 green block from the middle of a larger source array.
    Array<int> source(12);
    for (auto& p : source) p = static_cast<int>(0xFF00FF00u);
    // Source offset 1 with a pitch of 3 takes entries 1, 2, 4 and 5 for the 2 x 2 block placed at
    // texel 1,2.
    Device()->WritePixels(surface, source, 1, 2, 2, 2, 1, 3);
    // Texel (tx, ty) is centred on pixel (4 + 9 tx, 4 + 9 ty), out of reach of filtering.
    Device()->SetMatrix(9, 0, 0, 9, 0, 0);
    Device()->DrawSurface(surface, 0, 0);
    EXPECT_EQ(Pixel(4, 4), 0xFF0000);
    // Texels 1,2 and 2,3 are inside the green block; texels 3,3, 1,1 and 0,0 are outside it.
    EXPECT_EQ(Pixel(13, 22), 0x00FF00);
    EXPECT_EQ(Pixel(22, 31), 0x00FF00);
    EXPECT_EQ(Pixel(31, 31), 0xFF0000);
    EXPECT_EQ(Pixel(13, 13), 0xFF0000);
}

TEST_F(GlTest, WritePixelsLeavesSurfacesWithoutAlphaAlone) {
    String path = WriteSolidPng("rgb.png", 1, 1, {1, 2, 3});
    gxtkSurface* surface = Device()->LoadSurface(path);
    Array<int> pixel{static_cast<int>(0xFFFFFFFFu)};
    Device()->WritePixels(surface, pixel, 0, 0, 1, 1, 0, 1);
    // Opaque white written to an RGB surface leaves the loaded bytes 1, 2, 3.
    EXPECT_EQ(std::vector<unsigned char>(surface->data, surface->data + 3),
              (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(GlTest, ANewContextGetsANewTextureFromTheKeptPixels) {
    String path = WriteSolidPng("green.png", 2, 2, {0, 255, 0, 255});
    gxtkSurface* surface = Device()->LoadSurface(path);
    int first_generation = context_generation;
    EXPECT_EQ(surface->contextId, first_generation);
    EndFrame();

    // Opening the window again makes a new context, which context_generation counts.
    TestHost()->OpenWindow(TEST_WINDOW_WIDTH, TEST_WINDOW_HEIGHT, TEST_WINDOW_FLAGS);
    ASSERT_EQ(context_generation, first_generation + 1);
    StartFrame();
    // On this draw the surface gets a new texture built from its kept pixels.
    Device()->DrawSurface(surface, 0, 0);
    EXPECT_EQ(Pixel(1, 1), 0x00FF00);
    EXPECT_EQ(surface->contextId, context_generation);
    GLuint texture = surface->texture;
    EXPECT_TRUE(glIsTexture(texture));

    // Discard deletes the texture and drops the pixels, marking the surface with context id -1.
    surface->Discard();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(surface->contextId, -1);
    EXPECT_EQ(surface->data, nullptr);
}

// Makes the first texture allocation fail the way a GL without
// non-power-of-two textures does, and records the sizes asked for.
std::vector<std::pair<int, int>> tex_image_sizes;
// The first call passes width -1, which GL rejects as an invalid value; later calls pass the size
// asked for.
void RejectFirstSize(GLenum format, int width, int height) {
    tex_image_sizes.emplace_back(width, height);
    int given_width = tex_image_sizes.size() == 1 ? -1 : width;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), given_width, height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
}

TEST_F(GlTest, ARejectedTextureSizeIsRetriedWithPowersOfTwo) {
    Array<int> blue(100 * 60);
    for (auto& p : blue) p = static_cast<int>(0xFF0000FFu);
    tex_image_sizes.clear();
    gxtkTexImageFunction real_tex_image = gxtk_tex_image_2d;
    gxtk_tex_image_2d = RejectFirstSize;
    gxtkSurface* surface = Device()->CreateSurface(100, 60);
    // Both allocations must happen in CreateSurface, because any later allocation fails the test.
    gxtk_tex_image_2d = [](GLenum, int, int) { FAIL() << "one retry only"; };
    Device()->WritePixels(surface, blue, 0, 0, 100, 60, 0, 100);
    // 100 x 60 rounds up to the next powers of two, 128 x 64, and u and v scale by that texture
    // size.
    EXPECT_EQ(tex_image_sizes, (std::vector<std::pair<int, int>>{{100, 60}, {128, 64}}));
    EXPECT_FLOAT_EQ(surface->uscale, 1.0f / 128);
    EXPECT_FLOAT_EQ(surface->vscale, 1.0f / 64);
    GLint texture_width = 0;
    glBindTexture(GL_TEXTURE_2D, surface->texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
    EXPECT_EQ(texture_width, 128);
    Device()->DrawSurface(surface, 0, 0);
    // Pixel 98,58 is inside the 100 x 60 image. Pixel 101,30 lies in the texture's padding, which
    // is not drawn.
    EXPECT_EQ(Pixel(98, 58), 0x0000FF);
    EXPECT_EQ(Pixel(101, 30), 0);
    // The hook is global, so the real function is put back for later tests.
    gxtk_tex_image_2d = real_tex_image;
}

}  // namespace
