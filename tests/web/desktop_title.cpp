// Writes the desktop game's title screen, as its window shows it, to a binary
// PPM: the picture that the browser build's title must equal. The frame is
// one that shows the blinking prompt, taken before the birds first fly.
// Usage: web_desktop_title GAME_EXECUTABLE OUTPUT.ppm
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/sleep.h"
#include "tests/support/x11_window.h"

namespace {

constexpr char TITLE[] = "Vorblin Tessels";
constexpr int WIDTH = 240;
constexpr int HEIGHT = 480;
// The prompt's two lines, where only the prompt is ever white.
constexpr int PROMPT_TOP = 328;
constexpr int PROMPT_BOTTOM = 360;
constexpr uint32_t PROMPT_COLOUR = 0xFFFFFF;
// The birds first cross the background 6 s after the start.
constexpr int ROUNDS = 50;
constexpr int ROUND_MS = 80;

bool ShowsPrompt(const std::vector<uint32_t>& pixels) {
    for (int y = PROMPT_TOP; y < PROMPT_BOTTOM; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (pixels[static_cast<size_t>(y) * WIDTH + x] == PROMPT_COLOUR) return true;
        }
    }
    return false;
}

bool WritePpm(const char* path, const std::vector<uint32_t>& pixels) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", WIDTH, HEIGHT);
    for (uint32_t pixel : pixels) {
        const unsigned char rgb[] = {static_cast<unsigned char>(pixel >> 16),
                                     static_cast<unsigned char>(pixel >> 8),
                                     static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, sizeof rgb, file);
    }
    return std::fclose(file) == 0;
}

// The first capture of the whole window that shows the prompt; none if no
// such frame came in time.
std::vector<uint32_t> CaptureTitle(X11Window& x11) {
    for (int round = 0; round < ROUNDS; ++round) {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = x11.Capture(&width, &height);
        if (width == WIDTH && height == HEIGHT && ShowsPrompt(pixels)) return pixels;
        SleepMs(ROUND_MS);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_EXECUTABLE OUTPUT.ppm\n", argv[0]);
        return 2;
    }
    PrivateXServer xserver;
    X11Window x11;
    int pid = xserver.Running() && x11.Connected() ? SpawnProgram(argv[1], {}) : -1;
    if (pid <= 0 || !x11.WaitForWindow(TITLE, 10000, pid)) {
        std::fprintf(stderr, "the game's window did not open\n");
        if (pid > 0) WaitForExit(pid, 0);
        return 1;
    }
    std::vector<uint32_t> title = CaptureTitle(x11);
    x11.SendCloseRequest();
    WaitForExit(pid, 5000);
    if (title.empty() || !WritePpm(argv[2], title)) {
        std::fprintf(stderr, "no title frame with the prompt was written to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
