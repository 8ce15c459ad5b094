// Pausing through the application's own hooks, without a window: keys reach
// a real input device, and the application's Update and Suspend run as the
// host would call them. Sounds are not loaded, so nothing plays.
#include "game/pause.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/my_app.h"
#include "game/pad.h"
#include "game/player_settings.h"
#include "game/rules.h"
#include "host/game.h"
#include "host/key_codes.h"

namespace {

constexpr int KEY_P = 'P';
constexpr int PAD_START = JoystickKey(PAD_PORT, JOY_START);

class PauseTest : public testing::Test {
protected:
    void SetUp() override {
        InitFrameworkGlobals();
        InitBoardGlobals();
        InitAssetGlobals();
        InitPauseGlobals();
        new c_MyApp;
        inputDevice = new c_InputDevice;
    }

    // A game in play, the piece in column 3 high in the well.
    static void StartPlaying() {
        waitingForStart = 0;
        pieceColumn = 3;
        pieceRow = 2;
        tick = 2;
    }

    // One update with a press of key before it.
    static void UpdateWithHit(int key) {
        inputDevice->PressKey(key);
        inputDevice->ReleaseKey(key);
        Update();
    }

    static void Update() {
        theApp->Update();
        inputDevice->EndUpdate();
    }

    // What a tick of the rules would change.
    static std::tuple<int, int, int> Play() { return {tick, pieceColumn, pieceRow}; }

    VxGame host_;
};

struct PauseKeyCase {
    const char* name;
    int key;
};

const PauseKeyCase PAUSE_KEYS[] = {
    {"Escape", KEY_ESCAPE},
    {"P", KEY_P},
    {"PadStart", PAD_START},
};

class PauseKeyTest : public PauseTest, public testing::WithParamInterface<PauseKeyCase> {};

// A held arrow would move the piece every tick and the tick would advance:
// nothing does until the countdown's last update, which plays one tick.
TEST_P(PauseKeyTest, PausesAndResumesAfterTheCountdown) {
    StartPlaying();
    UpdateWithHit(GetParam().key);
    ASSERT_EQ(pauseState, PauseState::PAUSED);
    inputDevice->PressKey(KEY_LEFT);
    auto paused_at = Play();
    for (int i = 0; i < 30; ++i) Update();
    EXPECT_EQ(Play(), paused_at);

    UpdateWithHit(GetParam().key);
    EXPECT_EQ(pauseState, PauseState::COUNTING_DOWN);
    for (int i = 1; i < COUNTDOWN_UPDATES; ++i) Update();
    EXPECT_EQ(Play(), paused_at) << "nothing moves during the countdown";
    Update();
    EXPECT_EQ(pauseState, PauseState::RUNNING);
    EXPECT_EQ(Play(), std::make_tuple(3, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseKeyTest, testing::ValuesIn(PAUSE_KEYS),
                         [](const auto& info) { return std::string(info.param.name); });

// On the title the pad's Start starts a game; the keys do nothing.
TEST_F(PauseTest, KeysDoNothingOnTheTitle) {
    for (int key : {KEY_ESCAPE, KEY_P}) {
        tick = 2;
        UpdateWithHit(key);
        EXPECT_EQ(pauseState, PauseState::RUNNING);
        EXPECT_EQ(tick, 3);
    }
}

// A name takes letters, so P goes into it; Escape still pauses.
TEST_F(PauseTest, PWhileANameIsTypedIsNoPause) {
    StartPlaying();
    enteringName = 1;
    UpdateWithHit(KEY_P);
    EXPECT_EQ(pauseState, PauseState::RUNNING);
    EXPECT_EQ(tick, 3);
    UpdateWithHit(KEY_ESCAPE);
    EXPECT_EQ(pauseState, PauseState::PAUSED);
}

TEST_F(PauseTest, APauseKeyDuringTheCountdownPausesAgain) {
    StartPlaying();
    UpdateWithHit(KEY_ESCAPE);
    UpdateWithHit(KEY_ESCAPE);
    for (int i = 0; i < COUNTDOWN_UPDATES / 2; ++i) Update();
    UpdateWithHit(KEY_ESCAPE);
    EXPECT_EQ(pauseState, PauseState::PAUSED);
    for (int i = 0; i < 2 * COUNTDOWN_UPDATES; ++i) Update();
    EXPECT_EQ(tick, 2);
}

// The host suspends the application when the window loses its focus.
TEST_F(PauseTest, FocusLossPausesAGameInPlayOnly) {
    theApp->Suspend();
    EXPECT_EQ(pauseState, PauseState::RUNNING) << "on the title";

    StartPlaying();
    theApp->Suspend();
    EXPECT_EQ(pauseState, PauseState::PAUSED);

    UpdateWithHit(KEY_ESCAPE);
    ASSERT_EQ(pauseState, PauseState::COUNTING_DOWN);
    theApp->Suspend();
    EXPECT_EQ(pauseState, PauseState::PAUSED) << "a countdown starts again after a focus loss";
    EXPECT_EQ(tick, 2);
}

// An unplugged pad reaches the game as one hit of KEY_JOYSTICK_LOST: it stops
// a game in play, or a countdown, but never resumes a paused one.
TEST_F(PauseTest, ALostPadPausesButNeverResumes) {
    StartPlaying();
    UpdateWithHit(KEY_JOYSTICK_LOST);
    ASSERT_EQ(pauseState, PauseState::PAUSED);
    UpdateWithHit(KEY_JOYSTICK_LOST);
    EXPECT_EQ(pauseState, PauseState::PAUSED);

    UpdateWithHit(KEY_ESCAPE);
    ASSERT_EQ(pauseState, PauseState::COUNTING_DOWN);
    UpdateWithHit(KEY_JOYSTICK_LOST);
    EXPECT_EQ(pauseState, PauseState::PAUSED);
    EXPECT_EQ(tick, 2);
}

// The player's pause key takes P's place; Escape stays.
TEST_F(PauseTest, TheBoundPauseKeyPausesInsteadOfP) {
    Settings saved = playerSettings;
    playerSettings.keys[ACTION_PAUSE] = 'K';
    StartPlaying();
    UpdateWithHit(KEY_P);
    EXPECT_EQ(pauseState, PauseState::RUNNING);
    UpdateWithHit('K');
    EXPECT_EQ(pauseState, PauseState::PAUSED);
    playerSettings = saved;
}

}  // namespace
