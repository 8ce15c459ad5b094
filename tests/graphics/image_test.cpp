/*
 * Checks how c_Image lays out frames on a surface and how images are drawn. Each layout case
 * builds an image through a lambda. LayoutOf reduces that image to a Layout of size, frame
 * origins, flags and handle, and the whole Layout is compared at once. BareSurface gives those
 * images a size but no pixels and no GL. Death tests run a failing call in a child process and
 * match the runtime error it prints. The draw tests use the GlTest window to load PNG fixtures,
 * then check frame buffer pixels, the device's vertex data and that the matrix stack is back at
 * zero.
 */
#include "graphics/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/gl_window.h"
#include "tests/graphics/image_fixtures.h"

namespace {

// A surface with a size and no pixels: enough for laying out frames, no GL.
gxtkSurface* BareSurface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface;
    surface->width = w;
    surface->height = h;
    return surface;
}

// Snapshot of an image's layout. The defaulted equality compares every field, with frames in
// order, and PrintTo makes a failed comparison show all of them.
struct Layout {
    int width, height;
    std::vector<std::pair<int, int>> frames;
    int flags;
    float handle_x, handle_y;
    bool operator==(const Layout&) const = default;
    friend void PrintTo(const Layout& l, std::ostream* out) {
        *out << l.width << "x" << l.height << " flags " << l.flags << " handle " << l.handle_x << ","
             << l.handle_y << " frames";
        for (auto [x, y] : l.frames) *out << " (" << x << "," << y << ")";
    }
};

// Fields are filled in Layout's declaration order, and frame origins keep the order of
// image->frames.
Layout LayoutOf(const c_Image* image) {
    Layout layout{image->width, image->height, {}, image->flags, image->handleX, image->handleY};
    for (c_Frame* frame : image->frames) layout.frames.emplace_back(frame->x, frame->y);
    return layout;
}

// make is a lambda so each image is built inside the running test, not when the suite is
// instantiated.
struct LayoutCase {
    std::string name;
    std::function<c_Image*()> make;
    Layout expected;
    friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

c_Image* Strip(int w, int h, int count, int flags) {
    return (new c_Image)->Init(BareSurface(w, h), count, flags);
}

// Lays frames out from the surface's top-left over an area that is the whole surface, with no
// source image.
c_Image* Grid(int w, int h, int frame_w, int frame_h, int count, int flags) {
    return (new c_Image)
        ->InitFromArea(BareSurface(w, h), 0, 0, frame_w, frame_h, count, flags, nullptr, 0, 0, w, h);
}

class ImageLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ImageLayoutTest, FramesSizesAndFlags) { EXPECT_EQ(LayoutOf(GetParam().make()), GetParam().expected); }

// The flags value the cases expect when a single frame covers the whole surface.
constexpr int WHOLE = c_Image::WholeSurface;

// Worked cases: a 64-pixel strip of 4 gives frames 16 wide, and CenterHandle becomes handle 8,8
// while the expected flags no longer hold it. PadX trims a pixel from each side, so 16 becomes 14
// wide starting at x+1. A grid 96 wide holds 3 frames of 32 per row, so frames 4 to 6 start at y
// 32. Zero frames give width 0.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageLayoutTest,
    testing::Values(
        LayoutCase{"StripWithCenterHandle",
                   [] { return Strip(64, 16, 4, c_Image::CenterHandle); },
                   {16, 16, {{0, 0}, {16, 0}, {32, 0}, {48, 0}}, 0, 8, 8}},
        LayoutCase{"StripWithPadX",
                   [] { return Strip(64, 16, 4, c_Image::PadX); },
                   {14, 16, {{1, 0}, {17, 0}, {33, 0}, {49, 0}}, c_Image::PadX, 0, 0}},
        LayoutCase{"PaddedBothWaysThenCentred",
                   [] { return Strip(64, 16, 4, c_Image::PadX | c_Image::PadY | c_Image::CenterHandle); },
                   {14, 14, {{1, 1}, {17, 1}, {33, 1}, {49, 1}}, c_Image::PadX | c_Image::PadY, 7, 7}},
        LayoutCase{
            "OneFrameIsTheWholeSurface", [] { return Strip(20, 10, 1, 0); }, {20, 10, {{0, 0}}, WHOLE, 0, 0}},
        LayoutCase{"OnePaddedFrameIsNot",
                   [] { return Strip(20, 10, 1, c_Image::PadX); },
                   {18, 10, {{1, 0}}, c_Image::PadX, 0, 0}},
        LayoutCase{"StripOfNoFramesHasWidthZero", [] { return Strip(20, 10, 0, 0); }, {0, 10, {}, 0, 0, 0}},
        LayoutCase{"GridWrapsToTheNextRow",
                   [] { return Grid(96, 64, 32, 32, 6, 0); },
                   {32, 32, {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}, {64, 32}}, 0, 0, 0}},
        LayoutCase{"GridOfTheWholeSurface",
                   [] { return Grid(32, 16, 32, 16, 1, 0); },
                   {32, 16, {{0, 0}}, WHOLE, 0, 0}},
        LayoutCase{"AreaOffsetsFramesAndOnlyTheFirstRowStartsAtX",
                   [] {
                       // Frames start at area x 5 plus x 10 = 15, then 25. A third frame at 35
                       // would end at 45, past the area's right edge at 5 + 30 = 35, so it wraps
                       // to the area's left edge 5 on row 7 + 10 = 17.
                       return (new c_Image)
                           ->InitFromArea(BareSurface(100, 100), 10, 0, 10, 10, 3, 0, nullptr, 5, 7, 30, 20);
                   },
                   {10, 10, {{15, 7}, {25, 7}, {5, 17}}, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(Image, SetHandleClearsTheCentreFlag) {
    c_Image* image = Strip(16, 16, 1, 0);
    image->flags |= c_Image::CenterHandle;
    image->SetHandle(3, 4);
    EXPECT_EQ(image->flags & c_Image::CenterHandle, 0);
    EXPECT_EQ(image->handleX, 3);
    EXPECT_EQ(image->handleY, 4);
}

// Runtime errors end the process through the debug prompt; with standard
// input at its end the prompt exits with status -1.
void ExpectRuntimeError(const std::function<void()>& action, const std::string& message) {
    // Inside the child, stdin at end of file makes the debug prompt exit at once. dup2 sends
    // stdout into stderr, the stream EXPECT_EXIT matches the message against. Exit code 255 is the
    // -1 status taken modulo 256. If the redirection fails the child aborts, which ends it by a
    // signal rather than an exit and so fails the match.
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/null", "r", stdin) || dup2(2, 1) < 0) std::abort();
            action();
        },
        testing::ExitedWithCode(255), "Talvex Runtime Error : " + message);
}

TEST(ImageDeathTest, FramesBeyondTheSurfaceAreARuntimeError) {
    // A 96 x 64 grid of 32 x 32 frames holds 3 per row and 2 rows, so the seventh frame would
    // start at y 64, outside. The second call's single frame is 100 wide on a 64-wide surface.
    ExpectRuntimeError([] { Grid(96, 64, 32, 32, 7, 0); }, "Image frame outside surface");
    ExpectRuntimeError([] { Grid(64, 64, 100, 10, 1, 0); }, "Image frame outside surface");
}

TEST(ImageDeathTest, InitialisingTwiceIsARuntimeError) {
    // Strip has already initialised each image before this second call.
    ExpectRuntimeError([] { Strip(10, 10, 1, 0)->Init(BareSurface(4, 4), 1, 0); },
                       "Image already initialized");
    ExpectRuntimeError(
        [] { Strip(10, 10, 1, 0)->InitFromArea(BareSurface(4, 4), 0, 0, 1, 1, 1, 0, nullptr, 0, 0, 4, 4); },
        "Image already initialized");
}

class ImageDrawTest : public GlTest {
protected:
    // Writes an opaque white PNG of the given size and returns its path.
    String Png(const std::string& name, int w, int h) {
        return WriteSolidPng(name, w, h, {255, 255, 255, 255});
    }
};

TEST_F(ImageDrawTest, LoadersBuildTheirLayoutFromTheFile) {
    String path = Png("sheet.png", 64, 32);
    // 64 / 4 gives frames 16 wide.
    EXPECT_EQ(LayoutOf(LoadImage(path, 4, 0)).frames,
              (std::vector<std::pair<int, int>>{{0, 0}, {16, 0}, {32, 0}, {48, 0}}));
    // A load with only flags gives one whole-surface frame, with its handle at half of 64 x 32.
    EXPECT_EQ(LayoutOf(LoadImage(path, c_Image::CenterHandle)), (Layout{64, 32, {{0, 0}}, WHOLE, 32, 16}));
    c_Image* grid = LoadImage(path, 32, 16, 4, 0);
    EXPECT_EQ(LayoutOf(grid).frames, (std::vector<std::pair<int, int>>{{0, 0}, {32, 0}, {0, 16}, {32, 16}}));
    // A grid loaded from a file keeps no source image.
    EXPECT_EQ(grid->source.get(), nullptr);
}

TEST_F(ImageDrawTest, AFailedLoadIsReportedWithThePath) {
    String path = String::From8Bit((FixtureDirectory() + "/absent.png").c_str());
    testing::internal::CaptureStdout();
    // The failed load prints its message to stdout, which is captured here, and returns null.
    c_Image* image = LoadImage(path, 1, 0);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(output, "Error - Unable to load image: " + path.To8Bit() + "\n");
}

// The 16 x 16 square centred on 60,50 spans 52 to 67 each way, and after a quarter turn it still
// does. So pixels just inside its corners are lit and pixels just past each edge are not. matrixSp
// back at 0 shows the draw popped every matrix it pushed.
TEST_F(ImageDrawTest, RotatedImageTurnsAboutItsHandle) {
    c_Image* image = LoadImage(Png("square.png", 16, 16), c_Image::CenterHandle);
    DrawImage(image, 60, 50, 90, 1, 1, 0);
    for (auto [x, y] : {std::pair{53, 43}, {66, 43}, {53, 56}, {66, 56}})
        EXPECT_EQ(Pixel(x, y), 0xFFFFFF) << x << "," << y;
    for (auto [x, y] : {std::pair{51, 50}, {69, 50}, {60, 41}, {60, 59}})
        EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(context->matrixSp, 0);
}

TEST_F(ImageDrawTest, ScaledImageGrowsAboutItsHandle) {
    c_Image* image = LoadImage(Png("small.png", 4, 4), c_Image::CenterHandle);
    // A 4 x 4 image scaled 4 by 2 about its centre at 20,20 spans x 12 to 27 and y 16 to 23. The
    // checked pixels lie just inside and just outside those bounds.
    DrawImage(image, 20, 20, 0, 4, 2, 0);
    EXPECT_EQ(Pixel(13, 17), 0xFFFFFF);
    EXPECT_EQ(Pixel(26, 22), 0xFFFFFF);
    EXPECT_EQ(Pixel(11, 20), 0);
    EXPECT_EQ(Pixel(20, 25), 0);
    EXPECT_EQ(Pixel(29, 20), 0);
}

// A strip of four 2 x 2 frames coloured red, green, blue, white.
c_Image* ColourStrip() {
    const unsigned char colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::vector<unsigned char> bytes;
    for (int row = 0; row < 2; ++row) {
        // x / 2 maps columns 0 to 7 to colours 0 to 3, so each pair of columns is one colour, the
        // same on both rows. The file is 8 x 2 at 4 bytes per pixel and is loaded as 4 frames of 2
        // x 2.
        for (int x = 0; x < 8; ++x) bytes.insert(bytes.end(), colours[x / 2], colours[x / 2] + 4);
    }
    return LoadImage(WritePng("strip.png", 8, 2, 4, bytes), 4, 0);
}

TEST_F(ImageDrawTest, EachFrameDrawsItsOwnPart) {
    c_Image* strip = ColourStrip();
    // With an 8x matrix, frame f drawn at 2f covers game pixels 16f to 16f + 15, so each check
    // samples pixel 7 of its block.
    SetMatrix(8, 0, 0, 8, 0, 0);
    for (int frame = 0; frame < 4; ++frame) DrawImage(strip, static_cast<float>(2 * frame), 0, frame);
    EXPECT_EQ(Pixel(7, 7), 0xFF0000);
    EXPECT_EQ(Pixel(23, 7), 0x00FF00);
    EXPECT_EQ(Pixel(39, 7), 0x0000FF);
    EXPECT_EQ(Pixel(55, 7), 0xFFFFFF);
}

TEST_F(ImageDrawTest, ImageRectIsTakenFromInsideTheFrame) {
    c_Image* strip = ColourStrip();
    // Frame 2 begins at texel 4 of the 8-wide texture. A source rect starting 1 in and 1 wide
    // gives u from 5/8 to 6/8, and the 1 x 2 rect drawn at 10,10 ends at 11,12 at vertex 2.
    DrawImageRect(strip, 10, 10, 1, 0, 1, 2, 2);
    const gxtkVertex* v = Device()->vertices;
    EXPECT_FLOAT_EQ(v[0].u, 5.0f / 8);
    EXPECT_FLOAT_EQ(v[2].u, 6.0f / 8);
    EXPECT_FLOAT_EQ(v[2].x, 11);
    EXPECT_FLOAT_EQ(v[2].y, 12);
}

TEST_F(ImageDrawTest, RotatedImageRectUsesTheFrameOffset) {
    c_Image* strip = ColourStrip();
    strip->SetHandle(1, 1);
    // With handle 1,1 and scale 2, the rect starts at 10 - 2 = 8 and ends 2 x 2 further on, at 12.
    // Frame 1's u starts at texel 2 of 8.
    DrawImageRect(strip, 10, 10, 0, 0, 2, 2, 0, 2, 2, 1);
    const gxtkVertex* v = Device()->vertices;
    EXPECT_FLOAT_EQ(v[0].u, 2.0f / 8);
    EXPECT_FLOAT_EQ(v[0].x, 8);
    EXPECT_FLOAT_EQ(v[2].x, 12);
}

TEST_F(ImageDrawTest, ImagesWithNothingToDrawAreSkipped) {
    c_Image* strip = ColourStrip();
    // Nothing here may add vertices or leave a matrix pushed: a null image, uninitialised images
    // on both the plain and the transformed path, and frame indices 4 and -1, which lie outside
    // the strip's 0 to 3.
    DrawImage(nullptr, 0, 0, 0);
    DrawImage(new c_Image, 0, 0, 0);
    DrawImage(new c_Image, 0, 0, 45, 2, 2, 0);
    DrawImageRect(new c_Image, 0, 0, 0, 0, 1, 1, 0);
    DrawImage(strip, 0, 0, 4);
    DrawImage(strip, 0, 0, -1);
    EXPECT_EQ(Device()->vertCount, 0);
    EXPECT_EQ(context->matrixSp, 0);
}

}  // namespace
