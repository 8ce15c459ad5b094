// Saves of the game's own code that die half done, then the real program
// started over what they left: it must show one table, whole, old or new as
// far as the dead save got, and leave nothing of the save behind. The worst
// moment is between putting the new names file in place and the new scores
// file, when the pair on disk mixes two tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/board.h"
#include "game/my_app.h"
#include "game/score_table.h"
#include "host/game.h"
#include "tests/reliability/game_process.h"
#include "tests/support/call_seam.h"
#include "tests/support/data_dir_host.h"
#include "tests/support/x11_window.h"

namespace {

namespace fs = std::filesystem;

constexpr char WINDOW_TITLE[] = "Vorblin Tessels";
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 10000;
const std::string OLD_NAMES = "aaabbb";
const std::string OLD_SCORES = "0090000800";

// Saves a new entry with the game's code in a child process that dies right
// before the n-th call of a file-system function; the child's exit status.
int SaveDyingAt(const std::string& data_dir, const char* function, int n) {
    pid_t child = fork();
    if (child == 0) {
        DataDirHost host(data_dir);
        InitGameGlobals();
        FillScoreTable();
        playerName = String(U"xyz");
        finishedScore = 850;
        StopBeforeCall(n, function);
        SaveHighScores();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> ScoreFilesLeft(const ScratchInstall& install) {
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(install.Directory() + "/data")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("score_", 0) == 0) left.insert(name);
    }
    return left;
}

struct CrashCase {
    const char* name;
    const char* function;
    int n;
    // The pair the dead save left, and the one the program must settle on.
    std::string left_names, left_scores;
    std::string names, scores;
};

const CrashCase CRASH_CASES[] = {
    {"BetweenTheTwoRenames", "rename", 2, "aaaxyzbbb", OLD_SCORES, OLD_NAMES, OLD_SCORES},
    // Committed: only the old files' second names are still to go.
    {"AfterTheCommitMark", "remove", 1, "aaaxyzbbb", "009000085000800", "aaaxyzbbb", "009000085000800"},
};

class ScoreCrashTest : public testing::TestWithParam<CrashCase> {};

TEST_P(ScoreCrashTest, TheProgramStartsWithOneWholeTable) {
    const CrashCase& c = GetParam();
    ScratchInstall install;
    install.WriteDataFile("score_names.dat", OLD_NAMES);
    install.WriteDataFile("score_data.dat", OLD_SCORES);
    ASSERT_EQ(SaveDyingAt(install.Directory() + "/data", c.function, c.n), STOPPED_BEFORE_CALL);
    ASSERT_EQ(install.ReadDataFile("score_names.dat"), c.left_names);
    ASSERT_EQ(install.ReadDataFile("score_data.dat"), c.left_scores);
    ASSERT_GT(ScoreFilesLeft(install).size(), 3u);

    PrivateXServer xserver;
    ASSERT_TRUE(xserver.Running());
    ChildProcess game(install.Executable(), {}, install.Directory(), {"ALSOFT_DRIVERS=null"},
                      Input::EndOfFile);
    X11Window window;
    ASSERT_TRUE(window.WaitForWindow(WINDOW_TITLE, START_TIMEOUT_MS, game.Pid())) << game.Output();
    window.SendCloseRequest();
    EXPECT_EQ(game.Wait(EXIT_TIMEOUT_MS), 0) << game.Output();
    EXPECT_EQ(install.ReadDataFile("score_names.dat"), c.names);
    EXPECT_EQ(install.ReadDataFile("score_data.dat"), c.scores);
    EXPECT_EQ(ScoreFilesLeft(install),
              (std::set<std::string>{"score_names.dat", "score_data.dat", "score_files.lock"}));
}

INSTANTIATE_TEST_SUITE_P(Deaths, ScoreCrashTest, testing::ValuesIn(CRASH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
