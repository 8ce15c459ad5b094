// The main loop over a real window: order of notifications, fixed-step
// catch-up, focus, collection and uncaught exceptions. Time is steered through
// GLFW's own clock (glfwSetTime) from inside the delegate, so the loop sees
// exactly the delays a test asks for and never waits on the wall clock.
#include <unistd.h>

#include "tests/host/glfw_fixture.h"

namespace {

using HostLoopTest = GlfwTest;

void AdvanceClock(double seconds) { glfwSetTime(glfwGetTime() + seconds); }

// The number of updates that followed each render.
std::vector<int> UpdatesPerFrame(const std::vector<std::string>& log) {
    std::vector<int> counts;
    for (const std::string& line : log) {
        if (line == "render") counts.push_back(0);
        if (line == "update" && !counts.empty()) ++counts.back();
    }
    return counts;
}

// Ends Run after the given frame (its events and updates still run).
void CloseAfterFrame(VxGlfwGame& game, int frame, int rendered) {
    if (rendered == frame) glfwSetWindowShouldClose(game.Window(), GLFW_TRUE);
}

TEST_F(HostLoopTest, UpdateRateZeroRunsExactlyOneUpdatePerFrame) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    auto* delegate = new RecordingDelegate;
    game.SetDelegate(delegate);
    int rendered = 0;
    delegate->on_render = [&] { CloseAfterFrame(game, 5, ++rendered); };
    game.Run();
    EXPECT_EQ(delegate->log.front(), "start");
    EXPECT_EQ(UpdatesPerFrame(delegate->log), (std::vector<int>{1, 1, 1, 1, 1}));
}

// Frame 2 starts ten periods late. The catch-up runs at most 4 updates and then
// drops the rest, unless the game sets its rate to 0 during the first update.
TEST_F(HostLoopTest, CatchUpStopsAtFourUpdatesOrWhenTheRateChanges) {
    struct Case {
        bool rate_zero_in_late_frame;
        std::vector<int> updates_per_frame;
    } cases[] = {{false, {1, 4, 1, 1}}, {true, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate_zero_in_late_frame);
        VxGlfwGame game;
        ReadDesktopMode(game);
        auto* delegate = new RecordingDelegate;
        game.SetDelegate(delegate);
        game.SetUpdateRate(1);
        int rendered = 0;
        delegate->on_render = [&] {
            AdvanceClock(++rendered == 2 ? 10 : 1);
            CloseAfterFrame(game, 4, rendered);
        };
        delegate->on_update = [&] {
            if (rendered == 2 && c.rate_zero_in_late_frame) game.SetUpdateRate(0);
        };
        game.Run();
        EXPECT_EQ(UpdatesPerFrame(delegate->log), c.updates_per_frame);
    }
}

// Each of the first 8 updates takes 10 periods. A kept backlog would make the
// frames after them run 4 updates each; a dropped one lets them run one.
TEST_F(HostLoopTest, SlowUpdatesDropTheBacklogInsteadOfGrowingIt) {
    VxGlfwGame game;
    ReadDesktopMode(game);
    auto* delegate = new RecordingDelegate;
    game.SetDelegate(delegate);
    game.SetUpdateRate(1);
    int rendered = 0, updated = 0;
    delegate->on_render = [&] {
        AdvanceClock(1);
        CloseAfterFrame(game, 5, ++rendered);
    };
    delegate->on_update = [&] {
        if (++updated <= 8) AdvanceClock(10);
    };
    game.Run();
    EXPECT_EQ(UpdatesPerFrame(delegate->log), (std::vector<int>{4, 4, 1, 1, 1}));
}

// The game window opens behind another window and is never focused at first:
// that must not suspend it. Once it has had focus, losing it suspends the game:
// rendering goes on, updates stop, until focus returns.
TEST_F(HostLoopTest, FocusLossSuspendsOnlyAfterTheWindowWasFocused) {
    GLFWwindow* other = glfwCreateWindow(64, 64, "other", nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    glfwFocusWindow(other);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);

    VxGlfwGame game;
    ReadDesktopMode(game);
    auto* delegate = new RecordingDelegate;
    game.SetDelegate(delegate);
    enum Phase { UNFOCUSED, FOCUSING, FOCUSED, SUSPENDED, RESUMED } phase = UNFOCUSED;
    int rendered = 0, phase_start = 0;
    auto enter = [&](Phase next) {
        phase = next;
        phase_start = rendered;
        delegate->log.push_back("phase " + std::to_string(next));
    };
    delegate->on_render = [&] {
        ++rendered;
        // Wakes the blocking wait of a suspended loop, so every frame ends.
        glfwPostEmptyEvent();
        bool focused = glfwGetWindowAttrib(game.Window(), GLFW_FOCUSED);
        if (phase == UNFOCUSED && focused) delegate->log.push_back("focused too early");
        // Focus requests repeat each frame until they take effect.
        if (phase == UNFOCUSED && rendered - phase_start == 5) {
            enter(FOCUSING);
        } else if (phase == FOCUSING && !focused) {
            glfwFocusWindow(game.Window());
        } else if (phase == FOCUSING) {
            enter(FOCUSED);
        } else if (phase == FOCUSED && !game.Suspended()) {
            glfwFocusWindow(other);
        } else if (phase == FOCUSED) {
            enter(SUSPENDED);
        } else if (phase == SUSPENDED && rendered - phase_start >= 3 && game.Suspended()) {
            glfwFocusWindow(game.Window());
        } else if (phase == SUSPENDED && !game.Suspended()) {
            enter(RESUMED);
            glfwSetWindowShouldClose(game.Window(), GLFW_TRUE);
        }
        // A stuck phase must fail the test, not hang it.
        if (rendered > 2000) glfwSetWindowShouldClose(game.Window(), GLFW_TRUE);
    };
    game.Run();
    glfwDestroyWindow(other);

    ASSERT_EQ(phase, RESUMED);
    ASSERT_EQ(delegate->Count("focused too early"), 0) << "the other window did not keep the focus";
    const std::vector<std::string>& log = delegate->log;
    auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    EXPECT_GT(at("suspend"), at("phase 2"));
    EXPECT_EQ(delegate->Count("suspend"), 1);
    EXPECT_EQ(delegate->Count("resume"), 1);
    std::vector<std::string> while_suspended(log.begin() + at("suspend") + 1, log.begin() + at("resume"));
    EXPECT_EQ(std::count(while_suspended.begin(), while_suspended.end(), "update"), 0);
    EXPECT_GE(std::count(while_suspended.begin(), while_suspended.end(), "render"), 3);
}

// Every notification adds more external bytes than the trigger, so the step
// after it is a full collection that leaves the delegate unmarked; the next
// step's marking of the delegate then shows as a "mark" line.
class CountingDelegate : public RecordingDelegate {
public:
    CountingDelegate() {
        on_any = [this] { gc_add_external_bytes(GC_TRIGGER_BYTES + 1); };
    }
    void mark() override {
        log.push_back("mark");
        RecordingDelegate::mark();
    }
};

TEST_F(HostLoopTest, EveryNotificationIsFollowedByACollectionStep) {
    if (GC_STRESS) GTEST_SKIP() << "the stress build's step calls mark again to check the heap";
    VxGlfwGame game;
    ReadDesktopMode(game);
    auto* delegate = new CountingDelegate;
    game.SetDelegate(delegate);
    int rendered = 0;
    delegate->on_render = [&] { CloseAfterFrame(game, 2, ++rendered); };
    game.Run();
    game.KeyEvent(EVENT_KEY_DOWN, 65);
    game.MouseEvent(EVENT_MOUSE_DOWN, 0, 1, 2, 0);
    const std::vector<std::string>& log = delegate->log;
    ASSERT_GE(log.size(), 12u);
    for (size_t i = 0; i < log.size(); i += 2) {
        EXPECT_NE(log[i], "mark") << "at " << i;
        if (i + 1 < log.size()) {
            EXPECT_EQ(log[i + 1], "mark") << "after " << log[i];
        }
    }
    EXPECT_EQ(log.back(), "mark");
}

class ThrowingDelegate : public VxGameDelegate {
public:
    void HostUpdate() override { throw new ThrowableObject; }
};

// Runs the game with its standard output on standard error, the stream a
// death test reads; never returns normally.
void RunWithOutputOnStderr(VxGlfwGame& game) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    game.Run();
    std::exit(0);
}

TEST_F(HostLoopTest, UncaughtExceptionEndsTheProcessWithStatus255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VxGlfwGame game;
            ReadDesktopMode(game);
            game.SetDelegate(new ThrowingDelegate);
            RunWithOutputOnStderr(game);
        },
        testing::ExitedWithCode(255), "^Talvex Runtime Error : Uncaught Talvex Exception\n$");
}

}  // namespace
