// Saving the score table when the data directory will not take it: read-only
// (the player's own directory takes it, or cannot be made), a score file that
// may not be written, a full disk, and the window closed in the middle of name
// entry. The game under its harness, played to a game over.
// Whatever happens, the files already on disk keep the old table, and the
// game goes on with the new entry on its title screen.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "host/game.h"
#include "tests/game/harness.h"
#include "tests/support/environment_entry.h"
#include "tests/support/full_disk.h"

namespace {

constexpr char NAMES_FILE[] = "score_names.dat";
constexpr char SCORES_FILE[] = "score_data.dat";
const std::string OLD_NAMES = "aaabbb";
const std::string OLD_SCORES = "0090000800";
constexpr int NEW_SCORE = 850;
constexpr int MAX_STEPS_TO_GAME_OVER = 20000;

// Starts a game and holds the down arrow until the well is full.
void play_to_name_entry(GameHarness& game) {
    game.Start();
    game.PressKey(KEY_SPACE);
    game.Step();
    game.ReleaseKey(KEY_SPACE);
    game.PressKey(KEY_DOWN);
    ASSERT_TRUE(game.StepUntil([] { return enteringName == 1; }, MAX_STEPS_TO_GAME_OVER));
    game.ReleaseKey(KEY_DOWN);
    // The score the player earned, once the well has stopped earning; the
    // table's behaviour does not depend on how.
    ASSERT_TRUE(game.StepUntil(WellSettled, MAX_STEPS_TO_GAME_OVER));
    score = NEW_SCORE;
}

void type_name_and_enter(GameHarness& game, const std::string& name) {
    for (char c : name) {
        game.TypeChar(c);
        game.Step();
    }
    game.TypeChar(CHAR_ENTER);
    game.Step();
}

class ScoreFaultTest : public testing::Test {
protected:
    ScoreFaultTest() : game_({}, {{NAMES_FILE, OLD_NAMES}, {SCORES_FILE, OLD_SCORES}}) {}

    void ExpectOldFilesIntact() const {
        EXPECT_EQ(game_.Data().Read(NAMES_FILE), OLD_NAMES);
        EXPECT_EQ(game_.Data().Read(SCORES_FILE), OLD_SCORES);
        for (const auto& entry : std::filesystem::directory_iterator(game_.Data().Path())) {
            for (const char* extension : {".tmp", ".old", ".commit"})
                EXPECT_NE(entry.path().extension(), extension);
        }
    }

    void ExpectNewEntryInMemory() const {
        EXPECT_EQ(scoreNames[2], String(U"xyz"));
        EXPECT_EQ(scoreValues[2], NEW_SCORE);
        EXPECT_EQ(scoreValues[3], 800);
    }

    GameHarness game_;
};

// A score file made read-only: left alone, by root too.
struct UnwritableCase {
    const char* name;
    const char* read_only_file;
};

const UnwritableCase UNWRITABLE_CASES[] = {
    {"NamesFile", "score_names.dat"},
    {"ScoresFile", "score_data.dat"},
};

class UnwritableScoreFileTest : public ScoreFaultTest, public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableScoreFileTest, TableUpdatedInMemoryAndOneLineNamesTheFile) {
    const UnwritableCase& c = GetParam();
    std::filesystem::permissions(game_.Data().File(c.read_only_file), std::filesystem::perms::owner_read);
    play_to_name_entry(game_);
    testing::internal::CaptureStdout();
    type_name_and_enter(game_, "xyz");
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(output, std::string("High scores not saved: cannot write ") + c.read_only_file + "\n");
    ExpectNewEntryInMemory();
    ExpectOldFilesIntact();
    // The game goes on: the title screen shows the new table.
    game_.Step();
    EXPECT_EQ(enteringName, 0);
}

INSTANTIATE_TEST_SUITE_P(Blocked, UnwritableScoreFileTest, testing::ValuesIn(UNWRITABLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only bind mount of the data directory over itself, for the test's life.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const std::string& path) : path_(path) {
        mounted_ = mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ &&
            mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            umount(path.c_str());
            mounted_ = false;
        }
    }
    ~ReadOnlyMount() {
        if (mounted_) umount(path_.c_str());
    }
    bool Mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

// A system-wide installation: the data directory is read-only, so the table
// goes to the player's own directory, and is read from there at the next start.
class ReadOnlyDataTest : public ScoreFaultTest {
protected:
    ReadOnlyDataTest() : data_home_("XDG_DATA_HOME", player_.Path()) {}

    ScratchDir player_;
    EnvironmentEntry data_home_;
};

TEST_F(ReadOnlyDataTest, SavesInThePlayersDirectoryAndLeavesTheInstalledFiles) {
    ReadOnlyMount read_only(game_.Data().Path());
    if (!read_only.Mounted()) GTEST_SKIP() << "no permission to mount";
    play_to_name_entry(game_);
    // Reading the table made nothing; the save makes the directory.
    EXPECT_FALSE(std::filesystem::exists(player_.File("vorblin-tessels")));
    testing::internal::CaptureStdout();
    type_name_and_enter(game_, "xyz");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ExpectNewEntryInMemory();
    ExpectOldFilesIntact();
    EXPECT_EQ(player_.Read(std::string("vorblin-tessels/") + NAMES_FILE), "aaaxyzbbb");
    EXPECT_EQ(player_.Read(std::string("vorblin-tessels/") + SCORES_FILE), "009000085000800");
}

// Either of the player's files stands for the player's whole table.
struct ReadPlaceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> player_files;
    const char* first_name;
    int first_score;
};

const ReadPlaceCase READ_PLACE_CASES[] = {
    {"InstalledTableWithoutPlayerFiles", {}, "aaa", 900},
    {"PlayersTable", {{"score_names.dat", "ppp"}, {"score_data.dat", "01200"}}, "ppp", 1200},
    {"PlayersNamesAlone", {{"score_names.dat", "ppp"}}, "ppp", 0},
};

class ReadPlaceTest : public ReadOnlyDataTest, public testing::WithParamInterface<ReadPlaceCase> {};

TEST_P(ReadPlaceTest, StartReadsOneWholeTable) {
    std::filesystem::create_directory(player_.File("vorblin-tessels"));
    for (const auto& [name, bytes] : GetParam().player_files) player_.Write("vorblin-tessels/" + name, bytes);
    ReadOnlyMount read_only(game_.Data().Path());
    if (!read_only.Mounted()) GTEST_SKIP() << "no permission to mount";
    game_.Start();
    EXPECT_EQ(scoreNames[1], String::From8Bit(GetParam().first_name));
    EXPECT_EQ(scoreValues[1], GetParam().first_score);
}

INSTANTIATE_TEST_SUITE_P(Start, ReadPlaceTest, testing::ValuesIn(READ_PLACE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's directory cannot be made: the same line as for a file that
// cannot be written, and the game goes on with the new entry in memory.
TEST_F(ReadOnlyDataTest, PlayersDirectoryThatCannotBeMadeGivesTheOneLine) {
    player_.Write("plain", "");
    EnvironmentEntry data_home("XDG_DATA_HOME", player_.File("plain"));
    ReadOnlyMount read_only(game_.Data().Path());
    if (!read_only.Mounted()) GTEST_SKIP() << "no permission to mount";
    play_to_name_entry(game_);
    testing::internal::CaptureStdout();
    type_name_and_enter(game_, "xyz");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "High scores not saved: cannot write score_names.dat\n");
    ExpectNewEntryInMemory();
    ExpectOldFilesIntact();
    game_.Step();
    EXPECT_EQ(enteringName, 0);
}

// The process ends inside these tests, so the game runs in a forked child
// that shares the scratch data directory with the test; the test process has
// no other threads before the fork.
class ScoreFaultDeathTest : public ScoreFaultTest {
protected:
    ScoreFaultDeathTest() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// A disk that fills up while the game runs: the same line as for a file that
// may not be written, and the game goes on.
TEST_F(ScoreFaultTest, FullDiskKeepsTheOldFilesAndTheGameGoes) {
    play_to_name_entry(game_);
    FullDisk full_disk(game_.Data().Path(), {{NAMES_FILE, OLD_NAMES}, {SCORES_FILE, OLD_SCORES}});
    if (!full_disk.Mounted()) GTEST_SKIP() << "no permission to mount";
    testing::internal::CaptureStdout();
    type_name_and_enter(game_, "xyz");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "High scores not saved: cannot write score_names.dat\n");
    ExpectNewEntryInMemory();
    ExpectOldFilesIntact();
    game_.Step();
    EXPECT_EQ(enteringName, 0);
}

TEST_F(ScoreFaultDeathTest, ClosingDuringNameEntryEndsWithStatusZeroAndSavesNothing) {
    EXPECT_EXIT(
        {
            play_to_name_entry(game_);
            game_.TypeChar('x');
            game_.Step();
            game_.PressKey(KEY_CLOSE);
            game_.Step();
        },
        testing::ExitedWithCode(0), "");
    ExpectOldFilesIntact();
}

}  // namespace
