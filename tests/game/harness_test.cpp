// Whole games of the real application on a real window (Xvfb), driven through
// the host's notifications: scripted play, the saved files, and the frame's
// pixels.
#include "tests/game/harness.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/asset_files.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/score_table.h"
#include "tests/game/well_picture.h"
#include "tests/support/full_disk.h"

namespace {

constexpr int ORIGIN_X = 20;
constexpr int ORIGIN_Y = 8;
constexpr uint32_t TOP_LINE = 0xFF00FF;
constexpr uint32_t LAST_LINE = 0x2FD0FF;

class HarnessTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }

    // The cell's pixels in the last frame.
    static std::vector<uint32_t> Cell(const GameHarness& game, int column, int row) {
        return game.Region(ORIGIN_X + TILE_SIZE * column + 2, ORIGIN_Y + TILE_SIZE * row + 2, TILE_SIZE - 4,
                           TILE_SIZE - 4);
    }

    // Whether one of the three pixels across a line at (x, y) has its colour:
    // a line lands on one of the pixels next to its coordinate.
    static bool LineNear(const GameHarness& game, int x, int y, int dx, int dy, uint32_t colour) {
        for (int i = -1; i <= 1; ++i) {
            if (game.Pixel(x + i * dx, y + i * dy) == colour) return true;
        }
        return false;
    }

    static void StartGame(GameHarness& game) {
        game.Step();
        game.PressKey(KEY_SPACE);
        game.ReleaseKey(KEY_SPACE);
        game.Step();
        ASSERT_EQ(waitingForStart, 0);
    }

    // Holds the down arrow until the game is over.
    static void DropUntilGameOver(GameHarness& game) {
        game.PressKey(KEY_DOWN);
        ASSERT_TRUE(game.StepUntil([] { return waitingForStart == 1; }, 3000));
        game.ReleaseKey(KEY_DOWN);
    }

    static void TypeName(GameHarness& game, const std::string& name) {
        for (char c : name) {
            game.TypeChar(c);
            game.Step();
        }
    }

    // Fills column 3 from row 2 down with kinds that form no line.
    static void PrepareFullColumn() {
        WellPicture column;
        for (int row = 2; row < WELL_ROWS; ++row) column.push_back(row % 2 ? "...3.." : "...5..");
        PrepareWell(column);
    }
};

// Left once, then down: the piece's bottom tile completes a row of three,
// which clears; the game then runs to its end and the name is saved with the
// score of the game that ended, although a new game has started meanwhile.
TEST_F(HarnessTest, ScriptedGameScoresEndsAndSavesTheEndedGamesScore) {
    GameHarness game;
    game.Start();
    StartGame(game);
    int bottom = pieceBottom, middle = pieceMiddle, top = pieceTop;
    board[0][12] = bottom;
    board[1][12] = bottom;

    game.PressKey(KEY_LEFT);
    game.Step();
    game.ReleaseKey(KEY_LEFT);
    ASSERT_EQ(pieceColumn, 2);
    game.PressKey(KEY_DOWN);
    ASSERT_TRUE(game.StepUntil([] { return score > 0; }, 50));
    game.ReleaseKey(KEY_DOWN);
    game.Step();
    game.Step();
    EXPECT_EQ(score, 100);
    std::string upper = "......", lower = "......";
    upper[2] = static_cast<char>('0' + top);
    lower[2] = static_cast<char>('0' + middle);
    EXPECT_EQ(WellBottom(2), (WellPicture{upper, lower}));

    DropUntilGameOver(game);
    int ended = score;
    ASSERT_GE(ended, 100);
    EXPECT_EQ(enteringName, 1);

    StartGame(game);
    EXPECT_EQ(score, 0);
    TypeName(game, "ab");
    game.TypeChar(CHAR_ENTER);
    game.Step();
    EXPECT_EQ(enteringName, 1) << "two characters are not a name";
    TypeName(game, "c\r");
    EXPECT_EQ(enteringName, 0);
    char field[6];
    std::snprintf(field, sizeof field, "%05d", ended);
    EXPECT_EQ(game.Data().Read("score_names.dat"), "abc");
    EXPECT_EQ(game.Data().Read("score_data.dat"), field);
}

TEST_F(HarnessTest, FrameShowsTheGridShadesAndTheTileLooks) {
    GameHarness game;
    game.Start();
    game.RenderOnly();
    EXPECT_TRUE(LineNear(game, ORIGIN_X + 100, ORIGIN_Y, 0, 1, TOP_LINE));
    EXPECT_TRUE(LineNear(game, ORIGIN_X + 100, ORIGIN_Y + TILE_SIZE * WELL_ROWS, 0, 1, LAST_LINE));
    // A vertical line, away from every horizontal one.
    EXPECT_TRUE(LineNear(game, ORIGIN_X + TILE_SIZE * WELL_COLUMNS, ORIGIN_Y + 16, 1, 0, LAST_LINE));
    std::vector<uint32_t> empty = Cell(game, 5, 12);

    board[5][12] = 2;
    std::vector<std::vector<uint32_t>> looks;
    for (int t : {0, 3, 4, 6}) {
        tick = t;
        game.RenderOnly();
        looks.push_back(Cell(game, 5, 12));
    }
    EXPECT_NE(looks[0], empty);
    EXPECT_EQ(looks[0], looks[1]);
    EXPECT_EQ(looks[2], looks[3]);
    EXPECT_NE(looks[0], looks[2]);
}

TEST_F(HarnessTest, StartPromptBlinksWithTheTick) {
    GameHarness game;
    game.Start();
    auto prompt = [&] { return game.Region(ORIGIN_X - 2, ORIGIN_Y + 320, 100, 30); };
    tick = 0;
    game.RenderOnly();
    std::vector<uint32_t> hidden = prompt();
    tick = 3;
    game.RenderOnly();
    EXPECT_EQ(prompt(), hidden);
    tick = 4;
    game.RenderOnly();
    EXPECT_NE(prompt(), hidden);
}

TEST_F(HarnessTest, BirdsAppearOnlyAfterSixSeconds) {
    GameHarness game;
    game.Start();
    auto flock = [&] { return game.Region(ORIGIN_X + 120, ORIGIN_Y + 32, 64, 16); };
    glfwSetTime(5.9);
    game.RenderOnly();
    std::vector<uint32_t> without = flock();
    glfwSetTime(7.0);
    game.RenderOnly();
    EXPECT_NE(flock(), without);
}

// Without images the game goes on: the loader says which file is missing
// and the tiles are simply not drawn.
TEST_F(HarnessTest, MissingImagesAreSkipped) {
    testing::internal::CaptureStdout();
    GameHarness game(std::vector<std::string>(std::begin(GAME_IMAGE_FILES), std::end(GAME_IMAGE_FILES)));
    game.Start();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(TILE_SHEET_FILE), std::string::npos) << output;
    StartGame(game);
    std::vector<uint32_t> empty = Cell(game, 5, 12);
    board[5][12] = 2;
    game.Step();
    EXPECT_EQ(Cell(game, 5, 12), empty);
    DropUntilGameOver(game);
}

// Saving onto a full disk keeps the old table on disk, the new entry on the
// title screen and the game going, with one line on standard output.
TEST_F(HarnessTest, FullDiskKeepsTheOldFilesAndTheGameGoes) {
    const std::string names = "aaabbb", scores = "0090000800";
    GameHarness game({}, {{"score_names.dat", names}, {"score_data.dat", scores}});
    game.Start();
    FullDisk full_disk(game.Data().Path(), {{"score_names.dat", names}, {"score_data.dat", scores}});
    if (!full_disk.Mounted()) GTEST_SKIP() << "no permission to mount";
    StartGame(game);
    PrepareFullColumn();
    score = 1200;
    DropUntilGameOver(game);
    testing::internal::CaptureStdout();
    TypeName(game, "new\r");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "High scores not saved: cannot write score_names.dat\n");
    EXPECT_EQ(scoreNames[1], String(U"new"));
    game.Step();
    EXPECT_EQ(game.Data().Read("score_names.dat"), names);
    EXPECT_EQ(game.Data().Read("score_data.dat"), scores);
    for (const auto& entry : std::filesystem::directory_iterator(game.Data().Path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "score_names.dat" || name == "score_data.dat" || name == "filler" ||
                    name == "score_files.lock")
            << name;
    }
}

}  // namespace
