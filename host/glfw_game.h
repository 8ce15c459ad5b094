// The GLFW host: the window, the main loop, input translation, joysticks and
// paths. One instance exists (VxTalvexGame); GLFW callbacks reach it through
// vx_game.
#pragma once

#include "host/game.h"

struct GLFWwindow;

// The game's window, as Run opens it.
constexpr int GAME_WINDOW_WIDTH = 240;
constexpr int GAME_WINDOW_HEIGHT = 480;
constexpr int GAME_WINDOW_FLAGS = WINDOW_DECORATED;

// Where the game's units land in the frame buffer: `scale` whole pixels per
// unit, the game's area of width x height units starting `x`, `y` pixels from
// the frame buffer's top-left corner. Outside that area the frame stays black.
struct VxGameView {
    int width, height;
    int scale;
    int x, y;
    int framebuffer_width, framebuffer_height;
    bool operator==(const VxGameView&) const = default;
};

// The largest whole scale, at least 1, at which width x height units fit the
// frame buffer, centred in it.
VxGameView FitGameView(int width, int height, int framebuffer_width, int framebuffer_height);

// Frame buffer pixels per window coordinate: 1 where window coordinates are
// pixels (X11, the browser's canvas), more where the platform scales windows
// itself. The caller passes the frame buffer width it has already read.
int FramebufferPerWindowUnit(GLFWwindow* window, int framebuffer_width);

class VxGlfwGame : public VxGame {
public:
    VxGlfwGame();
    // Destroys the window, if any; the program's one host is never destroyed.
    ~VxGlfwGame() override;

    void SetUpdateRate(int hz) override;
    int Millisecs() override;
    int CountJoysticks(bool update) override;
    bool PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons) override;
    void OpenUrl(const String& url) override;
    void SetMouseVisible(bool visible) override;
    void SetMousePosition(double x, double y) override;
    void SetClipboard(const String& text) override;
    String GetClipboard() override;
    int WindowWidth() override;
    int WindowHeight() override;
    void OpenWindow(int width, int height, int flags) override;
    void SetWindowIcon(const String& path) override;
    void SetWindowPosition(int x, int y) override;
    void SetWindowSize(int width, int height) override;
    void SetWindowSizeLimits(int min_width, int min_height, int max_width, int max_height) override;
    void SetWindowTitle(const String& title) override;
    Array<VxDisplayMode*> GetDisplayModes() override;
    VxDisplayMode* GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    String ResolvePath(const String& path) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override;

    // The main loop; returns when GLFW's should-close flag is set.
    void Run();
    // Copies the primary monitor's current video mode into desktop_mode; left
    // zero when GLFW reports none. Needs glfwInit.
    void ReadDesktopMode();
    GLFWwindow* Window() const { return window_; }
    // Entry point of the window-size callback.
    void WindowResized(int width, int height);
    // The game's units on the current frame buffer; scale 1 and no area
    // without a window.
    VxGameView GameView();
    // Switches between the window and a full screen (on the desktop a
    // borderless one at the current video mode of the window's monitor, in the
    // browser the page's full screen). Held keys are released first.
    void ToggleFullScreen();
    bool FullScreen() const;
    // A cursor position in window coordinates, in game units, and back.
    void WindowToGame(double* x, double* y);
    void GameToWindow(double* x, double* y);

    // The primary monitor's mode, read once at start.
    struct DesktopMode {
        int width, height, red_bits, green_bits, blue_bits, refresh_rate;
    } desktop_mode{};

protected:
    void SleepUntilUpdateDue();
    // Fits the frame buffer to a screen that changed outside GLFW's own
    // notifications (the browser's page); nothing on the desktop.
    void FollowScreen();
    void FollowFocus();
    void RunUpdates();
    GLFWwindow* CreateGameWindow(int width, int height, int flags);
    // Enlarges a new, still hidden window to whole pixels per unit on a
    // high-density desktop, and centres it on the desktop.
    void PlaceWindow(GLFWwindow* window, int width, int height);
    // Sends a key-up for every mapped key that is down in the current window.
    void ReleaseHeldKeys();
    // Where "talvex://saved/" names go, ending in "/": the data directory when
    // it can be written, the player's own directory otherwise; empty when
    // there is no such place.
    String SavedDirectory();

    GLFWwindow* window_ = nullptr;
    int window_width_ = 0;
    int window_height_ = 0;
    // Window pixels per game unit: the whole part of the desktop's content
    // scale on a high-density display, otherwise 1. The window size and the
    // size callback are in pixels; the game only ever sees its units.
    int window_scale_ = 1;
    // Where the window was before it went full screen.
    int windowed_x_ = 0;
    int windowed_y_ = 0;
    int swap_interval_ = 1;
    bool had_focus_ = false;
    double update_period_ = 0;
    double next_update_time_ = 0;
    String application_directory_;
    String internal_directory_;
    String saved_directory_;
    int joystick_ids_[4] = {};
    int joystick_count_ = 0;
    bool joysticks_counted_ = false;
};

class VxTalvexGame final : public VxGlfwGame {
public:
    ~VxTalvexGame() override;
};
