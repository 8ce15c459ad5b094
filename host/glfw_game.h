// The GLFW host: the window, the main loop, input translation, joysticks and
// paths. One instance exists (VxTalvexGame); GLFW callbacks reach it through
// vx_game.
#pragma once

#include "host/game.h"

struct GLFWwindow;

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

    // The primary monitor's mode, read once at start.
    struct DesktopMode {
        int width, height, red_bits, green_bits, blue_bits, refresh_rate;
    } desktop_mode{};

protected:
    void SleepUntilUpdateDue();
    void FollowFocus();
    void RunUpdates();
    GLFWwindow* CreateGameWindow(int width, int height, int flags);
    // Sends a key-up for every mapped key that is down in the current window.
    void ReleaseHeldKeys();
    // Where "talvex://saved/" names go, ending in "/": the data directory when
    // it can be written, the player's own directory otherwise; empty when
    // there is no such place.
    String SavedDirectory();

    GLFWwindow* window_ = nullptr;
    int window_width_ = 0;
    int window_height_ = 0;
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
