// The options screen by pad alone: Back opens it on the title, the D-pad
// moves and changes, A chooses and B leaves. The host reports one pad on the
// first port with the framework's buttons as the test holds them; everything
// else, the settings file included, is the real host and application.
#include <gtest/gtest.h>

#include <vector>

#include "framework/input_device.h"
#include "game/board.h"
#include "game/my_app.h"
#include "game/options_screen.h"
#include "game/player_settings.h"
#include "host/glfw_game.h"
#include "tests/support/environment_entry.h"
#include "tests/support/scratch_dir.h"

namespace {

class OnePadHost : public VxGlfwGame {
public:
    bool PollJoystick(int port, Array<float>, Array<float>, Array<float>, Array<bool> buttons) override {
        if (port != 0) return false;
        for (int button = 0; button < buttons.Length(); ++button) buttons[button] = held[button];
        return true;
    }

    bool held[32] = {};
};

class OptionsPadTest : public testing::Test {
protected:
    void SetUp() override {
        InitGameGlobals();
        new c_MyApp;
        inputDevice = new c_InputDevice;
    }

    // One tick with these framework buttons held, then one with none, so
    // that each counts as one press.
    void Press(const std::vector<int>& buttons) {
        for (int button : buttons) host_.held[button] = true;
        Tick();
        for (int button : buttons) host_.held[button] = false;
        Tick();
    }

    static void Tick() {
        inputDevice->BeginUpdate();
        theApp->Update();
        inputDevice->EndUpdate();
    }

    // Each test starts from the defaults and writes where no other test reads.
    ScratchDir config_{"vx-pad-settings"};
    EnvironmentEntry config_home_{"XDG_CONFIG_HOME", config_.Path()};
    OnePadHost host_;
};

TEST_F(OptionsPadTest, BackOpensTheScreenTheDPadAndAChangeAndBLeaves) {
    Press({JOY_BACK});
    ASSERT_TRUE(OptionsShown());
    Press({JOY_LEFT});
    EXPECT_EQ(playerSettings.volume, MAX_VOLUME - 1);
    Press({JOY_DOWN});
    Press({JOY_A});
    EXPECT_TRUE(playerSettings.mute);
    Press({JOY_UP});
    Press({JOY_RIGHT});
    EXPECT_EQ(playerSettings.volume, MAX_VOLUME);
    Press({JOY_A});
    EXPECT_EQ(waitingForStart, 1) << "A started a game behind the options";
    Press({JOY_B});
    EXPECT_FALSE(OptionsShown());
    Press({JOY_A});
    EXPECT_EQ(waitingForStart, 0);
}

TEST_F(OptionsPadTest, BackDoesNothingDuringAGameOrANameEntry) {
    enteringName = 1;
    Press({JOY_BACK});
    EXPECT_FALSE(OptionsShown());
    enteringName = 0;
    waitingForStart = 0;
    Press({JOY_BACK});
    EXPECT_FALSE(OptionsShown());
}

// While the screen waits for a key, B keeps the old one.
TEST_F(OptionsPadTest, BCancelsWaitingForANewKey) {
    Press({JOY_BACK});
    for (int i = 0; i < 3; ++i) Press({JOY_DOWN});
    Press({JOY_A});
    Press({JOY_B});
    EXPECT_TRUE(OptionsShown());
    EXPECT_EQ(BoundKey(ACTION_LEFT), KEY_LEFT);
    Press({JOY_B});
    EXPECT_FALSE(OptionsShown());
}

}  // namespace
