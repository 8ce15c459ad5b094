// The real executable on screens of its own: a high-density desktop (Xft.dpi
// 192) doubles the window and keeps the tiles' pixels sharp, F11 on a
// 1920x1080 screen shows the game at twice its size in the middle of a black
// screen and gives the window back, and a game quit in full screen starts in
// full screen. It only reads the score files beside it, and keeps its
// settings in a directory of the test's own.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <memory>

#include "tests/support/environment_entry.h"
#include "tests/support/private_x_server.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sleep.h"
#include "tests/support/x11_window.h"

namespace {

constexpr char TITLE[] = "Vorblin Tessels";
constexpr int ORIGIN_X = 20;
constexpr int ORIGIN_Y = 8;
constexpr int TILE = 32;
constexpr int TILE_FRAMES = 12;
constexpr int PIECE_COLUMN = 3;
constexpr int WELL_ROWS = 13;
constexpr uint32_t TOP_LINE = 0xFF00FF;
constexpr uint32_t LAST_LINE = 0x2FD0FF;

// The game started for one test, and stopped with it whatever the test's end.
class GameProcess {
public:
    GameProcess() : pid_(SpawnProgram(VX_GAME_EXECUTABLE, {})) {}
    ~GameProcess() {
        if (pid_ > 0) WaitForExit(pid_, 0);
    }
    int Pid() const { return pid_; }
    int Wait(int timeout_ms) {
        int status = WaitForExit(pid_, timeout_ms);
        pid_ = -1;
        return status;
    }

private:
    int pid_;
};

struct Screen {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool AllBlack(int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (At(x, y) != 0) return false;
            }
        }
        return true;
    }
};

Screen Capture(X11Window& x11) {
    Screen screen;
    screen.pixels = x11.Capture(&screen.width, &screen.height);
    return screen;
}

// Polls until the window has the size; a bounded number of rounds.
bool WaitForSize(X11Window& x11, int width, int height, Screen* screen) {
    for (int round = 0; round < 50; ++round) {
        *screen = Capture(x11);
        if (screen->width == width && screen->height == height) return true;
        SleepMs(100);
    }
    return false;
}

// The tile sheet as the game loads it: RGBA, the frames side by side.
struct TileSheet {
    std::unique_ptr<unsigned char, void (*)(void*)> rgba{nullptr, stbi_image_free};
    int width = 0;
    int height = 0;

    TileSheet() {
        int depth = 0;
        rgba.reset(stbi_load(VX_GAME_DATA_DIR "/slk_pixmonsis2.png", &width, &height, &depth, 4));
    }
    const unsigned char* Texel(int frame, int x, int y) const {
        return rgba.get() + (static_cast<size_t>(y) * width + frame * TILE + x) * 4;
    }
};

// Whether every fully opaque texel of the frame shows as a block of scale x
// scale screen pixels of exactly its colour, the cell's top-left pixel at (x, y).
bool ShowsFrameInBlocks(const Screen& screen, const TileSheet& sheet, int frame, int x, int y, int scale) {
    for (int ty = 0; ty < TILE; ++ty) {
        for (int tx = 0; tx < TILE; ++tx) {
            const unsigned char* texel = sheet.Texel(frame, tx, ty);
            if (texel[3] != 255) continue;
            uint32_t colour = static_cast<uint32_t>(texel[0]) << 16 | texel[1] << 8 | texel[2];
            for (int i = 0; i < scale * scale; ++i) {
                if (screen.At(x + tx * scale + i % scale, y + ty * scale + i / scale) != colour) return false;
            }
        }
    }
    return true;
}

// Whether some cell of the piece's column shows some tile frame in blocks.
bool PieceColumnShowsATile(const Screen& screen, const TileSheet& sheet, int scale) {
    for (int row = 0; row < WELL_ROWS; ++row) {
        for (int frame = 0; frame < TILE_FRAMES; ++frame) {
            int x = (ORIGIN_X + TILE * PIECE_COLUMN) * scale, y = (ORIGIN_Y + TILE * row) * scale;
            if (ShowsFrameInBlocks(screen, sheet, frame, x, y, scale)) return true;
        }
    }
    return false;
}

TEST(DisplayProcess, HighDensityDesktopDoublesTheWindowAndKeepsEveryTilePixelSharp) {
    PrivateXServer xserver("1280x1024");
    ASSERT_TRUE(xserver.Running());
    ASSERT_TRUE(xserver.MergeResources("Xft.dpi: 192\n"));
    TileSheet sheet;
    ASSERT_TRUE(sheet.rgba);
    ASSERT_EQ(sheet.width, TILE * TILE_FRAMES);
    X11Window x11;
    ASSERT_TRUE(x11.Connected());
    GameProcess game;
    ASSERT_GT(game.Pid(), 0);
    ASSERT_TRUE(x11.WaitForWindow(TITLE, 10000, game.Pid()));

    Screen screen;
    EXPECT_TRUE(WaitForSize(x11, 480, 960, &screen)) << screen.width << "x" << screen.height;
    x11.TapKey(XK_space);
    SleepMs(1500);
    ASSERT_TRUE(WaitForSize(x11, 480, 960, &screen));
    EXPECT_TRUE(PieceColumnShowsATile(screen, sheet, 2));

    x11.SendCloseRequest();
    EXPECT_EQ(game.Wait(5000), 0);
}

// The game's area on the full 1920x1080 screen: 480x960 pixels from (720, 60).
constexpr int FULL_WIDTH = 1920, FULL_HEIGHT = 1080;
constexpr int AREA_LEFT = 720, AREA_TOP = 60, AREA_RIGHT = 1200, AREA_BOTTOM = 1020;

void ExpectGameAtScaleTwoOnBlack(const Screen& screen) {
    EXPECT_TRUE(screen.AllBlack(0, 0, FULL_WIDTH, AREA_TOP));
    EXPECT_TRUE(screen.AllBlack(0, AREA_BOTTOM, FULL_WIDTH, FULL_HEIGHT));
    EXPECT_TRUE(screen.AllBlack(0, 0, AREA_LEFT, FULL_HEIGHT));
    EXPECT_TRUE(screen.AllBlack(AREA_RIGHT, 0, FULL_WIDTH, FULL_HEIGHT));
    // Each line of the grid is two pixels thick, where twice its units put it.
    for (int y : {0, 1}) {
        int top_y = AREA_TOP + 2 * ORIGIN_Y + y, last_y = AREA_TOP + 2 * (ORIGIN_Y + TILE * 13) + y;
        EXPECT_EQ(screen.At(AREA_LEFT + 2 * (ORIGIN_X + 100), top_y), TOP_LINE) << y;
        EXPECT_EQ(screen.At(AREA_LEFT + 2 * (ORIGIN_X + 100), last_y), LAST_LINE) << y;
        EXPECT_EQ(screen.At(AREA_LEFT + 2 * (ORIGIN_X + TILE * 6) + y, AREA_TOP + 2 * (ORIGIN_Y + 16)),
                  LAST_LINE)
            << y;
    }
}

// The settings a game writes, for the test's games alone.
class SettingsDirectory {
public:
    std::string File() const { return config_.Read("vorblin-tessels/settings.conf"); }

private:
    ScratchDir config_{"vx-display-settings"};
    EnvironmentEntry config_home_{"XDG_CONFIG_HOME", config_.Path()};
};

TEST(DisplayProcess, F11SwitchesToAFullScreenAtScaleTwoCentredAndBack) {
    SettingsDirectory settings;
    PrivateXServer xserver("1920x1080");
    ASSERT_TRUE(xserver.Running());
    X11Window x11;
    ASSERT_TRUE(x11.Connected());
    GameProcess game;
    ASSERT_GT(game.Pid(), 0);
    ASSERT_TRUE(x11.WaitForWindow(TITLE, 10000, game.Pid()));
    Screen screen;
    ASSERT_TRUE(WaitForSize(x11, 240, 480, &screen));

    x11.TapKey(XK_F11);
    ASSERT_TRUE(WaitForSize(x11, FULL_WIDTH, FULL_HEIGHT, &screen)) << screen.width << "x" << screen.height;
    // Frames drawn at the window's size may still be on the screen.
    SleepMs(200);
    ASSERT_TRUE(WaitForSize(x11, FULL_WIDTH, FULL_HEIGHT, &screen));
    ExpectGameAtScaleTwoOnBlack(screen);

    x11.TapKey(XK_F11);
    ASSERT_TRUE(WaitForSize(x11, 240, 480, &screen)) << screen.width << "x" << screen.height;
    SleepMs(200);
    ASSERT_TRUE(WaitForSize(x11, 240, 480, &screen));
    EXPECT_EQ(screen.At(ORIGIN_X + 100, ORIGIN_Y), TOP_LINE);
    EXPECT_EQ(screen.At(ORIGIN_X + 100, ORIGIN_Y + TILE * 13), LAST_LINE);

    // Closing from the full screen ends the program as from the window.
    x11.TapKey(XK_F11);
    ASSERT_TRUE(WaitForSize(x11, FULL_WIDTH, FULL_HEIGHT, &screen));
    x11.SendCloseRequest();
    EXPECT_EQ(game.Wait(5000), 0);
}

TEST(DisplayProcess, AGameQuitInFullScreenStartsInFullScreenAndOneQuitInTheWindowInTheWindow) {
    SettingsDirectory settings;
    PrivateXServer xserver("1920x1080");
    ASSERT_TRUE(xserver.Running());
    X11Window x11;
    ASSERT_TRUE(x11.Connected());
    Screen screen;
    {
        GameProcess game;
        ASSERT_TRUE(x11.WaitForWindow(TITLE, 10000, game.Pid()));
        ASSERT_TRUE(WaitForSize(x11, 240, 480, &screen));
        x11.TapKey(XK_F11);
        ASSERT_TRUE(WaitForSize(x11, FULL_WIDTH, FULL_HEIGHT, &screen));
        SleepMs(200);
        x11.SendCloseRequest();
        EXPECT_EQ(game.Wait(5000), 0);
    }
    EXPECT_NE(settings.File().find("fullscreen = yes\n"), std::string::npos) << settings.File();
    {
        GameProcess game;
        ASSERT_TRUE(x11.WaitForWindow(TITLE, 10000, game.Pid()));
        ASSERT_TRUE(WaitForSize(x11, FULL_WIDTH, FULL_HEIGHT, &screen))
            << screen.width << "x" << screen.height;
        SleepMs(200);
        ASSERT_TRUE(WaitForSize(x11, FULL_WIDTH, FULL_HEIGHT, &screen));
        ExpectGameAtScaleTwoOnBlack(screen);
        x11.TapKey(XK_F11);
        ASSERT_TRUE(WaitForSize(x11, 240, 480, &screen));
        SleepMs(200);
        x11.SendCloseRequest();
        EXPECT_EQ(game.Wait(5000), 0);
    }
    EXPECT_NE(settings.File().find("fullscreen = no\n"), std::string::npos) << settings.File();
    GameProcess game;
    ASSERT_TRUE(x11.WaitForWindow(TITLE, 10000, game.Pid()));
    SleepMs(500);
    EXPECT_TRUE(WaitForSize(x11, 240, 480, &screen)) << screen.width << "x" << screen.height;
    x11.SendCloseRequest();
    EXPECT_EQ(game.Wait(5000), 0);
}

}  // namespace
