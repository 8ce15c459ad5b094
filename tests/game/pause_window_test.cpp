// Pausing the real application on a real window (Xvfb) through the host's
// notifications: what the paused frame shows and hides, by its pixels; the
// focus loss that the host reports; and the sounds, in OpenAL's own state.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/audio_device.h"
#include "audio/sound.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/pause.h"
#include "tests/game/harness.h"
#include "tests/game/well_picture.h"

namespace {

constexpr int ORIGIN_X = 20;
constexpr int ORIGIN_Y = 8;
constexpr int BOTTOM_ROW = WELL_ROWS - 1;

class PauseWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        game_.Start();
        game_.Step();
        TapKey(KEY_SPACE);
        game_.Step();
        ASSERT_EQ(waitingForStart, 0);
    }

    void TapKey(int key) {
        game_.PressKey(key);
        game_.ReleaseKey(key);
    }

    // The cell's pixels in the last frame.
    std::vector<uint32_t> Cell(int column, int row) const {
        return game_.Region(ORIGIN_X + TILE_SIZE * column + 2, ORIGIN_Y + TILE_SIZE * row + 2, TILE_SIZE - 4,
                            TILE_SIZE - 4);
    }

    // The middle rows of the well, where the paused screen writes.
    std::vector<uint32_t> Middle() const {
        return game_.Region(ORIGIN_X, ORIGIN_Y + TILE_SIZE * 5, TILE_SIZE * WELL_COLUMNS, TILE_SIZE * 3);
    }

    static ALint SourceState(int channel) {
        ALint state = 0;
        alGetSourcei(audio_device->channels[channel].source, AL_SOURCE_STATE, &state);
        return state;
    }

    GameHarness game_;
};

// A pause must not be a free look at the stack: the tiles and the piece go,
// the words come; the countdown shows the well again, unchanged.
TEST_F(PauseWindowTest, PausedFrameHidesTheTilesAndThePiece) {
    game_.Step();
    std::vector<uint32_t> empty = Cell(0, BOTTOM_ROW);
    PrepareWell({"1.2.3."});
    // The last frame before the pause is the pausing step's own.
    TapKey(KEY_ESCAPE);
    game_.Step();
    ASSERT_EQ(pauseState, PauseState::PAUSED);
    std::vector<uint32_t> tile = Cell(0, BOTTOM_ROW);
    std::vector<uint32_t> piece = Cell(pieceColumn, pieceRow);
    std::vector<uint32_t> middle = Middle();
    ASSERT_NE(tile, empty);

    game_.Step();
    EXPECT_EQ(Cell(0, BOTTOM_ROW), empty);
    EXPECT_NE(Cell(pieceColumn, pieceRow), piece);
    EXPECT_NE(Middle(), middle) << "no word of the pause in the middle of the well";

    TapKey(KEY_ESCAPE);
    game_.Step();
    game_.Step();
    ASSERT_EQ(pauseState, PauseState::COUNTING_DOWN);
    EXPECT_EQ(Cell(0, BOTTOM_ROW), tile);
    EXPECT_EQ(Cell(pieceColumn, pieceRow), piece);
}

// The host suspends the game while its window has no focus; the game is
// still paused when the focus returns, and the frames drawn meanwhile hide
// the well.
TEST_F(PauseWindowTest, FocusLossLeavesTheGamePausedWhenTheFocusReturns) {
    PrepareWell({"1.2.3."});
    game_.Step();
    std::vector<uint32_t> tile = Cell(0, BOTTOM_ROW);
    int row = pieceRow;

    game_.LoseFocus();
    for (int i = 0; i < 20; ++i) game_.Step();
    game_.RegainFocus();
    for (int i = 0; i < 20; ++i) game_.Step();
    EXPECT_EQ(pauseState, PauseState::PAUSED);
    EXPECT_EQ(pieceRow, row);
    EXPECT_NE(Cell(0, BOTTOM_ROW), tile);
}

// A sound that plays when the game pauses waits through the pause, and
// through the host's own suspension, and goes on when play does.
TEST_F(PauseWindowTest, PlayingSoundsPauseAndResumeWithTheGame) {
    constexpr int CHANNEL = 1;
    ASSERT_TRUE(gameOverSound.get());
    PlaySound(gameOverSound, CHANNEL, 0);
    ASSERT_EQ(SourceState(CHANNEL), AL_PLAYING);

    TapKey(KEY_ESCAPE);
    game_.Step();
    EXPECT_EQ(SourceState(CHANNEL), AL_PAUSED);
    game_.LoseFocus();
    game_.Step();
    game_.RegainFocus();
    game_.Step();
    EXPECT_EQ(SourceState(CHANNEL), AL_PAUSED) << "the focus came back, the game is still paused";

    TapKey(KEY_ESCAPE);
    for (int i = 0; i < COUNTDOWN_UPDATES; ++i) game_.Step();
    EXPECT_EQ(SourceState(CHANNEL), AL_PAUSED) << "the countdown is still part of the pause";
    game_.Step();
    ASSERT_EQ(pauseState, PauseState::RUNNING);
    EXPECT_EQ(SourceState(CHANNEL), AL_PLAYING);
}

}  // namespace
