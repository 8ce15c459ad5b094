// The window that OpenWindow makes on the test X server, and the window
// operations of the host.
#include "tests/host/glfw_fixture.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace {

using HostWindowTest = GlfwTest;

// The items of a window property as Xlib hands them out: bytes for format 8,
// longs for format 32.
template <class Item>
std::vector<Item> X11Property(GLFWwindow* window, const char* name) {
    // Fetches up to 1024 32-bit units of the named property through GLFW's own X11 connection,
    // accepting any property type. Xlib reports count in items of the property's format, so the
    // returned block is reinterpreted as Item before copying. A missing property leaves bytes null
    // and gives an empty vector.
    Display* display = glfwGetX11Display();
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* bytes = nullptr;
    XGetWindowProperty(display, glfwGetX11Window(window), XInternAtom(display, name, False), 0, 1024, False,
                       AnyPropertyType, &type, &format, &count, &remaining, &bytes);
    if (!bytes) return {};
    const Item* items = reinterpret_cast<const Item*>(bytes);
    // The copy is taken before XFree, which releases the Xlib-owned block that the items point
    // into.
    std::vector<Item> values(items, items + count);
    XFree(bytes);
    return values;
}

// The bytes of the window's _NET_WM_NAME, as GLFW stored them.
std::string X11Title(GLFWwindow* window) {
    // Read as format-8 items, so the title is compared as raw bytes with no decoding.
    std::vector<char> bytes = X11Property<char>(window, "_NET_WM_NAME");
    return std::string(bytes.begin(), bytes.end());
}

// Keeps, in order, the log lines that start with "key ", so tests can compare key traffic while
// ignoring mouse and other entries. rfind with start position 0 only tests the prefix.
std::vector<std::string> KeyEvents(const std::vector<std::string>& log) {
    std::vector<std::string> keys;
    for (const std::string& line : log) {
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
    }
    return keys;
}

// Each row sets one flag bit, and only its own attribute differs from the flag-0 row: 2 makes the
// window resizable, 4 decorated, 8 floating, 16 adds depth, 32 turns double buffering off, 128
// adds stencil and 1 goes full screen. Adding 64 to 1 changes nothing these checks read. The same
// game reopens its window for every row, so each row also checks that the replacement window holds
// the current context.
TEST_F(HostWindowTest, OpenWindowAppliesEveryFlagBit) {
    struct Case {
        int flags;
        bool visible, resizable, decorated, floating, double_buffered, depth, stencil, full_screen;
    } cases[] = {
        {0, true, false, false, false, true, false, false, false},
        {2, true, true, false, false, true, false, false, false},
        {4, true, false, true, false, true, false, false, false},
        {8, true, false, false, true, true, false, false, false},
        {16, true, false, false, false, true, true, false, false},
        {32, true, false, false, false, false, false, false, false},
        {128, true, false, false, false, true, false, true, false},
        {1, true, false, false, false, true, false, false, true},
        {1 | 64, true, false, false, false, true, false, false, true},
    };
    VxGlfwGame game;
    ReadDesktopMode(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        game.OpenWindow(240, 480, c.flags);
        GLFWwindow* window = game.Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_VISIBLE), c.visible);
        EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), c.resizable);
        EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_DECORATED), c.decorated);
        EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_FLOATING), c.floating);
        // The GL queries read whichever context is current, and the check below expects that to be
        // the new window's, so they describe this row's window rather than the previous one.
        GLboolean double_buffered = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
        EXPECT_EQ(double_buffered == GL_TRUE, c.double_buffered);
        EXPECT_EQ(glfwGetWindowMonitor(window) != nullptr, c.full_screen);
        EXPECT_EQ(glfwGetCurrentContext(), window);
        GLint depth_bits = 0, stencil_bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
        glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
        EXPECT_EQ(stencil_bits > 0, c.stencil);
        // Drivers pack a stencil buffer with a depth buffer, wanted or not.
        if (!c.stencil) {
            EXPECT_EQ(depth_bits > 0, c.depth);
        }
    }
}

// OpenWindow raises the fixture's context_generation once per call and centres the window on the
// desktop mode by integer division. For example, on a 1024x768 desktop a 240x480 window lands at
// ((1024-240)/2, (768-480)/2) = (392, 144).
TEST_F(HostWindowTest, WindowIsCentredTitledAndCounted) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    int generation = context_generation;
    game.OpenWindow(240, 480, WINDOW_DECORATED);
    EXPECT_EQ(context_generation, generation + 1);
    EXPECT_EQ(game.WindowWidth(), 240);
    EXPECT_EQ(game.WindowHeight(), 480);
    int x, y;
    glfwGetWindowPos(game.Window(), &x, &y);
    EXPECT_EQ(x, (game.desktop_mode.width - 240) / 2);
    EXPECT_EQ(y, (game.desktop_mode.height - 480) / 2);
    EXPECT_EQ(X11Title(game.Window()), "Vorblin Tessels");

    // Reopening with another size replaces the window and counts a second context. The host's
    // width and height follow the latest call.
    game.OpenWindow(100, 50, WINDOW_DECORATED);
    EXPECT_EQ(context_generation, generation + 2);
    EXPECT_EQ(game.WindowWidth(), 100);
    EXPECT_EQ(game.WindowHeight(), 50);
}

// A key held while the window is re-created would otherwise stay down for the
// game forever: the old window never reports its release.
TEST_F(HostWindowTest, HeldKeysAreReleasedBeforeTheWindowIsReplaced) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    game.OpenWindow(240, 480, WINDOW_DECORATED);
    auto* delegate = new RecordingDelegate;
    game.SetDelegate(delegate);
    game.StartGame();
    glfwFocusWindow(game.Window());
    ASSERT_TRUE(PollUntil([&] { return glfwGetWindowAttrib(game.Window(), GLFW_FOCUSED) != 0; }));
    ASSERT_TRUE(Xdotool({"keydown", "a", "Left"}));
    bool held = PollUntil([&] {
        return glfwGetKey(game.Window(), GLFW_KEY_A) == GLFW_PRESS &&
               glfwGetKey(game.Window(), GLFW_KEY_LEFT) == GLFW_PRESS;
    });
    // The presses are already in the log, so clearing it leaves only what the host reports while
    // replacing the window.
    delegate->log.clear();
    if (held) game.OpenWindow(240, 480, WINDOW_DECORATED);
    // The keys are released on the X server before any assertion runs, so a failed ASSERT cannot
    // return with them still held down.
    Xdotool({"keyup", "a", "Left"});
    ASSERT_TRUE(held);
    // Exactly these two key entries, a before Left, and no other key traffic from either window.
    EXPECT_EQ(KeyEvents(delegate->log), (std::vector<std::string>{"key 2 65", "key 2 37"}));
}

// The close button's message from a window manager, sent the way one sends it.
TEST_F(HostWindowTest, WindowManagerCloseRequestArrivesAsKey432) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    game.OpenWindow(240, 480, WINDOW_DECORATED);
    auto* delegate = new RecordingDelegate;
    game.SetDelegate(delegate);
    game.StartGame();
    delegate->log.clear();

    // Builds the WM_DELETE_WINDOW client message that window managers send: message type
    // WM_PROTOCOLS, format 32, the protocol atom in the first long and a timestamp in the second.
    Display* display = glfwGetX11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = glfwGetX11Window(game.Window());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent straight to the game's window with an empty event mask, so only its owner receives it.
    // XFlush pushes it out before polling begins.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);

    ASSERT_TRUE(PollUntil([&] { return !KeyEvents(delegate->log).empty(); }));
    // The request reaches the game as a pair of key entries carrying 432, and GLFW's should-close
    // flag stays unset.
    EXPECT_EQ(KeyEvents(delegate->log), (std::vector<std::string>{"key 1 432", "key 2 432"}));
    EXPECT_FALSE(glfwWindowShouldClose(game.Window()));
}

TEST_F(HostWindowTest, WindowOperationsReachTheWindow) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    game.OpenWindow(240, 480, WINDOW_DECORATED | WINDOW_RESIZABLE);
    GLFWwindow* window = game.Window();

    // Size and position go through the X server and window manager and land later, so they are
    // polled below. The cursor mode and clipboard are read back at once.
    game.SetWindowPosition(30, 40);
    game.SetWindowSize(200, 300);
    game.SetWindowTitle(String(U"Tessels \u00e9"));
    game.SetMouseVisible(false);
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    game.SetMouseVisible(true);
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    game.SetMousePosition(12, 34);
    game.SetClipboard(String(U"tile 42"));
    EXPECT_EQ(game.GetClipboard(), String(U"tile 42"));

    int width = 0, height = 0, x = 0, y = 0;
    ASSERT_TRUE(PollUntil([&] {
        glfwGetWindowSize(window, &width, &height);
        glfwGetWindowPos(window, &x, &y);
        // The size callback keeps the host's idea of the size current.
        return width == 200 && height == 300 && x == 30 && y == 40 && game.WindowWidth() == 200 &&
               game.WindowHeight() == 300;
    }));
    double cursor_x, cursor_y;
    glfwGetCursorPos(window, &cursor_x, &cursor_y);
    EXPECT_EQ(cursor_x, 12);
    EXPECT_EQ(cursor_y, 34);
    // Characters reach GLFW as their low 8 bits.
    EXPECT_EQ(X11Title(window), "Tessels \xe9");
}

// Hands out one prepared 1x1 image with the given number of channels.
class OnePixelImageGame : public VxGlfwGame {
public:
    std::vector<unsigned char> channels;
    // Each call returns a fresh malloc'd copy of channels as a single pixel, with the channel
    // count as its depth. The file name is ignored.
    unsigned char* LoadImageData(const String&, int* width, int* height, int* depth) override {
        auto* pixels = static_cast<unsigned char*>(std::malloc(channels.size()));
        std::copy(channels.begin(), channels.end(), pixels);
        *width = *height = 1;
        *depth = static_cast<int>(channels.size());
        return pixels;
    }
};

// The icon as the window manager sees it: width, height, then 0xAARRGGBB pixels.
std::vector<unsigned long> X11Icon(GLFWwindow* window) {
    std::vector<unsigned long> icon = X11Property<unsigned long>(window, "_NET_WM_ICON");
    // Format-32 properties arrive as longs, here sign-extended from 32 bits.
    for (unsigned long& value : icon) value &= 0xffffffffUL;
    return icon;
}

// Each row feeds one pixel, and the expected word shows the conversion. One channel becomes grey
// with full alpha, two become grey plus alpha, three become RGB with full alpha, and four become
// RGBA. For example, {0x40, 0x80} becomes 0x80404040.
TEST_F(HostWindowTest, WindowIconTakesImagesOfEveryChannelCount) {
    struct Case {
        std::vector<unsigned char> channels;
        unsigned long argb;
    } cases[] = {
        {{0x40}, 0xff404040},
        {{0x40, 0x80}, 0x80404040},
        {{0x10, 0x20, 0x30}, 0xff102030},
        {{0x10, 0x20, 0x30, 0x40}, 0x40102030},
    };
    OnePixelImageGame game;
    ReadDesktopMode(game);
    game.OpenWindow(240, 480, WINDOW_DECORATED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels.size());
        game.channels = c.channels;
        game.SetWindowIcon(String(U"icon.png"));
        EXPECT_EQ(X11Icon(game.Window()), (std::vector<unsigned long>{1, 1, c.argb}));
    }
}

// Every window operation runs before OpenWindow. None of them may create a window or change the
// host's width.
TEST_F(HostWindowTest, WindowOperationsWithoutAWindowAreIgnored) {
    VxGlfwGame game;
    game.SetMouseVisible(false);
    game.SetMousePosition(1, 2);
    game.SetClipboard(String(U"x"));
    game.SetWindowTitle(String(U"x"));
    game.SetWindowPosition(1, 2);
    game.SetWindowSize(10, 20);
    game.SetWindowSizeLimits(1, 2, 3, 4);
    game.SetWindowIcon(String(U"talvex://data/icon.png"));
    game.SetSwapInterval(0);
    EXPECT_EQ(game.Window(), nullptr);
    EXPECT_EQ(game.WindowWidth(), 0);
}

// The expected list keeps the primary monitor's modes whose refresh rate is 60 or 0, in GLFW's
// order. GetDisplayModes must match it in count, order and size.
TEST_F(HostWindowTest, DisplayModesAreThePrimaryMonitorsSixtyHertzModes) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    int count = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(glfwGetPrimaryMonitor(), &count);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate == 0 || modes[i].refreshRate == 60)
            expected.push_back({modes[i].width, modes[i].height});
    }
    Array<VxDisplayMode*> result = game.GetDisplayModes();
    std::vector<std::pair<int, int>> actual;
    for (VxDisplayMode* mode : result) actual.push_back({mode->width, mode->height});
    EXPECT_EQ(actual, expected);

    // GetDesktopMode reports the same size that ReadDesktopMode stored.
    VxDisplayMode* desktop = game.GetDesktopMode();
    EXPECT_EQ(desktop->width, game.desktop_mode.width);
    EXPECT_EQ(desktop->height, game.desktop_mode.height);
}

TEST_F(HostWindowTest, MillisecsFollowsTheGlfwClock) {
    VxGlfwGame game;
    // Setting GLFW's clock to 2.5 s means Millisecs must read at least 2500. The upper bound
    // leaves a minute for a slow run.
    glfwSetTime(2.5);
    int now = game.Millisecs();
    EXPECT_GE(now, 2500);
    EXPECT_LT(now, 2500 + 60000);
}

}  // namespace
