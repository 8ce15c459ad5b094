// The score saved for a game that ended is its final score: every point that
// its well still earns while it settles on the title screen after the last
// landing. Whole games of the real application under the harness, each ended
// by a piece landing on a prepared well whose column 3 reaches row 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "tests/game/harness.h"
#include "tests/game/well_picture.h"

namespace {

constexpr char NAMES_FILE[] = "score_names.dat";
constexpr char SCORES_FILE[] = "score_data.dat";
const std::string OLD_NAMES = "aaabbb";
const std::string OLD_SCORES = "0150001300";
constexpr int MAX_SETTLING_FRAMES = 100;

// The piece's bottom tile lands at row 1 on the two 1s below it: a vertical
// triple, cleared in the frame after the landing; it also makes the tenth
// triple since the last bonus.
const WellPicture TRIPLE_WELL = {
    "...1..",  // row 2
    "...1..",  // row 3
    "...3..",  // row 4
    "...5..",  // row 5
    "...3..",  // row 6
    "...5..",  // row 7
    "...3..",  // row 8
    "...5..",  // row 9
    "...3..",  // row 10
    "...5..",  // row 11
    "...3..",  // row 12
};

// The landing starts a chain that clears eleven triples (and so earns a
// bonus) over fifteen frames.
const WellPicture CHAIN_WELL = {
    ".....2",  // row 0
    "....25",  // row 1
    "...451",  // row 2
    "...235",  // row 3
    "...253",  // row 4
    "...612",  // row 5
    "...126",  // row 6
    "...362",  // row 7
    "...536",  // row 8
    "...352",  // row 9
    "...344",  // row 10
    "...652",  // row 11
    "...352",  // row 12
};

struct LastLanding {
    const WellPicture* well;
    int bottom;
    int middle;
    int scoreBefore;
    int clearsBefore;
};

const LastLanding LANDS_ON_A_TRIPLE = {&TRIPLE_WELL, 1, 2, 1200, 9};
const LastLanding STARTS_A_CHAIN = {&CHAIN_WELL, 5, 3, 0, 0};

class FinalScoreTest : public testing::Test {
protected:
    FinalScoreTest() : game_({}, {{NAMES_FILE, OLD_NAMES}, {SCORES_FILE, OLD_SCORES}}) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }

    void PressSpace() {
        game_.PressKey(KEY_SPACE);
        game_.ReleaseKey(KEY_SPACE);
        game_.Step();
    }

    // Plays a game whose falling piece ends it on the prepared well.
    void EndGameWith(const LastLanding& landing) {
        game_.Start();
        game_.Step();
        PressSpace();
        ASSERT_EQ(waitingForStart, 0);
        PrepareWell(*landing.well);
        pieceBottom = landing.bottom;
        pieceMiddle = landing.middle;
        pieceTop = 1;
        score = landing.scoreBefore;
        clearsSinceBonus = landing.clearsBefore;
        game_.PressKey(KEY_DOWN);
        ASSERT_TRUE(game_.StepUntil([] { return waitingForStart == 1; }, 10));
        game_.ReleaseKey(KEY_DOWN);
        ASSERT_EQ(enteringName, 1);
    }

    // The score on screen once the well has stopped earning.
    int SettledScore() {
        EXPECT_TRUE(game_.StepUntil(WellSettled, MAX_SETTLING_FRAMES));
        return score;
    }

    void TypeName(const std::string& name) {
        for (char c : name) {
            game_.TypeChar(c);
            game_.Step();
        }
    }

    bool NothingSaved() const {
        return game_.Data().Read(NAMES_FILE) == OLD_NAMES && game_.Data().Read(SCORES_FILE) == OLD_SCORES;
    }

    // Both files byte for byte, and the first four entries of the table.
    void ExpectSaved(const std::string& names, const std::string& scores,
                     const std::vector<int>& table) const {
        EXPECT_EQ(game_.Data().Read(NAMES_FILE), names);
        EXPECT_EQ(game_.Data().Read(SCORES_FILE), scores);
        std::string table_names;
        std::vector<int> table_scores;
        for (int entry = 1; entry <= 4; ++entry) {
            table_names += scoreNames[entry].ToUtf8();
            table_scores.push_back(scoreValues[entry]);
        }
        EXPECT_EQ(table_names, names);
        EXPECT_EQ(table_scores, table);
    }

    GameHarness game_;
};

TEST_F(FinalScoreTest, LastLandingThatClearsATripleSavesItsPointsAndTheBonus) {
    EndGameWith(LANDS_ON_A_TRIPLE);
    int final_score = SettledScore();
    ASSERT_EQ(final_score, 1400);
    TypeName("abc\r");
    ExpectSaved("aaaabcbbb", "015000140001300", {1500, 1400, 1300, 0});
}

// Enter comes while the chain still runs: the entry waits, and is saved (and
// shown in the title's table) in the very frame in which the well settles.
TEST_F(FinalScoreTest, EnterDuringAChainSavesOnceTheWellHasSettled) {
    EndGameWith(STARTS_A_CHAIN);
    TypeName("abc\r");
    ASSERT_EQ(enteringName, 0);
    int score_at_enter = score;
    for (int frame = 0; NothingSaved() && frame < MAX_SETTLING_FRAMES; ++frame) {
        ASSERT_FALSE(WellSettled());
        ASSERT_EQ(scoreValues[3], 0) << "the table shows the entry before it is saved";
        game_.Step();
    }
    EXPECT_TRUE(WellSettled());
    EXPECT_GT(score, score_at_enter);
    ASSERT_EQ(score, 1200);
    ExpectSaved("aaabbbabc", "015000130001200", {1500, 1300, 1200, 0});
}

// The new game replaces the well, so the ended game's score is taken then;
// the name finished during the next game belongs to the ended one.
TEST_F(FinalScoreTest, NameFinishedDuringTheNextGameSavesTheEndedGamesFinalScore) {
    EndGameWith(LANDS_ON_A_TRIPLE);
    int final_score = SettledScore();
    ASSERT_EQ(final_score, 1400);
    TypeName("ab");
    PressSpace();
    ASSERT_EQ(waitingForStart, 0);
    ASSERT_EQ(score, 0);
    TypeName("c\r");
    ExpectSaved("aaaabcbbb", "015000140001300", {1500, 1400, 1300, 0});
}

}  // namespace
