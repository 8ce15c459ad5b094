/*
 * Checks gxtkGraphics, which queues primitives into a vertex batch and issues one GL draw call per
 * batch. DeviceTest sets white, full-alpha colour and clears DrawCallLog, and FlushedCalls ends
 * the pass so that the pending batch is drawn and logged. The tables check which changes start a
 * new batch, how many vertices an oval gets, and what each primitive, blend mode and scissor
 * leaves on screen. They also check that batches which skip blending as opaque still match
 * blending when something in them is not opaque.
 */
#include "graphics/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/draw_call_log.h"
#include "tests/graphics/gl_window.h"
#include "tests/graphics/image_fixtures.h"

namespace {

constexpr int WHITE = 0xFFFFFF;
constexpr int BLACK = 0;
// Full-alpha ARGB, as WritePixels takes it and ReadPixels gives it; the casts keep the top bit in
// a signed int.
constexpr int RED_ARGB = static_cast<int>(0xFFFF0000u);
constexpr int BLUE_ARGB = static_cast<int>(0xFF0000FFu);

// Quads are expected as GL_TRIANGLES with six vertices per quad and the flag set, and other kinds
// as their mode and vertex count with the flag clear.
DrawCall Quads(int quads) { return {GL_TRIANGLES, quads * 6, true}; }
DrawCall Arrays(GLenum mode, int vertices) { return {mode, vertices, false}; }

Array<float> Floats(std::initializer_list<float> values) { return Array<float>(values); }

// A w x h RGBA surface of one colour, filled through WritePixels.
gxtkSurface* SolidSurface(gxtkGraphics* device, int w, int h, int argb) {
    gxtkSurface* surface = device->CreateSurface(w, h);
    Array<int> pixels(w * h);
    for (auto& p : pixels) p = argb;
    // With offset 0 and pitch w, row y starts at pixels[y * w].
    device->WritePixels(surface, pixels, 0, 0, w, h, 0, w);
    return surface;
}

// Starts every test with an empty log, inside a render pass.
class DeviceTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // When GlTest::SetUp skips the test, the device calls below are not made.
        if (IsSkipped()) return;
        Device()->SetColor(255, 255, 255);
        Device()->SetAlpha(1);
        // The log is cleared last so that only the test's own draws are in it.
        DrawCallLog().clear();
    }
    // The draw calls of what is pending now, with the pass ended.
    std::vector<DrawCall> FlushedCalls() {
        // Ending the pass draws the pending batch and adds its call to the log.
        EndFrame();
        return DrawCallLog();
    }
};

struct BatchCase {
    std::string name;
    std::function<void(gxtkGraphics*)> draw;
    std::vector<DrawCall> calls;
    friend void PrintTo(const BatchCase& c, std::ostream* out) { *out << c.name; }
};

class BatchTest : public DeviceTest, public testing::WithParamInterface<BatchCase> {};

TEST_P(BatchTest, IssuesTheExpectedDrawCalls) {
    GetParam().draw(Device());
    EXPECT_EQ(FlushedCalls(), GetParam().calls);
}

// Static locals make each surface once and share it among all the cases that draw it.
gxtkSurface* FirstSurface(gxtkGraphics* d) {
    static gxtkSurface* surface = SolidSurface(d, 4, 4, RED_ARGB);
    return surface;
}
gxtkSurface* SecondSurface(gxtkGraphics* d) {
    static gxtkSurface* surface = SolidSurface(d, 4, 4, BLUE_ARGB);
    return surface;
}

const BatchCase BATCH_CASES[] = {
    {"RectsOfDifferentColoursShareOneCall",
     [](gxtkGraphics* d) {
         d->SetColor(255, 0, 0);
         d->DrawRect(0, 0, 5, 5);
         d->SetColor(0, 255, 0);
         d->DrawRect(5, 5, 5, 5);
     },
     {Quads(2)}},
    {"AlphaAndMatrixChangesDoNotFlush",
     [](gxtkGraphics* d) {
         d->DrawRect(0, 0, 5, 5);
         d->SetAlpha(0.5f);
         d->SetMatrix(2, 0, 0, 2, 1, 1);
         d->DrawRect(0, 0, 5, 5);
     },
     {Quads(2)}},
    {"The257thQuadStartsASecondBatch",
     [](gxtkGraphics* d) {
         // A batch holds 256 quads, which is 1024 vertices, so the 257th quad starts a second
         // call.
         for (int i = 0; i < 257; ++i) d->DrawRect(0, 0, 1, 1);
     },
     {Quads(256), Quads(1)}},
    {"KindChangeFlushes",
     [](gxtkGraphics* d) {
         d->DrawRect(0, 0, 5, 5);
         // Both lines share one GL_LINES call of 4 vertices; the rect before them and the point
         // after each change the kind.
         d->DrawLine(0, 0, 5, 5);
         d->DrawLine(0, 5, 5, 0);
         d->DrawPoint(1, 1);
     },
     {Quads(1), Arrays(GL_LINES, 4), Arrays(GL_POINTS, 1)}},
    {"TextureChangeFlushes",
     [](gxtkGraphics* d) {
         d->DrawSurface(FirstSurface(d), 0, 0);
         // A source rect of the same surface stays in the batch, while another surface and then an
         // untextured rect each start a new one.
         d->DrawSurfaceRect(FirstSurface(d), 4, 0, 0, 0, 2, 2);
         d->DrawSurface(SecondSurface(d), 8, 0);
         d->DrawRect(0, 0, 5, 5);
     },
     {Quads(2), Quads(1), Quads(1)}},
    {"BlendScissorAndReadPixelsFlush",
     [](gxtkGraphics* d) {
         d->DrawRect(0, 0, 5, 5);
         // SetBlend, SetScissor and ReadPixels each flush, so the four rects give four one-quad
         // calls.
         d->SetBlend(0);
         d->DrawRect(0, 0, 5, 5);
         d->SetScissor(1, 1, 10, 10);
         d->DrawRect(0, 0, 5, 5);
         Array<int> pixel(1);
         d->ReadPixels(pixel, 0, 0, 1, 1, 0, 1);
         d->DrawRect(0, 0, 5, 5);
     },
     {Quads(1), Quads(1), Quads(1), Quads(1)}},
    {"ClearDropsPendingPrimitives",
     [](gxtkGraphics* d) {
         d->DrawRect(0, 0, 5, 5);
         d->DrawRect(0, 0, 5, 5);
         // The two rects pending at Clear are dropped, not drawn, so only the line's call remains.
         d->Clear(0, 0, 0);
         d->DrawLine(0, 0, 5, 5);
     },
     {Arrays(GL_LINES, 2)}},
    {"ThreePointPolysAreTriangles",
     [](gxtkGraphics* d) {
         // Two three-point polys share one GL_TRIANGLES call of 6 vertices.
         d->DrawPoly(Floats({0, 0, 5, 0, 0, 5}));
         d->DrawPoly(Floats({10, 0, 15, 0, 10, 5}));
     },
     {Arrays(GL_TRIANGLES, 6)}},
    {"SixPointPolysBatchAsFans",
     [](gxtkGraphics* d) {
         for (int i = 0; i < 2; ++i) d->DrawPoly(Floats({0, 0, 4, 0, 6, 2, 4, 4, 0, 4, -2, 2}));
     },
     {Arrays(GL_TRIANGLE_FAN, 6), Arrays(GL_TRIANGLE_FAN, 6)}},
    {"SmallOvalBatchesWithTwelveVertexPolygons",
     [](gxtkGraphics* d) {
         // An unscaled 10 by 10 oval has 12 vertices, so it meets a 12-point poly of zeros, yet
         // each fan is still its own call.
         d->DrawOval(0, 0, 10, 10);
         Array<float> twelve(24);
         d->DrawPoly(twelve);
     },
     {Arrays(GL_TRIANGLE_FAN, 12), Arrays(GL_TRIANGLE_FAN, 12)}},
    {"PolysOfOneTwoAndFourPointsArePointsLinesAndQuads",
     [](gxtkGraphics* d) {
         // Each poly of 1, 2 or 4 points joins the point, line or rect after it, giving 2 points,
         // 4 line vertices and 2 quads.
         d->DrawPoly(Floats({1, 1}));
         d->DrawPoint(2, 2);
         d->DrawPoly(Floats({0, 0, 5, 5}));
         d->DrawLine(0, 0, 5, 5);
         d->DrawPoly(Floats({0, 0, 5, 0, 5, 5, 0, 5}));
         d->DrawRect(0, 0, 5, 5);
     },
     {Arrays(GL_POINTS, 2), Arrays(GL_LINES, 4), Quads(2)}},
    {"PolysOutsideTheVertexLimitsDrawNothing",
     [](gxtkGraphics* d) {
         // A point is two floats here and four in textured polys; an array with no whole point, or
         // with 1025 points, draws nothing.
         d->DrawPoly(Floats({}));
         d->DrawPoly(Floats({1}));
         d->DrawPoly(Array<float>(2 * 1025));
         d->DrawTexturedPoly(Floats({1, 2, 3}), FirstSurface(d), 0, 0);
         d->DrawTexturedPoly(Array<float>(4 * 1025), FirstSurface(d), 0, 0);
     },
     {}},
    {"TexturedPolysBatchWithQuadsOfTheirSurface",
     [](gxtkGraphics* d) {
         d->DrawSurface(FirstSurface(d), 0, 0);
         d->DrawTexturedPoly(Floats({0, 0, 0, 0, 4, 0, 4, 0, 4, 4, 4, 4, 0, 4, 0, 4}), FirstSurface(d), 0, 0);
     },
     {Quads(2)}},
};

INSTANTIATE_TEST_SUITE_P(Batching, BatchTest, testing::ValuesIn(BATCH_CASES),
                         [](const auto& info) { return info.param.name; });

TEST_F(DeviceTest, AFullBufferIsDrawnBeforeTheQuadThatOverflowsIt) {
    for (int i = 0; i < 256; ++i) Device()->DrawRect(0, 0, 1, 1);
    // The 256th quad fills the buffer without drawing it. The 257th flushes those 256 and stays
    // pending with its 4 vertices.
    EXPECT_TRUE(DrawCallLog().empty());
    Device()->DrawRect(0, 0, 1, 1);
    EXPECT_EQ(DrawCallLog(), std::vector<DrawCall>{Quads(256)});
    EXPECT_EQ(Device()->vertCount, 4);
}

struct OvalCase {
    float size;
    float scale;
    int vertices;
};

class OvalTest : public DeviceTest, public testing::WithParamInterface<OvalCase> {};

TEST_P(OvalTest, VertexCountFollowsTheTransformedRadii) {
    const OvalCase& c = GetParam();
    Device()->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
    Device()->DrawOval(0, 0, c.size, c.size);
    EXPECT_EQ(FlushedCalls(), std::vector<DrawCall>{Arrays(GL_TRIANGLE_FAN, c.vertices)});
}

// The count has a floor of 12 (size 10, and size 2 scaled by 3 to 6) and a ceiling of 1024 (size
// 4000). Between them it follows the transformed size: 40 for 40, 28 for 30, and 20 for 10 at
// scale 2.
INSTANTIATE_TEST_SUITE_P(Ovals, OvalTest,
                         testing::Values(OvalCase{10, 1, 12}, OvalCase{40, 1, 40}, OvalCase{30, 1, 28},
                                         OvalCase{4000, 1, 1024}, OvalCase{10, 2, 20}, OvalCase{2, 3, 12}),
                         [](const auto& info) {
                             return "Size" + std::to_string(static_cast<int>(info.param.size)) + "Scale" +
                                    std::to_string(static_cast<int>(info.param.scale));
                         });

TEST_F(DeviceTest, OvalStartsAtTheRightmostPointAndRunsUpwards) {
    Device()->DrawOval(10, 20, 40, 40);
    const gxtkVertex* v = Device()->vertices;
    // The box gives centre (30,40) and radius 20. Vertex 0 is (50,40) on the right, and of 40
    // vertices, vertex 10 is a quarter turn on at (30,20), the top, since y grows downwards.
    EXPECT_FLOAT_EQ(v[0].x, 50);
    EXPECT_FLOAT_EQ(v[0].y, 40);
    EXPECT_NEAR(v[10].x, 30, 1e-4);
    EXPECT_NEAR(v[10].y, 20, 1e-4);
}

TEST_F(DeviceTest, PackedColourIsPremultipliedAndTruncated) {
    Device()->SetColor(255, 255, 255);
    Device()->SetAlpha(0.5f);
    // Each byte is the channel times alpha, truncated: 255 * 0.5 = 127.5 gives 0x7F.
    EXPECT_EQ(Device()->packedColor, 0x7F7F7F7Fu);
    Device()->SetColor(200, 100, 51);
    Device()->SetAlpha(1);
    // Bytes run alpha, blue, green, red from the top: 51 = 0x33, 100 = 0x64, 200 = 0xC8.
    EXPECT_EQ(Device()->packedColor, 0xFF3364C8u);
}

TEST_F(DeviceTest, LinesAndPointsGetTheHalfPixelAfterTheTransform) {
    Device()->SetMatrix(2, 0, 0, 2, 10, 20);
    Device()->DrawLine(1, 1, 3, 4);
    const gxtkVertex* v = Device()->vertices;
    // (1,1) maps to (2+10, 2+20) = (12,22) and (3,4) maps to (16,28), each plus half a pixel.
    EXPECT_FLOAT_EQ(v[0].x, 12.5f);
    EXPECT_FLOAT_EQ(v[0].y, 22.5f);
    EXPECT_FLOAT_EQ(v[1].x, 16.5f);
    EXPECT_FLOAT_EQ(v[1].y, 28.5f);
}

TEST_F(DeviceTest, SurfaceRectTexCoordsAreScaledPixels) {
    gxtkSurface* surface = SolidSurface(Device(), 8, 4, RED_ARGB);
    Device()->DrawSurfaceRect(surface, 0, 0, 2, 1, 4, 2);
    const gxtkVertex* v = Device()->vertices;
    // Source (2,1) of size 4 by 2 on an 8 by 4 surface gives u from 2/8 to 6/8 and v from 1/4 to
    // 3/4. Vertex 2, the far corner, lands at the source size, (4,2).
    EXPECT_FLOAT_EQ(v[0].u, 2.0f / 8);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f / 4);
    EXPECT_FLOAT_EQ(v[2].u, 6.0f / 8);
    EXPECT_FLOAT_EQ(v[2].v, 3.0f / 4);
    EXPECT_FLOAT_EQ(v[2].x, 4);
    EXPECT_FLOAT_EQ(v[2].y, 2);
}

// Pixels read back from the window after drawing.
struct PixelCase {
    std::string name;
    std::function<void(gxtkGraphics*)> draw;
    int x, y;
    int expected;
    friend void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }
};

class PixelTest : public DeviceTest, public testing::WithParamInterface<PixelCase> {};

TEST_P(PixelTest, DrawsTheExpectedColour) {
    const PixelCase& c = GetParam();
    c.draw(Device());
    EXPECT_EQ(Pixel(c.x, c.y), c.expected) << std::hex << "at " << std::dec << c.x << "," << c.y;
}

// A 4 x 4 surface whose left half is red and right half blue.
gxtkSurface* SplitSurface(gxtkGraphics* d) {
    gxtkSurface* surface = d->CreateSurface(4, 4);
    Array<int> pixels(16);
    for (int i = 0; i < 16; ++i) pixels[i] = i % 4 < 2 ? RED_ARGB : BLUE_ARGB;
    d->WritePixels(surface, pixels, 0, 0, 4, 4, 0, 4);
    return surface;
}

// A 4 x 4 red image loaded from a file, every pixel of the given alpha.
gxtkSurface* LoadedRed(gxtkGraphics* d, unsigned char alpha) {
    std::string name = "red" + std::to_string(alpha) + ".png";
    // Each alpha value gets its own file name.
    return d->LoadSurface(WriteSolidPng(name, 4, 4, {255, 0, 0, alpha}));
}

const auto RECT = [](gxtkGraphics* d) { d->DrawRect(10, 10, 20, 20); };
const auto SCALED_RECT = [](gxtkGraphics* d) {
    // The 10 by 10 rect at scale 2 plus 10 covers 10 to 30, so (28,28) is inside and (32,12) is
    // outside.
    d->SetMatrix(2, 0, 0, 2, 10, 10);
    d->DrawRect(0, 0, 10, 10);
};
// The corners are (10,60), (40,60) and (10,90), so (15,65) is inside and (38,88) lies beyond the
// long edge.
const auto TRIANGLE = [](gxtkGraphics* d) { d->DrawPoly(Floats({10, 60, 40, 60, 10, 90})); };
// The box is 80 to 110 by 10 to 40 with centre (95,25); its corner (81,11) lies outside the curve.
const auto OVAL = [](gxtkGraphics* d) { d->DrawOval(80, 10, 30, 30); };
// At 20,20 unscaled, x 20 and 21 are red and x 22 and 23 are blue.
const auto SURFACE = [](gxtkGraphics* d) { d->DrawSurface(SplitSurface(d), 20, 20); };
const auto SCALED_SURFACE = [](gxtkGraphics* d) {
    // Scale 8 puts the surface at 16 to 48, red up to 32 and blue after it; x 50 is past the
    // surface.
    d->SetMatrix(8, 0, 0, 8, 0, 0);
    d->DrawSurface(SplitSurface(d), 2, 2);
};
const auto SURFACE_RECT = [](gxtkGraphics* d) {
    d->SetMatrix(8, 0, 0, 8, 0, 0);
    // Source columns 2 and 3 are the blue half, and the destination runs from (8,8) to (24,40), so
    // (12,12) and (22,30) are blue.
    d->DrawSurfaceRect(SplitSurface(d), 1, 1, 2, 0, 2, 4);
};
const auto TEXTURED_TRIANGLE = [](gxtkGraphics* d) {
    d->SetMatrix(8, 0, 0, 8, 0, 0);
    // The source offset 2,0 shifts u from 0..2 to 2..4, the blue half; at scale 8 the point (12,4)
    // lies in the triangle.
    d->DrawTexturedPoly(Floats({0, 0, 0, 0, 4, 0, 2, 0, 0, 4, 0, 4}), SplitSurface(d), 2, 0);
};

const PixelCase PIXEL_CASES[] = {
    {"RectInside", RECT, 15, 15, WHITE},
    {"RectOutside", RECT, 35, 35, BLACK},
    {"RectRightEdgeIsExclusive", RECT, 30, 15, BLACK},
    {"TransformedRectInside", SCALED_RECT, 28, 28, WHITE},
    {"TransformedRectOutside", SCALED_RECT, 32, 12, BLACK},
    {"Line", [](gxtkGraphics* d) { d->DrawLine(10, 50, 60, 50); }, 30, 50, WHITE},
    {"Point", [](gxtkGraphics* d) { d->DrawPoint(70, 70); }, 70, 70, WHITE},
    {"TransformedPoint",
     [](gxtkGraphics* d) {
         d->SetMatrix(3, 0, 0, 3, 5, 6);
         d->DrawPoint(20, 20);
     },
     65, 66, WHITE},
    {"OvalCentre", OVAL, 95, 25, WHITE},
    {"OvalCorner", OVAL, 81, 11, BLACK},
    {"TriangleInside", TRIANGLE, 15, 65, WHITE},
    {"TriangleOutside", TRIANGLE, 38, 88, BLACK},
    {"SurfaceLeftHalf", SURFACE, 21, 22, 0xFF0000},
    {"SurfaceRightHalf", SURFACE, 23, 22, 0x0000FF},
    {"TransformedSurfaceLeftHalf", SCALED_SURFACE, 20, 20, 0xFF0000},
    {"TransformedSurfaceRightHalf", SCALED_SURFACE, 44, 44, 0x0000FF},
    {"TransformedSurfaceOutside", SCALED_SURFACE, 50, 20, BLACK},
    {"SurfaceRectTakesTheSourceRect", SURFACE_RECT, 12, 12, 0x0000FF},
    {"SurfaceRectRightEdge", SURFACE_RECT, 22, 30, 0x0000FF},
    {"TexturedPolyOffsetsTheSource", TEXTURED_TRIANGLE, 12, 4, 0x0000FF},
    {"AlphaBlendsOverTheBackground",
     [](gxtkGraphics* d) {
         // Premultiplied white at half alpha is 0x7F per channel, plus half the blue background,
         // giving 0x7F7FFF.
         d->Clear(0, 0, 255);
         d->SetAlpha(0.5f);
         d->DrawRect(0, 0, 10, 10);
     },
     5, 5, 0x7F7FFF},
    {"AdditiveBlendAddsColours",
     [](gxtkGraphics* d) {
         // Additive blending adds the green to the red background, giving yellow.
         d->Clear(255, 0, 0);
         d->SetBlend(1);
         d->SetColor(0, 255, 0);
         d->DrawRect(0, 0, 10, 10);
     },
     5, 5, 0xFFFF00},
    {"UnknownBlendModeIsAlpha",
     [](gxtkGraphics* d) {
         d->Clear(255, 0, 0);
         // Blend mode 2 draws like mode 0: opaque green replaces the red instead of adding to it.
         d->SetBlend(2);
         d->SetColor(0, 255, 0);
         d->DrawRect(0, 0, 10, 10);
     },
     5, 5, 0x00FF00},
    // An opaque image at full alpha is drawn without blending; everything
    // else must still blend.
    {"OpaqueImageCoversTheBackground",
     [](gxtkGraphics* d) {
         d->Clear(0, 0, 255);
         d->DrawSurface(LoadedRed(d, 255), 20, 20);
     },
     21, 21, 0xFF0000},
    {"OpaqueImageAtHalfAlphaBlends",
     [](gxtkGraphics* d) {
         d->Clear(0, 0, 255);
         d->SetAlpha(0.5f);
         // Half-alpha red over blue gives red 0x7F and blue at half of 0xFF, 0x80.
         d->DrawSurface(LoadedRed(d, 255), 20, 20);
     },
     21, 21, 0x7F0080},
    {"HalfAlphaQuadLaterInAnOpaqueBatchBlends",
     [](gxtkGraphics* d) {
         d->Clear(0, 0, 255);
         gxtkSurface* red = LoadedRed(d, 255);
         d->DrawSurface(red, 0, 0);
         d->SetAlpha(0.5f);
         d->DrawSurface(red, 20, 20);
     },
     21, 21, 0x7F0080},
    {"OpaqueImageAddsUnderAdditiveBlend",
     [](gxtkGraphics* d) {
         d->Clear(0, 255, 0);
         d->SetBlend(1);
         d->DrawSurface(LoadedRed(d, 255), 20, 20);
     },
     21, 21, 0xFFFF00},
    {"TranslucentImageBlends",
     [](gxtkGraphics* d) {
         d->Clear(0, 0, 255);
         // Red at alpha 128 over blue gives red 0x80 and blue 0xFF - 0x80 = 0x7F.
         d->DrawSurface(LoadedRed(d, 128), 20, 20);
     },
     21, 21, 0x80007F},
    {"ScissorKeepsInside",
     [](gxtkGraphics* d) {
         // The box runs x 10 to 40 and y 20 to 60, so (15,25) is kept while y 62 and x 41 are cut.
         d->SetScissor(10, 20, 30, 40);
         d->DrawRect(0, 0, 128, 96);
     },
     15, 25, WHITE},
    {"ScissorCutsBelow",
     [](gxtkGraphics* d) {
         d->SetScissor(10, 20, 30, 40);
         d->DrawRect(0, 0, 128, 96);
     },
     15, 62, BLACK},
    {"ScissorCutsRight",
     [](gxtkGraphics* d) {
         d->SetScissor(10, 20, 30, 40);
         d->DrawRect(0, 0, 128, 96);
     },
     41, 25, BLACK},
    {"ScissorOfTheWholeWindowDrawsEverywhere",
     [](gxtkGraphics* d) {
         d->SetScissor(10, 20, 30, 40);
         // The whole-window box must undo the earlier one, so (100,90) is drawn.
         d->SetScissor(0, 0, d->Width(), d->Height());
         d->DrawRect(0, 0, 128, 96);
     },
     100, 90, WHITE},
    {"ClearedPrimitivesNeverReachTheScreen",
     [](gxtkGraphics* d) {
         d->DrawRect(0, 0, 128, 96);
         // Clear drops the pending rect before any flush.
         d->Clear(0, 0, 0);
     },
     50, 50, BLACK},
};

INSTANTIATE_TEST_SUITE_P(Primitives, PixelTest, testing::ValuesIn(PIXEL_CASES),
                         [](const auto& info) { return info.param.name; });

// Opaque batches skip blending; these draw what is not opaque by the time the
// batch is flushed, where the pixels must be those that blending gives: the
// blue background showing through.
struct OpacityCase {
    std::string name;
    std::function<void(gxtkGraphics*)> draw;
    int x, y;
    int blended;
    // Per channel: linear filtering at an edge may round either way.
    int tolerance;
    friend void PrintTo(const OpacityCase& c, std::ostream* out) { *out << c.name; }
};

class OpacityTest : public DeviceTest, public testing::WithParamInterface<OpacityCase> {};

bool Near(int colour, int expected, int tolerance) {
    for (int shift : {0, 8, 16}) {
        // Compares the blue, green and red bytes; the top byte is ignored.
        if (std::abs((colour >> shift & 0xFF) - (expected >> shift & 0xFF)) > tolerance) return false;
    }
    return true;
}

TEST_P(OpacityTest, DrawsWhatBlendingDraws) {
    const OpacityCase& c = GetParam();
    Device()->Clear(0, 0, 255);
    c.draw(Device());
    int pixel = Pixel(c.x, c.y);
    EXPECT_TRUE(Near(pixel, c.blended, c.tolerance)) << std::hex << pixel << " instead of " << c.blended;
}

// The texture storage call of a GL that takes power-of-two sizes only.
void PowerOfTwoSizesOnly(GLenum format, int width, int height) {
    // x & (x - 1) is 0 only for zero and powers of two; any other width is passed as -1, which
    // makes glTexImage2D fail.
    bool power_of_two = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), power_of_two ? width : -1, height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
}

// An opaque 3 x 3 red image in a 4 x 4 texture, its padding transparent.
gxtkSurface* PaddedRed(gxtkGraphics* d) {
    // The swap lasts only for this load, so the 3 by 3 image is stored in a padded 4 by 4 texture
    // while later surfaces use the real function.
    gxtkTexImageFunction real_tex_image = gxtk_tex_image_2d;
    gxtk_tex_image_2d = PowerOfTwoSizesOnly;
    gxtkSurface* surface = d->LoadSurface(WriteSolidPng("red3.png", 3, 3, {255, 0, 0, 255}));
    gxtk_tex_image_2d = real_tex_image;
    return surface;
}

const OpacityCase OPACITY_CASES[] = {
    // Eight times as large, the image's last column at x 16..23; the last
    // pixel samples 7/16 of the padding.
    {"PaddedTextureEdgeDrawnScaled",
     [](gxtkGraphics* d) {
         d->SetMatrix(8, 0, 0, 8, 0, 0);
         d->DrawSurface(PaddedRed(d), 0, 0);
     },
     23, 12, 0x8F006F, 4},
    {"PaddedTextureInsideIsOpaque",
     [](gxtkGraphics* d) {
         d->SetMatrix(8, 0, 0, 8, 0, 0);
         d->DrawSurface(PaddedRed(d), 0, 0);
     },
     12, 12, 0xFF0000, 0},
    {"TransparentTexelWrittenBeforeTheFlush",
     [](gxtkGraphics* d) {
         gxtkSurface* red = LoadedRed(d, 255);
         d->SetMatrix(8, 0, 0, 8, 0, 0);
         d->DrawSurface(red, 0, 0);
         // Pixel 0,0 becomes transparent while the quad is still pending; scaled by 8 it covers
         // (1,1), which shows blue.
         d->WritePixels(red, Array<int>{0}, 0, 0, 1, 1, 0, 1);
     },
     1, 1, 0x0000FF, 0},
    {"OpaqueImageLoadedIntoATranslucentSurface",
     [](gxtkGraphics* d) {
         gxtkSurface* surface = LoadedRed(d, 128);
         // Loading an opaque image into the surface makes it opaque, so the red covers the blue
         // fully.
         d->LoadSurfaceInto(surface, WriteSolidPng("red255.png", 4, 4, {255, 0, 0, 255}));
         d->DrawSurface(surface, 20, 20);
     },
     21, 21, 0xFF0000, 0},
    {"TranslucentImageLoadedIntoAnOpaqueSurface",
     [](gxtkGraphics* d) {
         gxtkSurface* surface = LoadedRed(d, 255);
         // The opaque surface now holds alpha 128 and must blend to red 0x80 and blue 0x7F.
         d->LoadSurfaceInto(surface, WriteSolidPng("red128.png", 4, 4, {255, 0, 0, 128}));
         d->DrawSurface(surface, 20, 20);
     },
     21, 21, 0x80007F, 0},
};

INSTANTIATE_TEST_SUITE_P(NotOpaqueAtTheFlush, OpacityTest, testing::ValuesIn(OPACITY_CASES),
                         [](const auto& info) { return info.param.name; });

TEST_F(DeviceTest, WholeWindowScissorDisablesTheTest) {
    Device()->SetScissor(1, 2, 3, 4);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    Device()->SetScissor(0, 0, Device()->Width(), Device()->Height());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(DeviceTest, ReadPixelsCopiesTopRowFirstAtOffsetAndPitch) {
    Device()->SetColor(255, 0, 0);
    Device()->DrawRect(0, 0, 2, 1);
    Device()->SetColor(0, 0, 255);
    Device()->DrawRect(0, 1, 2, 1);
    Array<int> pixels(8);
    // With offset 1 and pitch 3, the top red row goes to indices 1 and 2, the blue row below it to
    // 4 and 5, and indices 0, 3 and 6 stay 0.
    Device()->ReadPixels(pixels, 0, 0, 2, 2, 1, 3);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(static_cast<uint32_t>(pixels[1]), 0xFFFF0000u);
    EXPECT_EQ(static_cast<uint32_t>(pixels[2]), 0xFFFF0000u);
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(static_cast<uint32_t>(pixels[4]), 0xFF0000FFu);
    EXPECT_EQ(static_cast<uint32_t>(pixels[5]), 0xFF0000FFu);
    EXPECT_EQ(pixels[6], 0);
}

TEST_F(DeviceTest, SizeIsTheWindowsLogicalSize) {
    EXPECT_EQ(Device()->Width(), TEST_WINDOW_WIDTH);
    EXPECT_EQ(Device()->Height(), TEST_WINDOW_HEIGHT);
}

TEST_F(DeviceTest, QuadIndicesCoverEveryQuad) {
    const uint16_t* q = Device()->quadIndices;
    EXPECT_EQ(std::vector<int>(q, q + 6), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // Quad 255, the last of 256, starts at index 255 * 6 = 1530 and vertex 1020, with the same
    // pattern.
    EXPECT_EQ(std::vector<int>(q + 1530, q + 1536), (std::vector<int>{1020, 1021, 1022, 1020, 1022, 1023}));
}

}  // namespace
