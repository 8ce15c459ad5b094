// The browser's screens: the canvas's pixels follow the device pixel ratio
// (its whole part, as the desktop follows its content scale) and the page's
// full screen, which the Fullscreen API gives only from an input event.
//
// Emscripten's GLFW cannot serve here: its full-screen window functions throw
// or report no video mode, and resizing its window leaves the full screen. So
// the canvas is sized directly, and GLFW's record of the window with it.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "host/glfw_game.h"
#include "host/platform.h"

namespace {

// clang-format off
EM_JS(double, DevicePixelRatio, (), { return window.devicePixelRatio || 1; });

EM_JS(int, CanvasFillsScreen, (), { return document.fullscreenElement === Module.canvas ? 1 : 0; });

// The promise fails when the browser refuses (no recent input event): the
// game simply stays in its window.
EM_JS(void, RequestCanvasFullScreen, (int on), {
    var request = on ? Module.canvas.requestFullscreen() : document.exitFullscreen();
    if (request) request.catch(function() {});
});

// The device pixels that the canvas covers on the screen.
EM_JS(void, ReadCanvasScreenPixels, (int* width, int* height), {
    var box = Module.canvas.getBoundingClientRect();
    HEAP32[width >> 2] = Math.floor(box.width * window.devicePixelRatio);
    HEAP32[height >> 2] = Math.floor(box.height * window.devicePixelRatio);
});

// Pixels of the canvas, shown at one device pixel each. The page takes the
// window's sizing back at once when it leaves the full screen (prelude.js).
EM_JS(void, SizeCanvas, (GLFWwindow* glfw_window, int width, int height), {
    var size = function() {
        var canvas = Module.canvas;
        if (canvas.width !== width) canvas.width = width;
        if (canvas.height !== height) canvas.height = height;
        canvas.style.width = width / window.devicePixelRatio + "px";
        canvas.style.height = height / window.devicePixelRatio + "px";
        var record = GLFW.WindowFromId(glfw_window);
        if (record) {
            record.width = width;
            record.height = height;
        }
    };
    size();
    if (!document.fullscreenElement) Module.vxSizeWindowedCanvas = size;
});
// clang-format on

}  // namespace

// The page scrolls: any scale fits it.
int FittingScale(int, int) { return INT_MAX; }

int WholeContentScale(GLFWwindow*) { return std::max(1, static_cast<int>(std::floor(DevicePixelRatio()))); }

void VxGlfwGame::ToggleFullScreen() {
    if (!window_) return;
    ReleaseHeldKeys();
    RequestCanvasFullScreen(!FullScreen());
}

bool VxGlfwGame::FullScreen() { return window_ && CanvasFillsScreen(); }

// The page's zoom, the screen it is on and its full screen change without
// telling GLFW; each frame checks them. The game keeps its size in units
// throughout: only the pixels per unit change.
void VxGlfwGame::FollowScreen() {
    if (!window_) return;
    int width = 0, height = 0;
    if (FullScreen()) {
        ReadCanvasScreenPixels(&width, &height);
    } else {
        window_scale_ = WholeContentScale(window_);
        width = window_width_ * window_scale_;
        height = window_height_ * window_scale_;
    }
    if (width > 0 && height > 0) SizeCanvas(window_, width, height);
}
