/*
 * Builds the game harness: the constructor fills a scratch data directory with the generated
 * assets, leaving out score files and any names in `missing`, then writes the score files given.
 * Start brings up GLFW, the host, the application and the window, in that order. Step renders,
 * swaps, delivers the queued key events and updates. Each render reads the back buffer into a
 * top-left-origin array of 0xRRGGBB values, which Pixel and Region index. HarnessHost sends only
 * paths under the talvex data prefix to the scratch directory; every other path goes to the real
 * host.
 */
#include "tests/game/harness.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "game/my_app.h"

namespace {

// The score files, and what saving them leaves or may leave beside them.
bool IsScoreFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Leaving out the tables and what saving leaves beside them means each harness starts with
    // only the score files it was given.
    for (const char* saved : {".dat", ".tmp", ".old", ".lock", ".commit"}) {
        if (extension == saved) return true;
    }
    return false;
}

bool IsMissing(const std::vector<std::string>& missing, const std::string& name) {
    for (const std::string& entry : missing) {
        if (entry == name) return true;
    }
    return false;
}

}  // namespace

String HarnessHost::ResolvePath(const String& path) {
    const String prefix(U"talvex://data/");
    if (!path.StartsWith(prefix)) return VxGlfwGame::ResolvePath(path);
    return String::From8Bit(data_dir_.c_str()) + String(U"/") + path.Slice(prefix.Length());
}

GameHarness::GameHarness(const std::vector<std::string>& missing,
                         const std::vector<std::pair<std::string, std::string>>& score_files) {
    for (const auto& entry : std::filesystem::directory_iterator(VX_GAME_ASSET_DIR)) {
        std::string name = entry.path().filename().string();
        if (IsScoreFile(entry.path()) || IsMissing(missing, name)) continue;
        std::filesystem::copy_file(entry.path(), data_.File(name));
    }
    // Score files from the asset directory were skipped above, so these are the only score files
    // the game finds.
    for (const auto& [name, bytes] : score_files) data_.Write(name, bytes);
    // A device that plays into nothing: the sounds load and play for real.
    setenv("ALSOFT_DRIVERS", "null", 1);
}

GameHarness::~GameHarness() = default;

void GameHarness::Start() {
    if (!glfwInit()) throw std::runtime_error("glfwInit failed");
    // The host is created only after glfwInit has succeeded, and it takes its own copy of the
    // scratch path.
    host_ = std::make_unique<HarnessHost>(data_.Path());
    StartApplication();
    host_->OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, GAME_WINDOW_FLAGS);
    // The clock starts with the game, so the birds stay away until a test moves it.
    glfwSetTime(0);
    host_->StartGame();
}

void GameHarness::PressKey(int key) { pending_.push_back({EVENT_KEY_DOWN, key}); }

void GameHarness::ReleaseKey(int key) { pending_.push_back({EVENT_KEY_UP, key}); }

void GameHarness::TypeChar(int c) { pending_.push_back({EVENT_KEY_CHAR, c}); }

void GameHarness::Step() {
    RenderOnly();
    glfwSwapBuffers(host_->Window());
    UpdateOnly();
}

void GameHarness::UpdateOnly() {
    std::vector<Event> events;
    // Swapping empties `pending_` before any event is delivered, so a key queued during this
    // update waits for the next Step.
    events.swap(pending_);
    for (const Event& e : events) host_->KeyEvent(e.event, e.data);
    host_->UpdateGame();
}

void GameHarness::LoseFocus() { host_->SuspendGame(); }

void GameHarness::RegainFocus() { host_->ResumeGame(); }

void GameHarness::RenderOnly() {
    host_->RenderGame();
    CapturePixels();
}

void GameHarness::CapturePixels() {
    width_ = host_->WindowWidth();
    height_ = host_->WindowHeight();
    // Four bytes per pixel; packing alignment 1 keeps each row exactly width * 4 bytes, which the
    // row offset below assumes.
    std::vector<unsigned char> rgba(static_cast<size_t>(width_) * height_ * 4);
    // Waits until the frame is fully drawn before it is read back.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    // GL rows run bottom to top.
    for (int y = 0; y < height_; ++y) {
        // Window row y reads GL row height - 1 - y: with a height of 480, the top row 0 comes from
        // GL row 479.
        const unsigned char* row = &rgba[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
        for (int x = 0; x < width_; ++x) {
            pixels_[static_cast<size_t>(y) * width_ + x] =
                row[x * 4] << 16 | row[x * 4 + 1] << 8 | row[x * 4 + 2];
        }
    }
}

// There is no bounds check: x and y must lie inside the last captured frame.
uint32_t GameHarness::Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

std::vector<uint32_t> GameHarness::Region(int x, int y, int width, int height) const {
    std::vector<uint32_t> region;
    // Row by row, top to bottom, so the result holds width * height values in reading order.
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) region.push_back(Pixel(column, row));
    }
    return region;
}
