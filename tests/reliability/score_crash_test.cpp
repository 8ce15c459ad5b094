// The real program killed in the middle of a save: between putting the new
// names file in place and the new scores file, the moment at which the pair
// on disk mixes two tables. The next start must read the old table, whole,
// and leave nothing of the dead save behind.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/reliability/game_process.h"
#include "tests/support/sleep.h"
#include "tests/support/x11_window.h"

namespace {

namespace fs = std::filesystem;

constexpr char WINDOW_TITLE[] = "Vorblin Tessels";
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 10000;
constexpr int PLAY_UNTIL_KILLED_MS = 100000;
// Longer than one update at 12 per second: a name takes one key per update.
constexpr int KEY_GAP_MS = 100;
// SIGKILL, as ChildProcess reports it.
constexpr int KILLED = 128 + 9;
const std::string OLD_NAMES = "aaabbb";
const std::string OLD_SCORES = "0090000800";

// Starts a game and holds the down arrow, so that pieces pile up in one
// column until the well is full, while typing a name and Enter over and over,
// one key per update: they save once the game is over and do nothing before.
bool PlayUntilGone(X11Window& window, ChildProcess& game) {
    window.TapKey(XK_space);
    window.PressKey(XK_Down);
    for (int waited = 0; game.Running(); waited += 4 * KEY_GAP_MS) {
        if (waited > PLAY_UNTIL_KILLED_MS) return false;
        for (unsigned long key : {XK_a, XK_b, XK_c, XK_Return}) {
            window.TapKey(key);
            SleepMs(KEY_GAP_MS);
        }
    }
    return true;
}

// A preloaded library in a sanitized build must be let in beside the sanitizer.
std::string SanitizerOptions() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") +
           "verify_asan_link_order=0";
}

std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> ScoreFilesLeft(const ScratchInstall& install) {
    std::set<std::string> left;
    for (const std::string& name : Listing(install.Directory() + "/data")) {
        if (name.rfind("score_", 0) == 0) left.insert(name);
    }
    return left;
}

TEST(ScoreCrashTest, AGameKilledBetweenTheTwoRenamesStartsAgainWithTheOldTable) {
    PrivateXServer xserver;
    ASSERT_TRUE(xserver.Running());
    ScratchInstall install;
    install.WriteDataFile("score_names.dat", OLD_NAMES);
    install.WriteDataFile("score_data.dat", OLD_SCORES);
    {
        ChildProcess game(install.Executable(), {}, install.Directory(),
                          {"ALSOFT_DRIVERS=null", std::string("LD_PRELOAD=") + STOP_BEFORE_RENAME,
                           "VX_STOP_BEFORE_RENAME=2", SanitizerOptions()},
                          Input::EndOfFile);
        X11Window window;
        ASSERT_TRUE(window.WaitForWindow(WINDOW_TITLE, START_TIMEOUT_MS, game.Pid())) << game.Output();
        ASSERT_TRUE(PlayUntilGone(window, game));
        ASSERT_EQ(game.Wait(0), KILLED) << game.Output();
    }
    // The dead save left the new names beside the old scores.
    ASSERT_NE(install.ReadDataFile("score_names.dat"), OLD_NAMES);
    ASSERT_EQ(install.ReadDataFile("score_data.dat"), OLD_SCORES);

    ChildProcess game(install.Executable(), {}, install.Directory(), {"ALSOFT_DRIVERS=null"},
                      Input::EndOfFile);
    X11Window window;
    ASSERT_TRUE(window.WaitForWindow(WINDOW_TITLE, START_TIMEOUT_MS, game.Pid())) << game.Output();
    window.SendCloseRequest();
    EXPECT_EQ(game.Wait(EXIT_TIMEOUT_MS), 0) << game.Output();
    EXPECT_EQ(install.ReadDataFile("score_names.dat"), OLD_NAMES);
    EXPECT_EQ(install.ReadDataFile("score_data.dat"), OLD_SCORES);
    EXPECT_EQ(ScoreFilesLeft(install),
              (std::set<std::string>{"score_names.dat", "score_data.dat", "score_files.lock"}));
}

}  // namespace
