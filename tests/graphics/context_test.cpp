/*
 * Checks the context's matrix, colour, scissor and frame state through the free drawing calls on a
 * GlTest window, reading both the context's fields and the device they forward to. The matrix is
 * composed in the context and only handed to the device, via matrixDirty, when the next primitive
 * is drawn.
 */
#include "graphics/context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/color.h"
#include "tests/graphics/gl_window.h"

namespace {

class ContextTest : public GlTest {
protected:
    c_GraphicsContext* Context() { return context.get(); }
    // Where the device put the first vertex of a line drawn through the context.
    std::pair<float, float> LineStart(float x, float y) {
        // A zero-length line adds two vertices, so vertCount - 2 is this line's first one.
        DrawLine(x, y, x, y);
        const gxtkVertex& v = Device()->vertices[Device()->vertCount - 2];
        // The device adds half a pixel to line vertices after the transform, so it is taken off
        // here.
        return {v.x - 0.5f, v.y - 0.5f};
    }
};

TEST_F(ContextTest, ScaleActsBeforeAnEarlierTranslate) {
    Translate(10, 20);
    Scale(2, 2);
    // Scale acts on the point first: (1,1) becomes (2,2), then the translate gives (12,22).
    EXPECT_EQ(LineStart(1, 1), std::make_pair(12.0f, 22.0f));
}

TEST_F(ContextTest, RotateNinetyTurnsCounterClockwiseOnScreen) {
    Rotate(90);
    c_GraphicsContext* c = Context();
    EXPECT_NEAR(c->ix, 0, 1e-6);
    // With y pointing down on screen, the x axis turned to (0,-1) points up, which looks
    // counter-clockwise.
    EXPECT_FLOAT_EQ(c->iy, -1);
    EXPECT_FLOAT_EQ(c->jx, 1);
    EXPECT_NEAR(c->jy, 0, 1e-6);
    EXPECT_EQ(c->transformed, 1);
}

TEST_F(ContextTest, TheDeviceGetsTheMatrixOnlyAtTheNextDraw) {
    Translate(5, 6);
    EXPECT_FALSE(Device()->transformed);
    Clear(0, 0, 0);
    EXPECT_EQ(Context()->matrixDirty, 1) << "Clear draws nothing and leaves the matrix pending";
    DrawLine(0, 0, 1, 1);
    EXPECT_EQ(Context()->matrixDirty, 0);
    EXPECT_FLOAT_EQ(Device()->tx, 5);
    EXPECT_FLOAT_EQ(Device()->ty, 6);
}

TEST_F(ContextTest, SettingTheIdentityStillReachesTheDevice) {
    Device()->SetMatrix(3, 0, 0, 3, 0, 0);
    SetMatrix(1, 0, 0, 1, 0, 0);
    EXPECT_EQ(Context()->transformed, 0);
    EXPECT_EQ(Context()->matrixDirty, 1);
    DrawLine(0, 0, 1, 1);
    EXPECT_FALSE(Device()->transformed);
}

TEST_F(ContextTest, ATranslationAloneCountsAsTransformed) {
    SetMatrix(1, 0, 0, 1, 0, 0.5f);
    EXPECT_EQ(Context()->transformed, 1);
}

TEST_F(ContextTest, ArrayFormsReadMissingValuesAsZero) {
    SetMatrix(Array<float>{2, 0, 0});
    c_GraphicsContext* c = Context();
    EXPECT_EQ((std::vector<float>{c->ix, c->iy, c->jx, c->jy, c->tx, c->ty}),
              (std::vector<float>{2, 0, 0, 0, 0, 0}));
    SetMatrix(Array<float>{1, 0, 0, 1, 0, 0});
    Transform(Array<float>{1, 0, 0, 1, 5, 6});
    EXPECT_EQ(LineStart(0, 0), std::make_pair(5.0f, 6.0f));
}

TEST_F(ContextTest, ThirtyThreePushesGrowTheStackAndPopInReverse) {
    for (int i = 1; i <= 33; ++i) {
        PushMatrix();
        Translate(1, 0);
    }
    EXPECT_EQ(Context()->matrixStack.Length(), 384);
    EXPECT_FLOAT_EQ(Context()->tx, 33);
    for (int i = 32; i >= 0; --i) {
        PopMatrix();
        // Each pop restores the tx saved by its push, so popping back to depth i leaves tx at i.
        EXPECT_FLOAT_EQ(Context()->tx, static_cast<float>(i));
    }
    EXPECT_EQ(Context()->transformed, 0);
}

TEST_F(ContextTest, PopOnAnEmptyStackIsIgnored) {
    Translate(3, 4);
    PopMatrix();
    // The pop does nothing and keeps the current matrix, so the earlier Translate still moves the
    // line.
    EXPECT_EQ(Context()->matrixSp, 0);
    EXPECT_EQ(LineStart(0, 0), std::make_pair(3.0f, 4.0f));
}

TEST_F(ContextTest, PackedColourIsSplitIntoChannels) {
    SetColor(0x336699);
    c_GraphicsContext* c = Context();
    EXPECT_EQ((std::vector<float>{c->colorR, c->colorG, c->colorB}), (std::vector<float>{51, 102, 153}));
    // The device packs alpha, blue, green and red from the top byte down: 0xFF, 0x99, 0x66, 0x33.
    EXPECT_EQ(Device()->packedColor, 0xFF996633u);
}

TEST_F(ContextTest, ColourObjectsReapplyTheContextAlpha) {
    SetAlpha(0.5f);
    Device()->SetAlpha(1);
    SetColor(new c_Color(255, 0, 0));
    // The context's 0.5 alpha overrides the device's 1, and red 255 is premultiplied to 0x7F.
    EXPECT_EQ(Device()->packedColor, 0x7F00007Fu);
}

TEST_F(ContextTest, ClearTakesEachColourForm) {
    Clear(0x336699);
    EXPECT_EQ(Pixel(1, 1), 0x336699);
    Clear(new c_Color(String(U"rebeccapurple")));
    EXPECT_EQ(Pixel(1, 1), 0x663399);
    Clear(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(Pixel(1, 1), 0x0A141E);
}

TEST_F(ContextTest, ScissorIsTruncatedAndFlippedToTheBottomLeftOrigin) {
    SetScissor(10.7f, 0, 100.9f, 50);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // 10.7 and 100.9 truncate to 10 and 100. GL counts y from the bottom, so y 0 with height 50
    // becomes the window height less 50. The context keeps the unrounded x.
    EXPECT_EQ((std::vector<int>(box, box + 4)), (std::vector<int>{10, TEST_WINDOW_HEIGHT - 50, 100, 50}));
    EXPECT_FLOAT_EQ(Context()->scissorX, 10.7f);
}

TEST_F(ContextTest, BeginRenderResetsEverythingButTheFont) {
    Translate(4, 4);
    PushMatrix();
    SetColor(1, 2, 3);
    SetAlpha(0.25f);
    SetBlend(1);
    SetScissor(1, 1, 2, 2);
    EndFrame();
    StartFrame();
    c_GraphicsContext* c = Context();
    EXPECT_EQ(c->matrixSp, 0);
    EXPECT_EQ(c->transformed, 0);
    EXPECT_EQ((std::vector<float>{c->colorR, c->colorG, c->colorB, c->alpha}),
              (std::vector<float>{255, 255, 255, 1}));
    EXPECT_EQ(c->blend, 0);
    EXPECT_EQ((std::vector<float>{c->scissorX, c->scissorY, c->scissorW, c->scissorH}),
              (std::vector<float>{0, 0, TEST_WINDOW_WIDTH, TEST_WINDOW_HEIGHT}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(Device()->packedColor, 0xFFFFFFFFu);
}

TEST_F(ContextTest, RenderDeviceIsSetOnlyDuringAPass) {
    // Inside a fixture test a pass is already open, so renderDevice is the fixture's device.
    EXPECT_EQ(renderDevice.get(), device.get());
    EndFrame();
    EXPECT_EQ(renderDevice.get(), nullptr);
}

TEST(ContextDeathTest, DrawingOutsideARenderPassIsAProgrammingError) {
    if (!VX_ASSERTIONS) GTEST_SKIP() << "assertions are compiled out of this build";
    // This test has no fixture, so no pass is open and each draw must trip the renderDevice
    // assertion.
    ASSERT_EQ(renderDevice.get(), nullptr);
    EXPECT_DEATH(DrawLine(0, 0, 1, 1), "assertion failed: renderDevice");
    EXPECT_DEATH(Clear(0, 0, 0), "assertion failed: renderDevice");
}

}  // namespace
