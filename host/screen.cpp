// How the game's units meet the screen: whole-pixel scaling on high-density
// screens and the view that it and the full screen give the frame buffer.
// Switching to the full screen is the platform's (host/desktop/, host/web/).
#include <GLFW/glfw3.h>

#include <algorithm>

#include "host/glfw_game.h"
#include "host/platform.h"

int FramebufferPerWindowUnit(GLFWwindow* window, int framebuffer_width) {
    int window_width = 0, window_height = 0;
    glfwGetWindowSize(window, &window_width, &window_height);
    return window_width > 0 ? std::max(1, framebuffer_width / window_width) : 1;
}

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
    window_scale_ = WholeContentScale(window);
    int pixel_width = width * window_scale_, pixel_height = height * window_scale_;
    if (window_scale_ > 1) glfwSetWindowSize(window, pixel_width, pixel_height);
    glfwSetWindowPos(window, (desktop_mode.width - pixel_width) / 2,
                     (desktop_mode.height - pixel_height) / 2);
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
