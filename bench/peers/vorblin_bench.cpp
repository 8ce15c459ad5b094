// The game itself, with the program entry's start-up, in four benchmark
// shapes:
//   vorblin_bench title [naive]   the title screen (the game unchanged)
//   vorblin_bench full [naive]    play with a full well, kept full every tick
//   vorblin_bench record TICKS    prints a scripted player's key events
//   vorblin_bench replay FILE     runs recorded ticks back to back, timing
//                                 every collection step
// "naive" draws through a device that issues one glBegin/glEnd per line,
// image or glyph instead of batching. GL draw calls are counted by wrapping
// the two draw entry points; VX_DRAW_LOG names a file that receives the count
// of every rendered frame, VX_BENCH_FRAMES ends the program after that many
// frames. Under callgrind, VX_BENCH_WARMUP zeroes the counts after that many
// frames (the rasteriser compiles its shaders during the first ones) and
// VX_BENCH_UNPACED gives every frame exactly one update, unpaced.
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/gl_draw_count.h"
#include "framework/app.h"
#include "game/board.h"
#include "game/my_app.h"
#include "graphics/context.h"
#include "graphics/device.h"
#include "graphics/surface.h"
#include "host/glfw_game.h"
#include "host/key_codes.h"
#include "runtime/error.h"
#include "runtime/gc.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#endif

namespace {

enum class Scene { TITLE, FULL };

Scene scene = Scene::TITLE;
enum class Device { BATCHING, NAIVE, DISCARDING };

Device device_kind = Device::BATCHING;

// One glBegin/glEnd per primitive, as a renderer without batching draws;
// everything else (state, surfaces, clearing) is the batching device's.
class NaiveGraphics : public gxtkGraphics {
public:
    int EndRender() override { return 0; }

    int DrawLine(float x1, float y1, float x2, float y2) override {
        glColor4ubv(reinterpret_cast<const GLubyte*>(&packedColor));
        glBegin(GL_LINES);
        Vertex(x1, y1, 0.5f);
        Vertex(x2, y2, 0.5f);
        glEnd();
        return 0;
    }

    int DrawSurface(gxtkSurface* surface, float x, float y) override {
        return DrawSurfaceRect(surface, x, y, 0, 0, surface->Width(), surface->Height());
    }

    int DrawSurfaceRect(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                        int srcH) override {
        float u0 = srcX * surface->uscale, v0 = srcY * surface->vscale;
        float u1 = (srcX + srcW) * surface->uscale, v1 = (srcY + srcH) * surface->vscale;
        glEnable(GL_TEXTURE_2D);
        surface->Bind();
        glColor4ubv(reinterpret_cast<const GLubyte*>(&packedColor));
        glBegin(GL_QUADS);
        TexturedVertex(x, y, u0, v0);
        TexturedVertex(x + srcW, y, u1, v0);
        TexturedVertex(x + srcW, y + srcH, u1, v1);
        TexturedVertex(x, y + srcH, u0, v1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        return 0;
    }

private:
    void Vertex(float x, float y, float offset) {
        glVertex2f(ix * x + jx * y + tx + offset, iy * x + jy * y + ty + offset);
    }
    void TexturedVertex(float x, float y, float u, float v) {
        glTexCoord2f(u, v);
        Vertex(x, y, 0);
    }
};

// Keeps the drawing context's work and drops the primitives: the device
// allocates nothing while drawing, so the game's allocation pattern is whole,
// and a replay is not held back by rasterising frames nobody sees.
class DiscardingGraphics : public gxtkGraphics {
public:
    int Clear(float, float, float) override { return 0; }
    int DrawLine(float, float, float, float) override { return 0; }
    int DrawSurface(gxtkSurface*, float, float) override { return 0; }
    int DrawSurfaceRect(gxtkSurface*, float, float, int, int, int, int) override { return 0; }
};

// Tile kinds that never make a line of three in any direction: neighbours
// across, down and on both diagonals always differ.
int PatternKind(int column, int row) { return (column + 2 * row) % TILE_KINDS + 1; }

constexpr int PIECE_COLUMN = 3;
constexpr int PIECE_ROW = 2;

// The whole well filled, the piece's three cells held by the piece itself.
void FillWell() {
    Array<Array<int>> well = board;
    for (int column = 0; column < WELL_COLUMNS; ++column) {
        for (int row = 0; row < WELL_ROWS; ++row) well[column][row] = PatternKind(column, row);
    }
    for (int row = 0; row <= PIECE_ROW; ++row) well[PIECE_COLUMN][row] = 0;
    pieceColumn = PIECE_COLUMN;
    pieceRow = PIECE_ROW;
    pieceBottom = PatternKind(PIECE_COLUMN, PIECE_ROW);
    pieceMiddle = PatternKind(PIECE_COLUMN, PIECE_ROW - 1);
    pieceTop = PatternKind(PIECE_COLUMN, PIECE_ROW - 2);
    waitingForStart = 0;
    enteringName = 0;
}

class BenchApp : public c_MyApp {
public:
    int Create() override {
        if (device_kind != Device::BATCHING) {
            gxtkGraphics* graphics = device_kind == Device::NAIVE
                                         ? static_cast<gxtkGraphics*>(new NaiveGraphics)
                                         : new DiscardingGraphics;
            theDelegate->graphics = graphics;
            SetGraphicsDevice(graphics);
        }
        c_MyApp::Create();
        if (std::getenv("VX_BENCH_UNPACED")) SetUpdateHz(0);
        if (scene == Scene::FULL) FillWell();
        return 0;
    }

    // The landing that a full well causes at the fall step is undone every
    // tick, so the scene stays the same for the whole run.
    int Update() override {
        c_MyApp::Update();
        if (scene == Scene::FULL) FillWell();
        return 0;
    }
};

double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

struct StepStats {
    long steps = 0;
    double total = 0;
    double longest = 0;
    long longest_at = 0;
    long over_1ms = 0;
    int most_marked = 0;
    long cycles = 0;
    long long allocated = 0;
};

class BenchHost : public VxGlfwGame {
public:
    void RenderGame() override {
        if (frames_ == warmup_) CALLGRIND_ZERO_STATS;
        long before = gl_draw_calls;
        VxGlfwGame::RenderGame();
        ++frames_;
        if (draw_log_) std::fprintf(draw_log_, "%ld\n", gl_draw_calls - before);
        if (frame_limit_ > 0 && frames_ >= frame_limit_) std::exit(0);
    }

    void CollectGarbage() override {
        stats.allocated +=
            gc_new_bytes >= bytes_after_step_ ? gc_new_bytes - bytes_after_step_ : gc_new_bytes;
        int colour = gc_unmarked_colour;
        int marked = gc_marked_bytes;
        double start = ThreadSeconds();
        VxGlfwGame::CollectGarbage();
        double step = ThreadSeconds() - start;
        ++stats.steps;
        stats.total += step;
        if (step > stats.longest) stats.longest = step, stats.longest_at = stats.steps;
        if (step > 1e-3) ++stats.over_1ms;
        if (gc_unmarked_colour != colour) {
            ++stats.cycles;
        } else {
            stats.most_marked = std::max(stats.most_marked, gc_marked_bytes - marked);
        }
        bytes_after_step_ = gc_new_bytes;
    }

    void OpenBenchWindow() { OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, GAME_WINDOW_FLAGS); }

    StepStats stats;

private:
    FILE* draw_log_ = std::getenv("VX_DRAW_LOG") ? std::fopen(std::getenv("VX_DRAW_LOG"), "w") : nullptr;
    long frame_limit_ = std::getenv("VX_BENCH_FRAMES") ? std::atol(std::getenv("VX_BENCH_FRAMES")) : 0;
    long warmup_ = std::getenv("VX_BENCH_WARMUP") ? std::atol(std::getenv("VX_BENCH_WARMUP")) : 0;
    long frames_ = 0;
    int bytes_after_step_ = 0;
};

// The program entry's start-up, with the benchmark's host and application.
BenchHost* StartUp() {
    glfwInit();
    BenchHost* host = new BenchHost;
    host->ReadDesktopMode();
    install_signal_handlers();
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    gc_init();
    StartApplication<BenchApp>();
    return host;
}

// A scripted player, the same every run: starts each game with space, then
// moves, turns and drops at random; types a name after each game over.
struct KeyPress {
    long tick;
    int event;
    int data;
};

int Record(long ticks) {
    uint32_t seed = 20261212;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    const int moves[] = {KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_DOWN};
    std::printf("ticks %ld\n", ticks);
    for (long tick = 0; tick < ticks; ++tick) {
        int roll = next(16);
        if (roll < 4) {
            int key = moves[roll];
            std::printf("%ld %d %d\n%ld %d %d\n", tick, EVENT_KEY_DOWN, key, tick, EVENT_KEY_UP, key);
        } else if (roll == 4) {
            // A name letter and Enter: ignored while playing, a name at its end.
            std::printf("%ld %d %d\n%ld %d %d\n", tick, EVENT_KEY_CHAR, 'a' + next(26), tick, EVENT_KEY_CHAR,
                        CHAR_ENTER);
        }
    }
    return 0;
}

std::vector<KeyPress> ReadRecording(const char* path, long* ticks) {
    std::vector<KeyPress> presses;
    FILE* in = std::fopen(path, "r");
    if (!in) return presses;
    if (std::fscanf(in, "ticks %ld", ticks) != 1) *ticks = 0;
    KeyPress press;
    while (std::fscanf(in, "%ld %d %d", &press.tick, &press.event, &press.data) == 3)
        presses.push_back(press);
    std::fclose(in);
    return presses;
}

// Every tick: its key events, one update, one frame; no sleeping, so the run
// shows the collector's share of the game's own work.
int Replay(const char* path) {
    long ticks = 0;
    std::vector<KeyPress> presses = ReadRecording(path, &ticks);
    if (presses.empty()) {
        std::fprintf(stderr, "vorblin_bench: no key events in %s\n", path);
        return 1;
    }
    device_kind = Device::DISCARDING;
    BenchHost* host = StartUp();
    host->OpenBenchWindow();
    host->StartGame();
    host->stats = StepStats();
    double start = ThreadSeconds();
    size_t next = 0;
    for (long tick = 0; tick < ticks; ++tick) {
        for (; next < presses.size() && presses[next].tick <= tick; ++next)
            host->KeyEvent(presses[next].event, presses[next].data);
        host->UpdateGame();
        host->RenderGame();
    }
    double seconds = ThreadSeconds() - start;
    const StepStats& s = host->stats;
    std::printf(
        "ticks=%ld steps=%ld cycles=%ld alloc_bytes_per_tick=%.0f tick_us=%.1f step_mean_us=%.2f "
        "step_max_us=%.1f step_max_at=%ld steps_over_1ms=%ld most_marked_bytes=%d collector_share=%.3f\n",
        ticks, s.steps, s.cycles, static_cast<double>(s.allocated) / ticks, seconds / ticks * 1e6,
        s.total / s.steps * 1e6, s.longest * 1e6, s.longest_at, s.over_1ms, s.most_marked, s.total / seconds);
    std::fflush(stdout);
    std::_Exit(0);
}

int RunScene(Scene which, bool naive_device) {
    scene = which;
    device_kind = naive_device ? Device::NAIVE : Device::BATCHING;
    BenchHost* host = StartUp();
    host->Run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "title";
    bool naive_device = argc > 2 && std::strcmp(argv[2], "naive") == 0;
    if (std::strcmp(mode, "record") == 0 && argc > 2) return Record(std::atol(argv[2]));
    if (std::strcmp(mode, "replay") == 0 && argc > 2) return Replay(argv[2]);
    if (std::strcmp(mode, "full") == 0) return RunScene(Scene::FULL, naive_device);
    if (std::strcmp(mode, "title") == 0) return RunScene(Scene::TITLE, naive_device);
    std::fputs("usage: vorblin_bench title|full [naive] | record TICKS | replay FILE\n", stderr);
    return 2;
}
