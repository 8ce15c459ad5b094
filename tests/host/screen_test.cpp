// Where the game's units land on the screen, and the switch between the
// window and the full screen on the test's real X server.
#include <algorithm>

#include "tests/host/glfw_fixture.h"

// Found by GoogleTest beside the type.
void PrintTo(const VxGameView& v, std::ostream* out) {
    *out << v.width << "x" << v.height << " at " << v.scale << "x from (" << v.x << ", " << v.y << ") in "
         << v.framebuffer_width << "x" << v.framebuffer_height;
}

namespace {

TEST(HostGameViewTest, LargestWholeScaleThatFitsCentred) {
    struct Case {
        const char* name;
        int framebuffer_width, framebuffer_height;
        int scale, x, y;
    } cases[] = {
        {"ExactWindow", 240, 480, 1, 0, 0},
        {"DoubleWindow", 480, 960, 2, 0, 0},
        {"FullHd", 1920, 1080, 2, 720, 60},
        {"Xga", 1024, 768, 1, 392, 144},
        {"Uhd", 3840, 2160, 4, 1440, 120},
        {"AlmostTriple", 719, 1440, 2, 119, 240},
        // Smaller than the game: scale 1, cut evenly on both sides.
        {"TooSmall", 200, 400, 1, -20, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitGameView(240, 480, c.framebuffer_width, c.framebuffer_height),
                  (VxGameView{240, 480, c.scale, c.x, c.y, c.framebuffer_width, c.framebuffer_height}));
    }
    EXPECT_EQ(FitGameView(0, 0, 0, 0), (VxGameView{0, 0, 1, 0, 0, 0, 0}));
}

using HostScreenTest = GlfwTest;

bool Logged(const RecordingDelegate& delegate, const std::string& entry) {
    return std::find(delegate.log.begin(), delegate.log.end(), entry) != delegate.log.end();
}

bool HasSize(GLFWwindow* window, int width, int height) {
    int w = 0, h = 0;
    glfwGetWindowSize(window, &w, &h);
    return w == width && h == height;
}

// The screen is 1024x768: the game fits once, in the middle. A key held
// across a switch is released; the switching keys never reach the game.
TEST_F(HostScreenTest, F11AndAltEnterSwitchToTheFullScreenAndBack) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    const int screen_width = game.desktop_mode.width, screen_height = game.desktop_mode.height;
    game.OpenWindow(240, 480, 4);
    auto* delegate = new RecordingDelegate;
    game.SetDelegate(delegate);
    game.StartGame();
    GLFWwindow* window = game.Window();
    glfwFocusWindow(window);
    ASSERT_TRUE(PollUntil([&] { return glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0; }));
    ASSERT_TRUE(Xdotool({"keydown", "Left"}));
    bool held = PollUntil([&] { return glfwGetKey(window, GLFW_KEY_LEFT) == GLFW_PRESS; });
    delegate->log.clear();
    if (held) Xdotool({"key", "F11"});
    bool switched =
        PollUntil([&] { return game.FullScreen() && HasSize(window, screen_width, screen_height); });
    bool released_while_held = Logged(*delegate, "key 2 37");
    Xdotool({"keyup", "Left"});
    ASSERT_TRUE(held);
    ASSERT_TRUE(switched);
    EXPECT_TRUE(released_while_held);
    EXPECT_FALSE(Logged(*delegate, "key 1 122"));
    EXPECT_EQ(game.WindowWidth(), 240);
    EXPECT_EQ(game.WindowHeight(), 480);
    VxGameView view = FitGameView(240, 480, screen_width, screen_height);
    EXPECT_EQ(game.GameView(), view);
    // The cursor reports game units, wherever the game sits on the screen.
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(view.x + 10), std::to_string(view.y + 20)}));
    EXPECT_TRUE(PollUntil([&] { return Logged(*delegate, "mouse 6 -1 10 20 0"); }));

    delegate->log.clear();
    ASSERT_TRUE(Xdotool({"key", "alt+Return"}));
    ASSERT_TRUE(PollUntil([&] { return !game.FullScreen() && HasSize(window, 240, 480); }));
    int x = 0, y = 0;
    EXPECT_TRUE(PollUntil([&] {
        glfwGetWindowPos(window, &x, &y);
        return x == (screen_width - 240) / 2 && y == (screen_height - 480) / 2;
    })) << x
        << ", " << y;
    EXPECT_FALSE(Logged(*delegate, "key 1 13"));
    EXPECT_EQ(game.GameView(), (VxGameView{240, 480, 1, 0, 0, 240, 480}));
}

}  // namespace
