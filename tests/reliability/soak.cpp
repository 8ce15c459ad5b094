// Soak driver: the real game under its harness's host, played by a fixed
// script for a given number of update ticks (default 1,000,000), with a frame
// drawn every few ticks as the host's loop does. Every 50,000 ticks it prints
// the resident memory, the live heap (garbage included until the next full
// collection), the bytes counted toward the next full collection and the
// number of full collections so far; at the end it checks the heap and
// reports what stays live once every garbage object is gone. It exits non-zero if the heap is broken
// or the game stopped accepting games. Not part of the test run: see README.
//   reliability_soak [ticks]
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "game/board.h"
#include "game/my_app.h"
#include "host/key_codes.h"
#include "runtime/gc.h"
#include "runtime/gc_check.h"
#include "tests/game/harness.h"

namespace {

constexpr long DEFAULT_TICKS = 1000000;
constexpr long SAMPLE_EVERY = 50000;
// The host's loop draws about five frames per update; one in four keeps the
// drawing path busy without making the run mostly frames.
constexpr long RENDER_EVERY = 4;
const char NAME_CHARS[] = "abcdefghijklmnopqrstuvwxyz!1234567890A ";

// The script's own generator, so the game's random sequence is left alone.
class Script {
public:
    uint32_t Next(uint32_t range) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % range;
    }

private:
    uint32_t state_ = 2024;
};

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak {
public:
    explicit Soak(const std::string& data_dir) : host_(std::make_unique<HarnessHost>(data_dir)) {}

    void Start() {
        StartApplication();
        host_->OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, 0);
        host_->SetSwapInterval(0);
        host_->StartGame();
    }

    void Tick(long tick) {
        if (tick % RENDER_EVERY == 0) {
            host_->RenderGame();
            glfwSwapBuffers(host_->Window());
            CountCollection();
        }
        Play();
        bool was_waiting = waitingForStart == 1;
        host_->UpdateGame();
        CountCollection();
        if (was_waiting && waitingForStart == 0) ++games_started_;
    }

    long FullCollections() const { return full_collections_; }
    long GamesStarted() const { return games_started_; }

private:
    void Key(int event, int data) {
        host_->KeyEvent(event, data);
        CountCollection();
    }

    // Arrows and Space at random while playing, Down held now and then so
    // games end; names typed (with mistakes) and entered after a game over.
    void Play() {
        if (waitingForStart == 1 && script_.Next(8) == 0) {
            Key(EVENT_KEY_DOWN, KEY_SPACE);
            Key(EVENT_KEY_UP, KEY_SPACE);
        }
        if (enteringName == 1) {
            uint32_t pick = script_.Next(sizeof NAME_CHARS + 1);
            int c =
                pick < sizeof NAME_CHARS - 1 ? NAME_CHARS[pick] : (pick % 2 ? CHAR_BACKSPACE : CHAR_ENTER);
            Key(EVENT_KEY_CHAR, c);
            return;
        }
        static const int keys[] = {KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_DOWN};
        int key = keys[script_.Next(4)];
        Key(script_.Next(2) ? EVENT_KEY_DOWN : EVENT_KEY_UP, key);
    }

    // A full collection leaves gc_new_bytes at zero as the notification ends.
    void CountCollection() {
        if (gc_new_bytes == 0 && last_new_bytes_ != 0) ++full_collections_;
        last_new_bytes_ = gc_new_bytes;
    }

    std::unique_ptr<HarnessHost> host_;
    Script script_;
    int last_new_bytes_ = 0;
    long full_collections_ = 0;
    long games_started_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    long ticks = argc > 1 ? std::atol(argv[1]) : DEFAULT_TICKS;
    if (!glfwInit()) return 2;
    gc_init();
    // Copies the generated assets into a scratch data directory.
    GameHarness data;
    Soak soak(data.Data().Path());
    soak.Start();
    std::printf("%10s %10s %12s %12s %10s %8s\n", "tick", "rss_kib", "live_bytes", "new_bytes", "full_gcs",
                "games");
    for (long tick = 1; tick <= ticks; ++tick) {
        soak.Tick(tick);
        if (tick % SAMPLE_EVERY == 0 || tick == ticks) {
            std::printf("%10ld %10ld %12d %12d %10ld %8ld\n", tick, resident_kib(), gc_live_bytes,
                        gc_new_bytes, soak.FullCollections(), soak.GamesStarted());
            std::fflush(stdout);
        }
    }
    std::string heap = gc_check_heap();
    if (!heap.empty()) {
        std::printf("heap check failed:\n%s", heap.c_str());
        return 1;
    }
    gc_settle();
    std::printf("live bytes after a settled collection: %d\n", gc_live_bytes);
    return soak.GamesStarted() > 0 ? 0 : 1;
}
