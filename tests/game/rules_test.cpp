// The rules on prepared wells, without a window: sounds are not loaded, so
// every effect is skipped, and keys reach a real input device.
#include "game/rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "host/key_codes.h"
#include "tests/game/well_picture.h"

namespace {

constexpr int CLEARS_FOR_BONUS = 10;

class RulesTest : public testing::Test {
protected:
    void SetUp() override {
        InitFrameworkGlobals();
        InitBoardGlobals();
        InitAssetGlobals();
        inputDevice = new c_InputDevice;
    }

    static void StartPlaying(int column, int row) {
        waitingForStart = 0;
        pieceColumn = column;
        pieceRow = row;
    }

    // One tick with these keys held (and hit) during it.
    static void TickWithKeys(const std::vector<int>& keys) {
        for (int key : keys) inputDevice->PressKey(key);
        UpdateTick();
        inputDevice->EndUpdate();
        for (int key : keys) inputDevice->ReleaseKey(key);
    }
};

// ---- Lines: runs of 3 to 6 in each direction ----

struct Direction {
    const char* name;
    int columnStep;
    int rowStep;
};

const Direction DIRECTIONS[] = {
    {"Horizontal", 1, 0},
    {"Vertical", 0, 1},
    {"DownRight", 1, 1},
    {"DownLeft", -1, 1},
};

// Tile i of a run of `length` tiles, in the order the passes walk them (the
// top one first, the left one first in a row), ending on the bottom row.
std::pair<int, int> RunCell(const Direction& direction, int length, int i) {
    int first_row = WELL_ROWS - 1 - direction.rowStep * (length - 1);
    int first_column = direction.columnStep < 0 ? WELL_COLUMNS - 1 : 0;
    return {first_column + direction.columnStep * i, first_row + direction.rowStep * i};
}

// A kind other than `kind` that differs from each of its neighbours in every
// direction, so supports never form lines of their own.
int SupportKind(int kind, int column, int row) {
    int others[5];
    for (int k = 1, n = 0; k <= TILE_KINDS; ++k) {
        if (k != kind) others[n++] = k;
    }
    return others[(column + 2 * row) % 5];
}

// The run of `kind` stands on supports reaching down to the bottom row.
void PrepareRun(const Direction& direction, int length, int kind) {
    PrepareWell({});
    for (int i = 0; i < length; ++i) {
        auto [column, row] = RunCell(direction, length, i);
        board[column][row] = kind;
        for (int below = row + 1; below < WELL_ROWS; ++below) {
            if (board[column][below] == 0) board[column][below] = SupportKind(kind, column, below);
        }
    }
}

class LineRunTest : public RulesTest, public testing::WithParamInterface<std::tuple<Direction, int, int>> {};

// Exactly three tiles go per line found: the first three in walk order, then
// the next three if the run is long enough; the rest of the run stays.
TEST_P(LineRunTest, ClearsWholeTriplesInWalkOrder) {
    auto [direction, length, kind] = GetParam();
    PrepareRun(direction, length, kind);
    int cleared = 3 * (length / 3);

    ResolveBoard();

    for (int i = 0; i < length; ++i) {
        auto [column, row] = RunCell(direction, length, i);
        EXPECT_EQ(board[column][row], i < cleared ? 0 : kind) << "tile " << i;
    }
    EXPECT_EQ(score, 100 * (length / 3));
    EXPECT_EQ(clearsSinceBonus, length / 3);
    EXPECT_TRUE(BorderIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Runs, LineRunTest,
                         testing::Combine(testing::ValuesIn(DIRECTIONS), testing::Range(3, 7),
                                          testing::Values(1, 6)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Of" +
                                    std::to_string(std::get<1>(info.param)) + "Kind" +
                                    std::to_string(std::get<2>(info.param));
                         });

// ---- Whole frames of ResolveBoard on pictured wells ----

struct FrameCase {
    const char* name;
    WellPicture before;
    int frames;
    WellPicture after;
    int score;
};

const FrameCase FRAME_CASES[] = {
    {"RowOfFourKeepsTheFourth", {"1111.."}, 1, {"...1.."}, 100},
    {"RowOfSixIsTwoTriples", {"111111"}, 1, {"......"}, 200},
    {"RunAtTheRightEdge", {"...222"}, 1, {"......"}, 100},
    {"TwoEqualAreNoLine", {"11.1.."}, 1, {"11.1.."}, 0},
    // The corner tile lies on a row and a column: the row, found first,
    // takes it, and the column keeps its two other tiles, which then settle.
    {"HorizontalBeforeVertical", {"1.....", "1.....", "111..."}, 1, {"1.....", "......", "1....."}, 100},
    {"VerticalBeforeDiagonal", {"3.....", "33....", "323..."}, 1, {"......", ".3....", ".23..."}, 100},
    // Tiles that fall in one frame are tested again in the next.
    {"ChainNeedsTheNextFrame", {".22...", "2111.."}, 1, {"......", "222..."}, 100},
    {"ChainScoresAgain", {".22...", "2111.."}, 2, {"......", "......"}, 200},
    {"KindSixIsATileLikeTheOthers", {"6.....", "6.....", "6....."}, 1, {"......", "......", "......"}, 100},
    {"KindsOutsideOneToSixNeverClear", {"777..."}, 1, {"777..."}, 0},
};

class FrameTest : public RulesTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, SettlesAsPictured) {
    const FrameCase& c = GetParam();
    PrepareWell(c.before);
    for (int frame = 0; frame < c.frames; ++frame) ResolveBoard();
    EXPECT_EQ(WellBottom(static_cast<int>(c.after.size())), c.after);
    EXPECT_EQ(score, c.score);
}

// What waits for a game's final score relies on this: settled exactly when a
// frame would change neither the well nor the score.
TEST_P(FrameTest, SettledExactlyWhenAFrameChangesNothing) {
    PrepareWell(GetParam().before);
    bool settled = WellSettled();
    WellPicture before = WellBottom(WELL_ROWS);
    ResolveBoard();
    EXPECT_EQ(settled, WellBottom(WELL_ROWS) == before && score == 0);
}

INSTANTIATE_TEST_SUITE_P(Wells, FrameTest, testing::ValuesIn(FRAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Gravity: a stack of n tiles over a gap needs n frames ----

class GravityTest : public RulesTest, public testing::WithParamInterface<int> {};

TEST_P(GravityTest, StackClosesAGapOneTilePerFrameLowestFirst) {
    int height = GetParam();
    WellPicture picture;
    for (int i = 0; i < height; ++i) picture.push_back(i % 2 == 0 ? "2....." : "3.....");
    picture.push_back("......");
    PrepareWell(picture);

    for (int frame = 1; frame <= height; ++frame) {
        ResolveBoard();
        // After f frames the lowest f tiles have moved down one row.
        for (int i = 0; i < height; ++i) {
            int original_row = WELL_ROWS - 1 - height + i;
            bool moved = i >= height - frame;
            EXPECT_EQ(board[0][original_row + (moved ? 1 : 0)], i % 2 == 0 ? 2 : 3)
                << "frame " << frame << ", tile " << i;
        }
        EXPECT_EQ(board[0][WELL_ROWS - 1 - frame], 0) << "the gap after frame " << frame;
    }
    EXPECT_EQ(board[0][WELL_ROWS - 1 - height], 0);
    EXPECT_EQ(score, 0);
}

INSTANTIATE_TEST_SUITE_P(Stacks, GravityTest, testing::Range(1, 5),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

// ---- The bonus on every tenth triple ----

struct BonusCase {
    const char* name;
    int clearsBefore;
    WellPicture well;
    int score;
    int clearsAfter;
};

class BonusTest : public RulesTest, public testing::WithParamInterface<BonusCase> {};

TEST_P(BonusTest, TenthTripleEarnsOneHundredMore) {
    const BonusCase& c = GetParam();
    clearsSinceBonus = c.clearsBefore;
    PrepareWell(c.well);
    ResolveBoard();
    EXPECT_EQ(score, c.score);
    EXPECT_EQ(clearsSinceBonus, c.clearsAfter);
}

INSTANTIATE_TEST_SUITE_P(Counts, BonusTest,
                         testing::Values(BonusCase{"ThreeAfterEight", 8, {"111..."}, 100, 9},
                                         BonusCase{"ThreeAfterNine", 9, {"111..."}, 200, 0},
                                         BonusCase{"SixAfterEight", 8, {"111111"}, 300, 0},
                                         BonusCase{"SixAfterNine", 9, {"111111"}, 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, ADueBonusIsNotSettled) {
    clearsSinceBonus = CLEARS_FOR_BONUS;
    EXPECT_FALSE(WellSettled());
    ResolveBoard();
    EXPECT_EQ(score, 100);
    EXPECT_TRUE(WellSettled());
}

TEST_F(RulesTest, TenTriplesInOneGameScoreElevenHundred) {
    for (int triple = 0; triple < 10; ++triple) {
        PrepareWell({"444..."});
        ResolveBoard();
    }
    EXPECT_EQ(score, 1100);
    EXPECT_EQ(clearsSinceBonus, 0);
}

// ---- Sideways moves ----

struct MoveCase {
    const char* name;
    WellPicture well;
    int column;
    int row;
    std::vector<int> keys;
    int expectedColumn;
};

const MoveCase MOVE_CASES[] = {
    {"LeftIntoFreeColumn", {}, 3, 5, {KEY_LEFT}, 2},
    {"RightIntoFreeColumn", {}, 3, 5, {KEY_RIGHT}, 4},
    {"NeverPastTheLeftEdge", {}, 0, 5, {KEY_LEFT}, 0},
    {"NeverPastTheRightEdge", {}, 5, 5, {KEY_RIGHT}, 5},
    // Rows 10 to 12 of the well; the piece's bottom tile is in row 10.
    {"BlockedAtTheBottomTilesRow", {"..1...", "..2...", "..3..."}, 3, 10, {KEY_LEFT}, 3},
    {"BlockedAtTheRowBelow", {"......", "....2.", "....3."}, 3, 10, {KEY_RIGHT}, 3},
    // The rows of the middle and top tiles are not tested.
    {"FreeBesideTheUpperTiles", {"..1...", "......", "......"}, 3, 11, {KEY_LEFT}, 2},
    {"BothArrowsMoveLeftAndBack", {}, 3, 5, {KEY_LEFT, KEY_RIGHT}, 3},
};

class MoveTest : public RulesTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovesWhenTheTargetIsFree) {
    const MoveCase& c = GetParam();
    PrepareWell(c.well);
    StartPlaying(c.column, c.row);
    TickWithKeys(c.keys);
    EXPECT_EQ(pieceColumn, c.expectedColumn);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTest, testing::ValuesIn(MOVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, HeldArrowCrossesTheWellOneColumnPerTick) {
    StartPlaying(3, 5);
    for (int expected : {2, 1, 0, 0, 0}) {
        inputDevice->PressKey(KEY_LEFT);
        UpdateTick();
        inputDevice->EndUpdate();
        EXPECT_EQ(pieceColumn, expected);
    }
}

// ---- Taps shorter than a tick ----

struct KeyEvent {
    int key;
    bool down;
};

struct TapCase {
    const char* name;
    WellPicture well;
    // Between two ticks, in this order; keys still down are released after the tick.
    std::vector<KeyEvent> events;
    int expectedColumn;
};

const TapCase TAP_CASES[] = {
    {"LeftTap", {}, {{KEY_LEFT, true}, {KEY_LEFT, false}}, 2},
    {"RightTap", {}, {{KEY_RIGHT, true}, {KEY_RIGHT, false}}, 4},
    {"TapThenHeldMovesOnce", {}, {{KEY_LEFT, true}, {KEY_LEFT, false}, {KEY_LEFT, true}}, 2},
    {"TapsOfBothArrowsMoveLeftAndBack",
     {},
     {{KEY_LEFT, true}, {KEY_LEFT, false}, {KEY_RIGHT, true}, {KEY_RIGHT, false}},
     3},
    // Rows 10 to 12 of the well; the piece's bottom tile is in row 10.
    {"TapIntoAnOccupiedColumn", {"..1...", "..2...", "..3..."}, {{KEY_LEFT, true}, {KEY_LEFT, false}}, 3},
};

class TapTest : public RulesTest, public testing::WithParamInterface<TapCase> {};

// The tick finds the key up again, yet the press moves the piece once; the
// next tick, without a press, moves nothing.
TEST_P(TapTest, ATapBetweenTicksMovesOnce) {
    const TapCase& c = GetParam();
    PrepareWell(c.well);
    StartPlaying(3, 10);
    for (const KeyEvent& e : c.events) {
        if (e.down) {
            inputDevice->PressKey(e.key);
        } else {
            inputDevice->ReleaseKey(e.key);
        }
    }
    UpdateTick();
    inputDevice->EndUpdate();
    EXPECT_EQ(pieceColumn, c.expectedColumn);
    for (int key : {KEY_LEFT, KEY_RIGHT}) inputDevice->ReleaseKey(key);
    UpdateTick();
    EXPECT_EQ(pieceColumn, c.expectedColumn);
}

INSTANTIATE_TEST_SUITE_P(Taps, TapTest, testing::ValuesIn(TAP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, ArrowsDoNothingWhileWaiting) {
    pieceColumn = 3;
    pieceRow = 0;
    TickWithKeys({KEY_LEFT});
    EXPECT_EQ(pieceColumn, 3);
}

// ---- Ticks, rotation and starting ----

TEST_F(RulesTest, TickCyclesZeroToSixAndTheDownArrowHoldsItAtZero) {
    std::vector<int> ticks;
    for (int i = 0; i < 8; ++i) {
        UpdateTick();
        ticks.push_back(tick);
    }
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    StartPlaying(3, 0);
    TickWithKeys({KEY_DOWN});
    EXPECT_EQ(tick, 0);
}

TEST_F(RulesTest, SpaceWhilePlayingMovesEachKindUpAndTheTopToTheBottom) {
    StartPlaying(3, 4);
    pieceTop = 1;
    pieceMiddle = 2;
    pieceBottom = 3;
    TickWithKeys({KEY_SPACE});
    EXPECT_EQ(std::make_tuple(pieceTop, pieceMiddle, pieceBottom), std::make_tuple(2, 3, 1));
}

TEST_F(RulesTest, SpaceWhileWaitingStartsAGameWithThePreparedPiece) {
    PrepareWell({"123..."});
    Array<Array<int>> old_well = board;
    pieceColumn = 4;
    pieceRow = -1;
    score = 700;
    clearsSinceBonus = 5;
    pieceBottom = 2;
    pieceMiddle = 2;
    pieceTop = 5;
    TickWithKeys({KEY_SPACE});
    EXPECT_EQ(waitingForStart, 0);
    EXPECT_EQ(pieceRow, 0);
    EXPECT_EQ(pieceColumn, 4);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(clearsSinceBonus, 5);
    EXPECT_EQ(std::make_tuple(pieceBottom, pieceMiddle, pieceTop), std::make_tuple(2, 2, 5));
    EXPECT_FALSE(board.get().SameBuffer(old_well));
    EXPECT_EQ(WellBottom(1), WellPicture{"......"});
}

// ---- The fall step and landing ----

struct FallCase {
    const char* name;
    WellPicture well;
    int rowBefore;
    bool lands;
    WellPicture after;
};

// The piece falls in column 3 with kinds bottom 1, middle 2, top 4.
const FallCase FALL_CASES[] = {
    {"FallsOneRow", {}, 5, false, {"......"}},
    {"LandsOnTheFloor", {}, 11, true, {"...4..", "...2..", "...1.."}},
    {"LandsOnAStack", {"...5..", "...6.."}, 9, true, {"...4..", "...2..", "...1..", "...5..", "...6.."}},
    {"FallsFreelyTwoRowsAboveTheStack", {"......", "...6.."}, 8, false, {"......", "...6.."}},
};

class FallTest : public RulesTest, public testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, LandsInTheStepThatReachesTheStackOrFloor) {
    const FallCase& c = GetParam();
    PrepareWell(c.well);
    StartPlaying(3, c.rowBefore);
    pieceBottom = 1;
    pieceMiddle = 2;
    pieceTop = 4;
    FallStep();
    EXPECT_EQ(WellBottom(static_cast<int>(c.after.size())), c.after);
    if (c.lands) {
        EXPECT_EQ(pieceRow, 0);
        EXPECT_EQ(pieceColumn, 3);
        EXPECT_EQ(waitingForStart, 0);
    } else {
        EXPECT_EQ(pieceRow, c.rowBefore + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Falls, FallTest, testing::ValuesIn(FALL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, NoFallStepUnlessTickIsZeroDuringAGame) {
    StartPlaying(2, 4);
    tick = 1;
    FallStep();
    EXPECT_EQ(pieceRow, 4);
    tick = 0;
    waitingForStart = 1;
    FallStep();
    EXPECT_EQ(pieceRow, 4);
}

TEST_F(RulesTest, LandingAtRowOneEndsTheGameAndLosesTheTopTile) {
    WellPicture full(12, "......");
    for (int i = 1; i < 12; ++i) full[i] = i % 2 ? "...3.." : "...5..";
    PrepareWell(full);
    StartPlaying(3, 0);
    score = 1200;
    playerName = String(U"ab");
    pieceBottom = 1;
    pieceMiddle = 2;
    pieceTop = 4;
    FallStep();
    EXPECT_EQ(board[3][1], 1);
    EXPECT_EQ(board[3][0], 2);
    EXPECT_EQ(waitingForStart, 1);
    EXPECT_EQ(tick, 1);
    EXPECT_EQ(enteringName, 1);
    EXPECT_EQ(playerName.Length(), 0);
    EXPECT_EQ(score, 1200);
    EXPECT_EQ(pieceRow, 0);
    EXPECT_EQ(pieceColumn, 3);
    EXPECT_TRUE(BorderIsEmpty());
}

// ---- New pieces ----

TEST_F(RulesTest, NewPiecesHoldTwoOrThreeKindsFromOneToFive) {
    std::set<int> kinds_seen;
    bool two_equal_seen = false;
    for (int i = 0; i < 2000; ++i) {
        NewPiece();
        for (int kind : {pieceBottom, pieceMiddle, pieceTop}) {
            ASSERT_GE(kind, 1);
            ASSERT_LE(kind, PIECE_KINDS);
            kinds_seen.insert(kind);
        }
        ASSERT_FALSE(pieceBottom == pieceMiddle && pieceMiddle == pieceTop);
        two_equal_seen |= pieceBottom == pieceMiddle || pieceMiddle == pieceTop || pieceBottom == pieceTop;
    }
    EXPECT_EQ(kinds_seen.size(), 5u);
    EXPECT_TRUE(two_equal_seen);
}

TEST_F(RulesTest, NewPieceDrawsBottomMiddleTopFromTheSequence) {
    NewPiece();
    int drawn[3] = {pieceBottom, pieceMiddle, pieceTop};
    randomSeed = 1234;
    int expected[3];
    for (int& kind : expected) kind = static_cast<int>(Random() * 5 + 1);
    if (expected[0] == expected[1] && expected[1] == expected[2]) GTEST_SKIP() << "first draw was redrawn";
    EXPECT_EQ(std::vector<int>(drawn, drawn + 3), std::vector<int>(expected, expected + 3));
}

}  // namespace
