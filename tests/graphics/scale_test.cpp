// The device on a high-density desktop: the test's own X server says
// Xft.dpi 192, so the host's window has two pixels per game unit. Drawing,
// clearing inside a scissor box, reading pixels back and the cursor all stay
// in the game's units; textures drawn at a whole magnification are sharp.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/context.h"
#include "graphics/device.h"
#include "host/glfw_game.h"
#include "tests/support/private_x_server.h"

namespace {

constexpr int GAME_WIDTH = 64, GAME_HEIGHT = 48;
// Colours as 0xRRGGBB, the form ReadFramebuffer gives.
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF;

// One X server, host and window for the whole binary, made before GLFW starts.
class HighDensityDisplay : public testing::Environment {
public:
    // The Xft.dpi resource is set before glfwInit so the window opens at two pixels per game unit.
    // On any failure host stays null, which each ScaleTest checks before running.
    void SetUp() override {
        server_ = std::make_unique<PrivateXServer>("640x480");
        if (!server_->Running() || !server_->MergeResources("Xft.dpi: 192\n") || !glfwInit()) return;
        host = new VxTalvexGame;
        host->ReadDesktopMode();
        host->OpenWindow(GAME_WIDTH, GAME_HEIGHT, 4);
        InitGraphicsGlobals();
        SetGraphicsDevice(new gxtkGraphics);
    }
    // The host is deleted while GLFW is still up, and the X server stops last.
    void TearDown() override {
        delete host;
        host = nullptr;
        glfwTerminate();
        server_.reset();
    }
    static inline VxGlfwGame* host = nullptr;

private:
    std::unique_ptr<PrivateXServer> server_;
};

// Registered during static initialisation; googletest takes ownership and calls SetUp once before
// the first test.
testing::Environment* const display = testing::AddGlobalTestEnvironment(new HighDensityDisplay);

// Frame buffer pixels, top-left origin, as 0xRRGGBB.
struct Framebuffer {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class ScaleTest : public testing::Test {
protected:
    // Begins the device's render and then the context's, the reverse of EndFrame's order, and
    // clears to black.
    void SetUp() override {
        ASSERT_NE(HighDensityDisplay::host, nullptr) << "no X server of the test's own";
        device->BeginRender();
        BeginRender();
        ValidateMatrix();
        Clear(0, 0, 0);
    }
    void TearDown() override {
        if (renderDevice.get()) EndFrame();
    }
    // glFinish makes a later glReadPixels see the finished frame.
    static void EndFrame() {
        EndRender();
        device->EndRender();
        glFinish();
    }
    static Framebuffer ReadFramebuffer() {
        Framebuffer fb;
        glfwGetFramebufferSize(HighDensityDisplay::host->Window(), &fb.width, &fb.height);
        std::vector<uint32_t> rows(static_cast<size_t>(fb.width) * fb.height);
        glReadPixels(0, 0, fb.width, fb.height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        // GL rows run bottom-up, so rows are copied from the last to the first.
        for (int y = fb.height - 1; y >= 0; --y) {
            for (int x = 0; x < fb.width; ++x)
                fb.pixels.push_back(rows[static_cast<size_t>(y) * fb.width + x] & 0xFFFFFF);
        }
        return fb;
    }
    // A 2x2 texture: red, green on top; blue, white below.
    static gxtkSurface* Checker() {
        // The colours carry full alpha. WritePixels writes all four texels from offset 0 with a
        // pitch of 2.
        gxtkSurface* surface = device->CreateSurface(2, 2);
        Array<int> pixels({static_cast<int>(0xFF000000 | RED), static_cast<int>(0xFF000000 | GREEN),
                           static_cast<int>(0xFF000000 | BLUE), static_cast<int>(0xFF000000 | WHITE)});
        device->WritePixels(surface, pixels, 0, 0, 2, 2, 0, 2);
        return surface;
    }
};

TEST_F(ScaleTest, WindowHasTwoPixelsPerGameUnit) {
    VxGlfwGame* host = HighDensityDisplay::host;
    int width = 0, height = 0;
    glfwGetWindowSize(host->Window(), &width, &height);
    EXPECT_EQ(width, 2 * GAME_WIDTH);
    EXPECT_EQ(height, 2 * GAME_HEIGHT);
    EXPECT_EQ(host->WindowWidth(), GAME_WIDTH);
    EXPECT_EQ(host->WindowHeight(), GAME_HEIGHT);
    EXPECT_EQ(device->Width(), GAME_WIDTH);
    EXPECT_EQ(device->Height(), GAME_HEIGHT);
    int x = 0, y = 0;
    glfwGetWindowPos(host->Window(), &x, &y);
    // On the 640 x 480 screen, the 128 x 96 window is centred at (640 - 128) / 2 = 256 and (480 -
    // 96) / 2 = 192.
    EXPECT_EQ(x, (640 - 2 * GAME_WIDTH) / 2);
    EXPECT_EQ(y, (480 - 2 * GAME_HEIGHT) / 2);
}

// Each texel becomes a block of 2x2 pixels of exactly its colour; an odd
// magnification blends neighbouring texels as before.
TEST_F(ScaleTest, TexturesAtWholeMagnificationAreSampledNearest) {
    gxtkSurface* checker = Checker();
    // Drawn at game 10,10, texel t covers frame buffer pixels 20 + 2t to 21 + 2t.
    device->DrawSurface(checker, 10, 10);
    Translate(20, 10);
    // A scale of 1.25 gives 2.5 frame buffer pixels per texel, starting at 40,20.
    Scale(1.25f, 1.25f);
    ValidateMatrix();
    device->DrawSurface(checker, 0, 0);
    EndFrame();
    Framebuffer fb = ReadFramebuffer();
    const uint32_t texels[2][2] = {{RED, GREEN}, {BLUE, WHITE}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(fb.At(20 + x, 20 + y), texels[y / 2][x / 2]) << x << ", " << y;
    }
    bool blended = false;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            uint32_t pixel = fb.At(40 + x, 20 + y);
            blended = blended || (pixel != RED && pixel != GREEN && pixel != BLUE && pixel != WHITE);
        }
    }
    EXPECT_TRUE(blended);
}

TEST_F(ScaleTest, ReadPixelsAndScissorWorkInGameUnits) {
    // The game rect at 8,4 of 16 x 8 is frame buffer pixels 16 to 47 across and 8 to 23 down.
    device->SetScissor(8, 4, 16, 8);
    device->Clear(255, 0, 0);
    device->SetScissor(0, 0, GAME_WIDTH, GAME_HEIGHT);
    device->SetColor(0, 0, 255);
    device->DrawRect(40, 30, 1, 1);
    Array<int> read(3);
    // Reads game pixels 39 to 41 of row 30; only the middle one holds the 1 x 1 blue rect.
    device->ReadPixels(read, 39, 30, 3, 1, 0, 3);
    EXPECT_EQ(read[0] & 0xFFFFFF, 0);
    EXPECT_EQ(read[1] & 0xFFFFFF, static_cast<int>(BLUE));
    EXPECT_EQ(read[2] & 0xFFFFFF, 0);
    EndFrame();
    Framebuffer fb = ReadFramebuffer();
    for (int y = 0; y < fb.height; ++y) {
        for (int x = 0; x < fb.width; ++x) {
            // The blue rect at game 40,30 is the 2 x 2 block starting at 80,60.
            bool inside = x >= 16 && x < 48 && y >= 8 && y < 24;
            bool rect = x >= 80 && x < 82 && y >= 60 && y < 62;
            uint32_t expected = inside ? RED : rect ? BLUE : 0;
            if (fb.At(x, y) != expected) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << fb.At(x, y);
                // Stops at the first wrong pixel to keep the output short.
                return;
            }
        }
    }
}

TEST_F(ScaleTest, CursorPositionsAreInGameUnits) {
    VxGlfwGame* host = HighDensityDisplay::host;
    double x = 21, y = 31;
    host->WindowToGame(&x, &y);
    // Window coordinates 21,31 halve to 10.5,15.5 game units, and GameToWindow doubles them back.
    EXPECT_EQ(x, 10.5);
    EXPECT_EQ(y, 15.5);
    host->GameToWindow(&x, &y);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(y, 31);
    host->SetMousePosition(5, 6);
    double cursor_x = 0, cursor_y = 0;
    glfwGetCursorPos(host->Window(), &cursor_x, &cursor_y);
    // Game 5,6 puts the cursor at window 10,12.
    EXPECT_EQ(cursor_x, 10);
    EXPECT_EQ(cursor_y, 12);
}

}  // namespace
