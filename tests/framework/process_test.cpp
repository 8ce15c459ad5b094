/*
 * Starts the built game as its own process and checks that the window's close request ends it with
 * status 0, both on the title screen and in play with an arrow held. Both tests skip when there is
 * no X display. The death test shows that constructing a second c_App ends the process with code
 * 255 and prints the runtime error text.
 */
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "framework/app.h"
#include "host/game.h"
#include "tests/support/x11_window.h"

namespace {

TEST(AppProcess, ClosingTheWindowEndsTheProgramWithStatusZero) {
    X11Window x11;
    if (!x11.Connected()) GTEST_SKIP() << "no X display";
    int pid = SpawnProgram(VX_GAME_EXECUTABLE, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(x11.WaitForWindow("Vorblin Tessels", 10000, pid));
    x11.SendCloseRequest();
    EXPECT_EQ(WaitForExit(pid, 5000), 0);
}

TEST(AppProcess, ClosingTheWindowDuringPlayStillEndsWithStatusZero) {
    X11Window x11;
    if (!x11.Connected()) GTEST_SKIP() << "no X display";
    int pid = SpawnProgram(VX_GAME_EXECUTABLE, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(x11.WaitForWindow("Vorblin Tessels", 10000, pid));
    x11.TapKey(XK_space);
    x11.PressKey(XK_Left);
    x11.SendCloseRequest();
    EXPECT_EQ(WaitForExit(pid, 5000), 0);
    // Left is released only after the game has gone, so the display is not left with the key held
    // down.
    x11.ReleaseKey(XK_Left);
}

class ProbeApp : public c_App {};

TEST(AppDeathTest, ASecondApplicationIsARuntimeError) {
    EXPECT_EXIT(
        {
            // The report goes to standard output; fold it into what the test reads.
            if (!std::freopen("/dev/null", "r", stdin) || dup2(2, 1) < 0) std::abort();
            VxGame host;
            InitFrameworkGlobals();
            new ProbeApp;
            new ProbeApp;
        },
        testing::ExitedWithCode(255), "Talvex Runtime Error : App has already been created");
}

}  // namespace
