// The real application on a real window, driven through the host's
// notifications in the order of the host's loop (render, swap, input events,
// update) but without the loop itself and without waiting for real time, so a
// test can play a scripted game deterministically. The game's data directory
// is a scratch copy of the generated assets; the score files a player keeps
// beside the real executable are never touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/glfw_game.h"
#include "host/key_codes.h"
#include "tests/support/scratch_dir.h"

// The GLFW host with the data directory moved to a scratch directory; every
// other path, and everything else, is the real host's.
class HarnessHost final : public VxGlfwGame {
public:
    explicit HarnessHost(std::string data_dir) : data_dir_(std::move(data_dir)) {}
    String ResolvePath(const String& path) override;

private:
    std::string data_dir_;
};

class GameHarness {
public:
    // The data directory gets every generated asset except those named in
    // `missing`, and the score files given. Nothing touches the display yet.
    explicit GameHarness(const std::vector<std::string>& missing = {},
                         const std::vector<std::pair<std::string, std::string>>& score_files = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Needs an X display. Starts the program as its entry does: global initialisation (which reads
    // the score files), the application, the window and the start notification.
    void Start();
    const ScratchDir& Data() const { return data_; }
    // The real host, once started.
    HarnessHost& Host() { return *host_; }

    // Input events wait for the next Step, as the host delivers them after a frame.
    void PressKey(int key);
    void ReleaseKey(int key);
    void TypeChar(int c);

    // One turn of the host's loop: a frame (its pixels kept), then the queued
    // events, then one update.
    void Step();
    // Steps until done() holds, at most max_steps times; whether it held.
    template <class Done>
    bool StepUntil(Done done, int max_steps) {
        for (int i = 0; i < max_steps && !done(); ++i) Step();
        return done();
    }
    // A frame alone, its pixels kept; no update follows.
    void RenderOnly();
    // The queued events, then one update, without a frame before them.
    void UpdateOnly();
    // The window loses or regains the focus, as the host's loop notices it.
    void LoseFocus();
    void RegainFocus();

    // The last frame's pixel at window coordinates (origin top left), 0xRRGGBB.
    uint32_t Pixel(int x, int y) const;
    // The last frame's pixels of a window rectangle.
    std::vector<uint32_t> Region(int x, int y, int width, int height) const;

private:
    struct Event {
        int event;
        int data;
    };
    void CapturePixels();

    ScratchDir data_;
    std::unique_ptr<HarnessHost> host_;
    std::vector<Event> pending_;
    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};
