// How the game's units meet the screen: whole-pixel scaling on high-density
// desktops, the borderless full screen, and the view that both give the
// frame buffer.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "host/glfw_game.h"

namespace {

// Frame buffer pixels per window coordinate: 1 where window coordinates are
// pixels (X11), more where the platform scales windows itself. Each size
// query is a round trip to the X server, so the caller's frame buffer width
// is reused.
int FramebufferPerWindowUnit(GLFWwindow* window, int framebuffer_width) {
    int window_width = 0, window_height = 0;
    glfwGetWindowSize(window, &window_width, &window_height);
    return window_width > 0 ? std::max(1, framebuffer_width / window_width) : 1;
}

// Only whole scales keep every pixel of the art the same size; a desktop at
// 1.5 keeps the window at its own size.
int WholeContentScale(GLFWwindow* window) {
    float x_scale = 1, y_scale = 1;
    glfwGetWindowContentScale(window, &x_scale, &y_scale);
    int whole = static_cast<int>(std::floor(std::min(x_scale, y_scale)));
    int framebuffer_width = 0, framebuffer_height = 0;
    glfwGetFramebufferSize(window, &framebuffer_width, &framebuffer_height);
    return std::max(1, whole / FramebufferPerWindowUnit(window, framebuffer_width));
}

// The largest whole scale at which the window fits the primary monitor's
// work area (the desktop less its panels), where it opens; no bound when
// there is no monitor to ask.
int FittingScale(int width, int height) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    int x = 0, y = 0, area_width = 0, area_height = 0;
    if (monitor) glfwGetMonitorWorkarea(monitor, &x, &y, &area_width, &area_height);
    if (area_width <= 0 || area_height <= 0 || width <= 0 || height <= 0) return INT_MAX;
    return std::max(1, std::min(area_width / width, area_height / height));
}

// The monitor that holds the window's centre; the primary one when none does.
GLFWmonitor* MonitorOf(GLFWwindow* window) {
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    int centre_x = x + width / 2, centre_y = y + height / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors && i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        int left = 0, top = 0;
        glfwGetMonitorPos(monitors[i], &left, &top);
        bool inside = mode && centre_x >= left && centre_x < left + mode->width && centre_y >= top &&
                      centre_y < top + mode->height;
        if (inside) return monitors[i];
    }
    return glfwGetPrimaryMonitor();
}

}  // namespace

VxGameView FitGameView(int width, int height, int framebuffer_width, int framebuffer_height) {
    int scale = 1;
    if (width > 0 && height > 0)
        scale = std::max(1, std::min(framebuffer_width / width, framebuffer_height / height));
    return {width,
            height,
            scale,
            (framebuffer_width - width * scale) / 2,
            (framebuffer_height - height * scale) / 2,
            framebuffer_width,
            framebuffer_height};
}

// A window is the game's size times its scale, anchored at the top left even
// while a resize has not yet reached the size callback; only the full screen
// centres the game.
VxGameView VxGlfwGame::GameView() {
    int framebuffer_width = 0, framebuffer_height = 0;
    if (!window_) return FitGameView(window_width_, window_height_, 0, 0);
    glfwGetFramebufferSize(window_, &framebuffer_width, &framebuffer_height);
    if (FullScreen())
        return FitGameView(window_width_, window_height_, framebuffer_width, framebuffer_height);
    int scale = window_scale_ * FramebufferPerWindowUnit(window_, framebuffer_width);
    return {window_width_, window_height_, scale, 0, 0, framebuffer_width, framebuffer_height};
}

void VxGlfwGame::PlaceWindow(GLFWwindow* window, int width, int height) {
    window_scale_ = std::min(WholeContentScale(window), FittingScale(width, height));
    int pixel_width = width * window_scale_, pixel_height = height * window_scale_;
    if (window_scale_ > 1) glfwSetWindowSize(window, pixel_width, pixel_height);
    glfwSetWindowPos(window, (desktop_mode.width - pixel_width) / 2,
                     (desktop_mode.height - pixel_height) / 2);
}

// The window keeps its GL context across the switch, so textures stay valid.
void VxGlfwGame::ToggleFullScreen() {
    if (!window_) return;
    // The switch can move the keyboard focus; a key held now might never
    // report its release.
    ReleaseHeldKeys();
    if (FullScreen()) {
        glfwSetWindowMonitor(window_, nullptr, windowed_x_, windowed_y_, window_width_ * window_scale_,
                             window_height_ * window_scale_, GLFW_DONT_CARE);
        return;
    }
    GLFWmonitor* monitor = MonitorOf(window_);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window_, &windowed_x_, &windowed_y_);
    // The monitor's own mode: GLFW then changes no video mode.
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

bool VxGlfwGame::FullScreen() { return window_ && glfwGetWindowMonitor(window_); }

void VxGlfwGame::SetFullScreen(bool full_screen) {
    if (full_screen != FullScreen()) ToggleFullScreen();
}

void VxGlfwGame::WindowToGame(double* x, double* y) {
    if (!window_) return;
    VxGameView view = GameView();
    int density = FramebufferPerWindowUnit(window_, view.framebuffer_width);
    *x = (*x * density - view.x) / view.scale;
    *y = (*y * density - view.y) / view.scale;
}

void VxGlfwGame::GameToWindow(double* x, double* y) {
    if (!window_) return;
    VxGameView view = GameView();
    int density = FramebufferPerWindowUnit(window_, view.framebuffer_width);
    *x = (*x * view.scale + view.x) / density;
    *y = (*y * view.scale + view.y) / density;
}
