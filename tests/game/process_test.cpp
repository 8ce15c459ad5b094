// The real executable on the test's X server: real key presses start a game
// and move the piece, the screen shows the grid's shades, a focus loss pauses
// the game, and a close request ends the program with status 0. It only reads
// the score files beside it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/support/sleep.h"
#include "tests/support/x11_window.h"

namespace {

constexpr int ORIGIN_X = 20;
constexpr int ORIGIN_Y = 8;
constexpr int TILE = 32;
constexpr uint32_t TOP_LINE = 0xFF00FF;
constexpr uint32_t LAST_LINE = 0x2FD0FF;

struct Screen {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // A line lands on one of the three pixels across its coordinate.
    bool LineNear(int x, int y, int dx, int dy, uint32_t colour) const {
        for (int i = -1; i <= 1; ++i) {
            if (At(x + i * dx, y + i * dy) == colour) return true;
        }
        return false;
    }
    std::vector<uint32_t> Column(int column, int rows) const {
        std::vector<uint32_t> region;
        for (int y = ORIGIN_Y + 2; y < ORIGIN_Y + TILE * rows; ++y) {
            for (int x = ORIGIN_X + TILE * column + 2; x < ORIGIN_X + TILE * (column + 1) - 2; ++x) {
                region.push_back(At(x, y));
            }
        }
        return region;
    }
    // The left of the title's score table (its line numbers), drawn in a
    // new colour every frame, left of where the piece is placed.
    // The middle rows of the well, where the paused screen writes.
    std::vector<uint32_t> Middle() const {
        std::vector<uint32_t> region;
        for (int y = ORIGIN_Y + TILE * 5; y < ORIGIN_Y + TILE * 8; ++y) {
            for (int x = ORIGIN_X; x < ORIGIN_X + TILE * 6; ++x) region.push_back(At(x, y));
        }
        return region;
    }
    std::vector<uint32_t> TitleTable() const {
        std::vector<uint32_t> region;
        for (int y = ORIGIN_Y + 100; y < ORIGIN_Y + 290; ++y) {
            for (int x = ORIGIN_X; x < ORIGIN_X + 90; ++x) region.push_back(At(x, y));
        }
        return region;
    }
};

Screen Capture(X11Window& x11) {
    Screen screen;
    screen.pixels = x11.Capture(&screen.width, &screen.height);
    return screen;
}

// Whether the title table stays the same over several frames.
bool TitleTableStill(X11Window& x11) {
    std::vector<uint32_t> first = Capture(x11).TitleTable();
    for (int i = 0; i < 5; ++i) {
        SleepMs(50);
        if (Capture(x11).TitleTable() != first) return false;
    }
    return true;
}

TEST(GameProcess, KeysStartAndMoveThePieceAndCloseEndsWithStatusZero) {
    X11Window x11;
    if (!x11.Connected()) GTEST_SKIP() << "no X display";
    int pid = SpawnProgram(VX_GAME_EXECUTABLE, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(x11.WaitForWindow("Vorblin Tessels", 10000, pid));
    SleepMs(300);

    Screen title = Capture(x11);
    ASSERT_EQ(title.width, 240);
    ASSERT_EQ(title.height, 480);
    EXPECT_TRUE(title.LineNear(ORIGIN_X + 100, ORIGIN_Y, 0, 1, TOP_LINE));
    EXPECT_TRUE(title.LineNear(ORIGIN_X + 100, ORIGIN_Y + TILE * 13, 0, 1, LAST_LINE));
    EXPECT_TRUE(title.LineNear(ORIGIN_X + TILE * 6, ORIGIN_Y + 16, 1, 0, LAST_LINE));
    EXPECT_FALSE(TitleTableStill(x11)) << "the title's table changes colour every frame";

    x11.TapKey(XK_space);
    SleepMs(300);
    EXPECT_TRUE(TitleTableStill(x11)) << "the game did not start";

    Screen placed = Capture(x11);
    x11.PressKey(XK_Left);
    SleepMs(600);
    x11.ReleaseKey(XK_Left);
    SleepMs(100);
    Screen moved = Capture(x11);
    EXPECT_NE(moved.Column(0, 6), placed.Column(0, 6)) << "no tile arrived in the leftmost column";

    x11.SendCloseRequest();
    EXPECT_EQ(WaitForExit(pid, 5000), 0);
}

// The window loses its focus during play: the game pauses, hiding the well,
// and is still paused when the focus comes back; Escape resumes it.
TEST(GameProcess, FocusLossPausesTheGameUntilEscape) {
    X11Window x11;
    if (!x11.Connected()) GTEST_SKIP() << "no X display";
    int pid = SpawnProgram(VX_GAME_EXECUTABLE, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(x11.WaitForWindow("Vorblin Tessels", 10000, pid));
    x11.Focus();
    SleepMs(300);
    x11.TapKey(XK_space);
    SleepMs(300);
    Screen running = Capture(x11);

    x11.FocusElsewhere();
    SleepMs(400);
    Screen paused = Capture(x11);
    EXPECT_NE(paused.Column(3, 3), running.Column(3, 3)) << "the piece is still shown";
    EXPECT_NE(paused.Middle(), running.Middle()) << "no word of the pause";

    x11.Focus();
    SleepMs(400);
    Screen back = Capture(x11);
    EXPECT_EQ(back.pixels, paused.pixels) << "the game did not stay paused";

    x11.TapKey(XK_Escape);
    SleepMs(1500);
    Screen resumed = Capture(x11);
    EXPECT_NE(resumed.Column(3, 13), paused.Column(3, 13)) << "the piece did not come back";
    EXPECT_NE(resumed.Middle(), paused.Middle()) << "the pause's words are still shown";

    x11.SendCloseRequest();
    EXPECT_EQ(WaitForExit(pid, 5000), 0);
}

}  // namespace
