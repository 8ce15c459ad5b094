// A real host window on the test display, and the graphics module set up on
// it the way the framework does at game start. One window per test process.
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/context.h"
#include "graphics/device.h"
#include "host/glfw_game.h"
#include "runtime/array.h"

constexpr int TEST_WINDOW_WIDTH = 128;
constexpr int TEST_WINDOW_HEIGHT = 96;
constexpr int TEST_WINDOW_FLAGS = GAME_WINDOW_FLAGS;

// The one host of the process, with its window open.
inline VxGlfwGame* TestHost() {
    static VxGlfwGame* host = [] {
        glfwSetErrorCallback(
            [](int code, const char* message) { ADD_FAILURE() << "GLFW error " << code << ": " << message; });
        if (!glfwInit()) return static_cast<VxGlfwGame*>(nullptr);
        VxGlfwGame* game = new VxTalvexGame;
        game->ReadDesktopMode();
        game->OpenWindow(TEST_WINDOW_WIDTH, TEST_WINDOW_HEIGHT, TEST_WINDOW_FLAGS);
        InitGraphicsGlobals();
        SetGraphicsDevice(new gxtkGraphics);
        return game;
    }();
    return host;
}

// Every test starts inside a render pass on a black window.
class GlTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        ASSERT_NE(TestHost(), nullptr) << "glfwInit failed although DISPLAY is set";
        StartFrame();
    }
    void TearDown() override {
        if (renderDevice.get()) EndFrame();
    }

    // The framework's render pass: the device's BeginRender, then the context's.
    void StartFrame() {
        device->BeginRender();
        BeginRender();
        // Tests that talk to the device directly start from the identity too.
        ValidateMatrix();
        Clear(0, 0, 0);
    }
    void EndFrame() {
        EndRender();
        device->EndRender();
        glFinish();
    }

    gxtkGraphics* Device() { return device.get(); }

    // The window pixel at (x, y) (top-left origin) as 0xRRGGBB; flushes the batch.
    int Pixel(int x, int y) {
        Array<int> pixel(1);
        Device()->ReadPixels(pixel, x, y, 1, 1, 0, 1);
        return pixel[0] & 0xFFFFFF;
    }
};
