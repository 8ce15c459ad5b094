/*
 * The GLFW-backed host. Run opens the window, starts the game, then loops: render, swap, sleep
 * until an update is due, handle window events, follow screen and focus, then run owed updates.
 * Update timing lives in next_update_time_, where 0 means restart from now, and in update_period_.
 * Sizes and positions are kept in game units, and window_scale_ converts them to window pixels.
 * Window setters do nothing until a window exists.
 */
#include "host/glfw_game.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/input.h"
#include "host/platform.h"
#include "runtime/error.h"

namespace {

// More updates than this per frame would let a slow game spiral: each frame
// would owe more updates than the last.
constexpr int MAX_UPDATES_PER_FRAME = 4;
constexpr char WINDOW_TITLE[] = "Vorblin Tessels";

int GlfwBool(bool value) { return value ? GLFW_TRUE : GLFW_FALSE; }

void SetWindowHints(int flags) {
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, (flags & WINDOW_DEPTH_BUFFER) ? 32 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, (flags & WINDOW_STENCIL_BUFFER) ? 8 : 0);
    glfwWindowHint(GLFW_RESIZABLE, GlfwBool(flags & WINDOW_RESIZABLE));
    glfwWindowHint(GLFW_DECORATED, GlfwBool(flags & WINDOW_DECORATED));
    glfwWindowHint(GLFW_FLOATING, GlfwBool(flags & WINDOW_FLOATING));
    // A windowed window starts hidden. CreateGameWindow shows it only after PlaceWindow has moved
    // it, so it never appears at its first position. A full-screen window is visible from
    // creation.
    glfwWindowHint(GLFW_VISIBLE, GlfwBool(flags & WINDOW_FULLSCREEN));
    glfwWindowHint(GLFW_DOUBLEBUFFER, GlfwBool(!(flags & WINDOW_SINGLE_BUFFER)));
    glfwWindowHint(GLFW_SAMPLES, 0);
    // GLFW uses this hint only for full-screen windows; GetDisplayModes offers 60 Hz modes to
    // match it.
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
}

// The monitor a full-screen window goes to; null (a plain window) when GLFW
// reports no monitor at all.
GLFWmonitor* FullScreenMonitor(int flags) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count <= 0) return nullptr;
    int index = (flags & WINDOW_SECOND_MONITOR) ? 1 : 0;
    return monitors[std::min(index, count - 1)];
}

// RGBA copies of pixels with 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 channels,
// the only layout GLFW accepts for icons; empty for any other depth.
std::vector<unsigned char> ToRgba(const unsigned char* pixels, int width, int height, int depth) {
    if (depth < 1 || depth > 4 || width <= 0 || height <= 0) return {};
    // The count is a size_t product so that a large icon, such as 50000 by 50000 pixels, does not
    // overflow int.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* in = pixels + i * depth;
        unsigned char* out = &rgba[i * 4];
        // Grey input copies its one value into R, G and B. Alpha comes from channel 2 at depth 2,
        // channel 4 at depth 4, and is 255 otherwise; for example, (90, 128) becomes (90, 90, 90,
        // 128).
        bool grey = depth < 3;
        out[0] = in[0];
        out[1] = grey ? in[0] : in[1];
        out[2] = grey ? in[0] : in[2];
        out[3] = depth == 2 ? in[1] : depth == 4 ? in[3] : 255;
    }
    return rgba;
}

}  // namespace

VxGlfwGame::VxGlfwGame() = default;

VxGlfwGame::~VxGlfwGame() {
    if (window_) glfwDestroyWindow(window_);
}

VxTalvexGame::~VxTalvexGame() = default;

void VxGlfwGame::SetUpdateRate(int hz) {
    VxGame::SetUpdateRate(hz);
    // A rate of 0 keeps the old period, which RunUpdates then ignores. Clearing the due time
    // restarts timing and also stops a RunUpdates loop that is still in progress.
    if (hz != 0) update_period_ = 1.0 / hz;
    next_update_time_ = 0;
}

int VxGlfwGame::Millisecs() { return static_cast<int>(glfwGetTime() * 1000); }

void VxGlfwGame::Run() {
    // OpenWindow aborts on failure, so window_ is set for the loop below.
    OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, GAME_WINDOW_FLAGS);
    StartGame();
    while (!glfwWindowShouldClose(window_)) {
        RenderGame();
        glfwSwapBuffers(window_);
        SleepUntilUpdateDue();
        if (suspended_) {
            // While suspended no updates run, so the loop waits for events instead of polling.
            WaitForWindowEvents();
        } else {
            PollWindowEvents();
        }
        FollowScreen();
        FollowFocus();
        // Updates come after the focus check, so a focus change made by this frame's events takes
        // effect first.
        if (!suspended_) RunUpdates();
    }
}

void VxGlfwGame::SleepUntilUpdateDue() {
    // The value passed is 0 when timing is not running; otherwise it is the seconds left until the
    // next update, which is zero or negative when one is already due.
    WaitBetweenFrames(next_update_time_ == 0 ? 0 : next_update_time_ - glfwGetTime());
}

// Focus loss counts only once the window has been focused: a window that
// opens behind another one must not start the game suspended.
void VxGlfwGame::FollowFocus() {
    if (WindowActive(window_)) {
        had_focus_ = true;
        if (suspended_) {
            ResumeGame();
            // Restarting timing stops a resumed game from spending its first frame on
            // MAX_UPDATES_PER_FRAME catch-up updates owed for the time it was away.
            next_update_time_ = 0;
        }
    } else if (had_focus_ && !suspended_) {
        SuspendGame();
        // Timing is dropped here as well, so any updates owed when the game was suspended are not
        // caught up after it resumes.
        next_update_time_ = 0;
    }
}

void VxGlfwGame::RunUpdates() {
    // With a rate of 0 there is one update per frame, paced only by rendering and the swap.
    if (update_rate_ == 0) {
        UpdateGame();
        return;
    }
    // Timing restarts with an update due right now.
    if (next_update_time_ == 0) next_update_time_ = glfwGetTime();
    for (int i = 0; i < MAX_UPDATES_PER_FRAME; ++i) {
        UpdateGame();
        // The game changed its rate: timing restarts at the next frame.
        if (next_update_time_ == 0) return;
        next_update_time_ += update_period_;
        // At 60 Hz, a frame starting 0.04 s after the due time runs three updates and leaves the
        // next one due 0.01 s ahead.
        if (next_update_time_ > glfwGetTime()) return;
    }
    // When four updates still leave the game behind, timing is dropped and restarts next frame, so
    // the backlog is forgotten instead of carried forward.
    next_update_time_ = 0;
}

void VxGlfwGame::OpenWindow(int width, int height, int flags) {
    // Cleared so that a new window opening unfocused does not suspend the game (see FollowFocus).
    had_focus_ = false;
    if (window_) {
        // Keys held now would never see their release once the window is gone.
        ReleaseHeldKeys();
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
    SetWindowHints(flags);
    window_ = CreateGameWindow(width, height, flags);
    // A failed creation ends the program, since Run and the GL code need a window and a current
    // context.
    if (!window_) {
        Print(String(U"glfwCreateWindow FAILED!"));
        std::abort();
    }
    // Raised only after creation succeeds; GL objects made before it belonged to the destroyed
    // window's context.
    ++context_generation;
    window_width_ = width;
    window_height_ = height;
    glfwMakeContextCurrent(window_);
    // A negative interval means none was set, and GLFW's default stays. The setting acts on the
    // current context, so each new window's context needs it again.
    if (swap_interval_ >= 0) glfwSwapInterval(swap_interval_);
    // Input callbacks belong to a window, so the new window needs its own.
    InstallInputCallbacks(window_);
}

GLFWwindow* VxGlfwGame::CreateGameWindow(int width, int height, int flags) {
    window_scale_ = 1;
    GLFWmonitor* monitor = (flags & WINDOW_FULLSCREEN) ? FullScreenMonitor(flags) : nullptr;
    GLFWwindow* window = glfwCreateWindow(width, height, WINDOW_TITLE, monitor, nullptr);
    // A failed creation and a full-screen window are returned as they are; only a windowed one is
    // placed and then shown.
    if (!window || monitor) return window;
    PlaceWindow(window, width, height);
    glfwShowWindow(window);
    return window;
}

// In full screen the game keeps its size; the view scales it to the screen.
void VxGlfwGame::WindowResized(int width, int height) {
    if (FullScreen()) return;
    // Window pixels divided by the scale give game units; at scale 2, a 1280x720 window reports
    // 640x360, and integer division drops any remainder.
    window_width_ = width / window_scale_;
    window_height_ = height / window_scale_;
}

void VxGlfwGame::SetMouseVisible(bool visible) {
    if (!window_) return;
    glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void VxGlfwGame::SetMousePosition(double x, double y) {
    if (!window_) return;
    // The position arrives in game units and is converted to window coordinates first.
    GameToWindow(&x, &y);
    glfwSetCursorPos(window_, x, y);
}

void VxGlfwGame::SetClipboard(const String& text) {
    if (window_) glfwSetClipboardString(window_, text.To8Bit().c_str());
}

// GLFW hands out UTF-8; text that is not valid UTF-8 is taken byte by byte.
String VxGlfwGame::GetClipboard() {
    const char* text = glfwGetClipboardString(window_);
    if (!text) return String();
    return String::DecodeBytes(reinterpret_cast<const unsigned char*>(text),
                               static_cast<int>(std::strlen(text)));
}

int VxGlfwGame::WindowWidth() { return window_width_; }
int VxGlfwGame::WindowHeight() { return window_height_; }

void VxGlfwGame::SetWindowIcon(const String& path) {
    if (!window_) return;
    int width = 0, height = 0, depth = 0;
    // The image comes in its file's channel count, and ToRgba widens it. The pixels are freed once
    // copied, and GLFW copies the icon data during glfwSetWindowIcon.
    unsigned char* pixels = LoadImageData(path, &width, &height, &depth);
    if (!pixels) return;
    std::vector<unsigned char> rgba = ToRgba(pixels, width, height, depth);
    std::free(pixels);
    if (rgba.empty()) return;
    GLFWimage icon{width, height, rgba.data()};
    glfwSetWindowIcon(window_, 1, &icon);
}

void VxGlfwGame::SetWindowPosition(int x, int y) {
    if (window_) glfwSetWindowPos(window_, x, y);
}

void VxGlfwGame::SetWindowSize(int width, int height) {
    if (window_) glfwSetWindowSize(window_, width * window_scale_, height * window_scale_);
}

void VxGlfwGame::SetWindowSizeLimits(int min_width, int min_height, int max_width, int max_height) {
    if (!window_) return;
    // GLFW_DONT_CARE passes through unscaled, since scaling it would turn it into a real limit.
    auto pixels = [this](int units) { return units == GLFW_DONT_CARE ? units : units * window_scale_; };
    glfwSetWindowSizeLimits(window_, pixels(min_width), pixels(min_height), pixels(max_width),
                            pixels(max_height));
}

void VxGlfwGame::SetWindowTitle(const String& title) {
    if (window_) glfwSetWindowTitle(window_, title.To8Bit().c_str());
}

// Only modes the window can run at 60 Hz (or at an unknown rate) are offered.
Array<VxDisplayMode*> VxGlfwGame::GetDisplayModes() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    int count = 0;
    const GLFWvidmode* modes = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    if (!modes) return Array<VxDisplayMode*>();
    std::vector<const GLFWvidmode*> kept;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate == 0 || modes[i].refreshRate == 60) kept.push_back(&modes[i]);
    }
    Array<VxDisplayMode*> result(static_cast<int>(kept.size()));
    // Only width and height carry over; format, depth and hertz keep their defaults of 0.
    for (int i = 0; i < result.Length(); ++i) result[i] = new VxDisplayMode(kept[i]->width, kept[i]->height);
    return result;
}

VxDisplayMode* VxGlfwGame::GetDesktopMode() {
    // Returns the values last stored by ReadDesktopMode, as a new object on each call.
    return new VxDisplayMode(desktop_mode.width, desktop_mode.height);
}

void VxGlfwGame::SetSwapInterval(int interval) {
    swap_interval_ = interval;
    // The interval is stored even without a window, so OpenWindow applies it to the next context.
    if (interval >= 0 && window_) glfwSwapInterval(interval);
}

void VxGlfwGame::ReadDesktopMode() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // With no primary monitor or no readable mode, desktop_mode keeps its previous values.
    if (!mode) return;
    desktop_mode = {mode->width,     mode->height,   mode->redBits,
                    mode->greenBits, mode->blueBits, mode->refreshRate};
}
