// The whole game on a pad, without a single keyboard event: a pad plugged in
// after the start starts a game, plays it to a score and a game over, and
// enters and saves the name. The real application runs under the harness;
// only GLFW's view of the pad is made up, behind the host's joystick reader.
// The player looks at the well as anyone would, to choose where each piece
// goes.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "framework/input_device.h"
#include "game/board.h"
#include "game/pad_name_entry.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "tests/game/harness.h"
#include "tests/support/fake_joysticks.h"

namespace {

constexpr int PAD_JID = 2;
constexpr int START_COLUMN = 3;
constexpr int MAX_STEPS_PER_PIECE = 200;
constexpr int MAX_PIECES = 200;

// Where a piece goes, and how often it is cycled before it moves.
struct Placement {
    int column;
    int cycles;
};

int StackTop(int column) {
    for (int row = 0; row < WELL_ROWS; ++row) {
        if (board[column][row] != 0) return row;
    }
    return WELL_ROWS;
}

int Kind(int column, int row) { return row < WELL_ROWS ? board[column][row] : 0; }

// The piece's (bottom, middle) after some cycles: each cycle moves every
// kind one place down, the bottom one to the top.
std::pair<int, int> CycledBottom(int cycles) {
    int kinds[3] = {pieceBottom, pieceMiddle, pieceTop};
    return {kinds[(3 - cycles) % 3], kinds[(4 - cycles) % 3]};
}

// A vertical triple completed on top of some column, if the piece can make one.
std::optional<Placement> TriplePlacement() {
    for (int column = 0; column < WELL_COLUMNS; ++column) {
        int top = StackTop(column);
        int below_top = Kind(column, top), second = Kind(column, top + 1);
        if (below_top == 0 || top < 4) continue;
        for (int cycles = 0; cycles < 3; ++cycles) {
            auto [bottom, middle] = CycledBottom(cycles);
            bool pair_on_one = bottom == middle && middle == below_top;
            bool one_on_pair = bottom == below_top && below_top == second;
            if (pair_on_one || one_on_pair) return Placement{column, cycles};
        }
    }
    return std::nullopt;
}

// Spread over the lowest stacks until a triple turns up.
Placement LowestStack() {
    int best = 0;
    for (int column = 1; column < WELL_COLUMNS; ++column) {
        if (StackTop(column) > StackTop(best)) best = column;
    }
    return {best, 0};
}

class PadGameTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        ClearFakeJoysticks();
        game_.Start();
        game_.Host().SetJoystickReader(fake_joystick_reader);
        game_.Step();
        fake_joysticks[PAD_JID] = FakeJoystick::Gamepad();
        game_.Host().JoystickChanged(PAD_JID, GLFW_CONNECTED);
    }
    void TearDown() override { ClearFakeJoysticks(); }

    static void Set(int button, bool down) {
        fake_joysticks[PAD_JID].pad.buttons[button] = down ? GLFW_PRESS : GLFW_RELEASE;
    }

    void HoldFor(int button, int steps) {
        Set(button, true);
        for (int i = 0; i < steps; ++i) game_.Step();
        Set(button, false);
    }

    // One press: a tick with the button down, one with it up.
    void Press(int button) {
        HoldFor(button, 1);
        game_.Step();
    }

    // Cycles and moves the new piece, then drops it until the next piece
    // comes or the game is over.
    void Place(Placement placement) {
        for (int i = 0; i < placement.cycles; ++i) Press(GLFW_GAMEPAD_BUTTON_A);
        int shift = placement.column - pieceColumn;
        HoldFor(shift < 0 ? GLFW_GAMEPAD_BUTTON_DPAD_LEFT : GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, std::abs(shift));
        Set(GLFW_GAMEPAD_BUTTON_DPAD_DOWN, true);
        int row = pieceRow;
        for (int i = 0; i < MAX_STEPS_PER_PIECE && pieceRow >= row && waitingForStart == 0; ++i) {
            row = pieceRow;
            game_.Step();
        }
        Set(GLFW_GAMEPAD_BUTTON_DPAD_DOWN, false);
    }

    // Places pieces until a triple scores, then drops the rest straight down
    // until the well is full.
    void PlayToGameOver() {
        for (int piece = 0; piece < MAX_PIECES && waitingForStart == 0; ++piece) {
            std::optional<Placement> triple = TriplePlacement();
            if (score > 0) {
                Place({START_COLUMN, 0});
            } else {
                Place(triple ? *triple : LowestStack());
            }
        }
    }

    GameHarness game_;
};

TEST_F(PadGameTest, APadPluggedInAfterTheStartPlaysAWholeGameAndSavesTheName) {
    Press(GLFW_GAMEPAD_BUTTON_START);
    ASSERT_EQ(waitingForStart, 0);
    PlayToGameOver();
    ASSERT_EQ(waitingForStart, 1);
    ASSERT_EQ(enteringName, 1);
    ASSERT_TRUE(game_.StepUntil(WellSettled, 100));
    int final_score = score;
    ASSERT_GT(final_score, 0);

    // b, then a, then 0 offered and saved at once by Start.
    for (int button :
         {GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_A,
          GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_DOWN}) {
        Press(button);
    }
    EXPECT_EQ(NameOnScreen(), String(U"ba0"));
    EXPECT_EQ(enteringName, 1);
    Press(GLFW_GAMEPAD_BUTTON_START);
    EXPECT_EQ(enteringName, 0);
    EXPECT_EQ(waitingForStart, 1) << "the Start that saves must not also start a game";
    EXPECT_EQ(game_.Data().Read("score_names.dat"), "ba0");
    std::string padded = std::to_string(final_score);
    padded.insert(0, 5 - padded.size(), '0');
    EXPECT_EQ(game_.Data().Read("score_data.dat"), padded);
    EXPECT_EQ(scoreNames[1], String(U"ba0"));

    Press(GLFW_GAMEPAD_BUTTON_START);
    EXPECT_EQ(waitingForStart, 0) << "the next Start starts the next game";
}

// A D-pad held when the pad goes moves the piece no further.
TEST_F(PadGameTest, APadUnpluggedDuringPlayLeavesNothingHeld) {
    Press(GLFW_GAMEPAD_BUTTON_START);
    ASSERT_EQ(waitingForStart, 0);
    Set(GLFW_GAMEPAD_BUTTON_DPAD_LEFT, true);
    game_.Step();
    int column = pieceColumn;
    ASSERT_EQ(column, START_COLUMN - 1);
    fake_joysticks[PAD_JID] = FakeJoystick();
    game_.Host().JoystickChanged(PAD_JID, GLFW_DISCONNECTED);
    for (int i = 0; i < 3; ++i) game_.Step();
    EXPECT_EQ(pieceColumn, column);
}

}  // namespace
