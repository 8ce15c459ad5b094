// The desktop's screens: the content scale that GLFW reads from the system,
// and the borderless full screen on the window's monitor.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "host/glfw_game.h"
#include "host/platform.h"

namespace {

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

// Only whole scales keep every pixel of the art the same size; a desktop at
// 1.5 keeps the window at its own size. Where the platform already scales
// windows itself, the frame buffer's own density counts against it.
int WholeContentScale(GLFWwindow* window) {
    float x_scale = 1, y_scale = 1;
    glfwGetWindowContentScale(window, &x_scale, &y_scale);
    int whole = static_cast<int>(std::floor(std::min(x_scale, y_scale)));
    int framebuffer_width = 0, framebuffer_height = 0;
    glfwGetFramebufferSize(window, &framebuffer_width, &framebuffer_height);
    return std::max(1, whole / FramebufferPerWindowUnit(window, framebuffer_width));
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

bool VxGlfwGame::FullScreen() const { return window_ && glfwGetWindowMonitor(window_); }

// GLFW reports every change of the desktop's screens through its callbacks.
void VxGlfwGame::FollowScreen() {}
