// The window's whole scale on high-density desktops of several sizes, each an
// X server of the test's own whose Xft.dpi gives the desktop's scale, as a
// desktop session does. The window opens hidden and is enlarged before it is first shown, so
// its size is read at once.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "host/glfw_game.h"
#include "tests/support/private_x_server.h"

namespace {

struct ScreenCase {
    const char* name;
    const char* screen;
    int screen_height;
    const char* resources;
    int window_width, window_height;
};

TEST(HostWindowScale, LargestWholeScaleAtWhichTheWindowFitsTheWorkArea) {
    const ScreenCase cases[] = {
        {"TooLowForTwice", "1366x768", 768, "Xft.dpi: 192\n", 240, 480},
        {"TallEnoughForTwice", "1280x1600", 1600, "Xft.dpi: 192\n", 480, 960},
        {"OnePixelTooLowForThrice", "1920x1439", 1439, "Xft.dpi: 288\n", 480, 960},
        {"JustTallEnoughForThrice", "1920x1440", 1440, "Xft.dpi: 288\n", 720, 1440},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateXServer server(c.screen);
        ASSERT_TRUE(server.Running());
        ASSERT_TRUE(server.MergeResources(c.resources));
        ASSERT_TRUE(glfwInit());
        {
            VxGlfwGame game;
            game.ReadDesktopMode();
            game.OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, GAME_WINDOW_FLAGS);
            int width = 0, height = 0, x = 0, y = 0;
            glfwGetWindowSize(game.Window(), &width, &height);
            glfwGetWindowPos(game.Window(), &x, &y);
            EXPECT_EQ(width, c.window_width);
            EXPECT_EQ(height, c.window_height);
            EXPECT_GE(y, 0);
            EXPECT_LE(y + height, c.screen_height);
            EXPECT_EQ(game.WindowWidth(), GAME_WINDOW_WIDTH);
            EXPECT_EQ(game.WindowHeight(), GAME_WINDOW_HEIGHT);
        }
        glfwTerminate();
    }
}

}  // namespace
