// The player's settings in the real application on a real window (Xvfb),
// driven through the host's notifications: the settings file read at start
// and written on every change, the sound keys, and the options screen with
// its clash rule. Each test has a settings directory of its own.
#include "game/options_screen.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/board.h"
#include "game/player_settings.h"
#include "tests/game/harness.h"
#include "tests/support/environment_entry.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int ORIGIN_X = 20;
constexpr int ORIGIN_Y = 8;
constexpr uint32_t TOP_LINE = 0xFF00FF;
// This path is relative to the scratch directory that each test sets as XDG_CONFIG_HOME.
constexpr char SETTINGS_FILE[] = "vorblin-tessels/settings.conf";
// The options screen's lines, top to bottom.
enum { VOLUME_LINE, MUTE_LINE, FULL_SCREEN_LINE, LEFT_LINE, RIGHT_LINE };

class OptionsTest : public testing::Test {
protected:
    void SetUp() override {
        // The fixture's members are still built without a display; only Start needs one.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }

    void Start() {
        game_.Start();
        // The extra Step captures a first frame, so Pixel and Region can be read right after
        // Start.
        game_.Step();
    }

    void Tap(int key) {
        game_.PressKey(key);
        // Press and release are delivered in the same Step, so a tap lasts exactly one update.
        game_.ReleaseKey(key);
        game_.Step();
    }

    // Opens the options screen and moves to the line.
    void OpenAt(int line) {
        Tap('O');
        ASSERT_TRUE(OptionsShown());
        // VOLUME_LINE is 0, so a line's enum value is the number of Down taps it takes from the
        // top.
        for (int i = 0; i < line; ++i) Tap(KEY_DOWN);
    }

    std::string SettingsFile() const { return config_.Read(SETTINGS_FILE); }

    static float ListenerGain() {
        // -1 lies outside every gain the tests expect, so a read that writes nothing cannot pass
        // as a gain.
        float gain = -1;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }

    // Members are built in this order: the scratch directory first, then the environment entry
    // pointing at it, then the harness, so the game sees the scratch directory as its config home.
    ScratchDir config_{"vx-settings"};
    EnvironmentEntry config_home_{"XDG_CONFIG_HOME", config_.Path()};
    GameHarness game_;
};

TEST_F(OptionsTest, NoFileMeansDefaultsAndNothingIsWrittenUntilAChange) {
    Start();
    EXPECT_EQ(playerSettings, Settings());
    EXPECT_FLOAT_EQ(ListenerGain(), 1.0f);
    Tap(KEY_SPACE);
    EXPECT_EQ(waitingForStart, 0);
    // Starting a game is not a settings change, so no settings directory is created.
    EXPECT_FALSE(config_.Exists("vorblin-tessels"));
}

TEST_F(OptionsTest, FileReadAtStartSetsTheVolumeAndTheKeysAndNamesABadLine) {
    std::filesystem::create_directory(config_.File("vorblin-tessels"));
    // The values these tests check show each volume step as a tenth of the gain: 3 gives 0.3 and 8
    // gives 0.8. The third line is bad, and the message names it by its line number.
    config_.Write(SETTINGS_FILE, "volume = 3\nleft = A\nmute = perhaps\n");
    testing::internal::CaptureStdout();
    Start();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("settings.conf line 3: mute must be yes or no"), std::string::npos) << output;
    EXPECT_NEAR(ListenerGain(), 0.3f, 1e-6);
    EXPECT_EQ(BoundKey(ACTION_LEFT), 'A');

    Tap(KEY_SPACE);
    int column = pieceColumn;
    game_.PressKey(KEY_LEFT);
    game_.Step();
    EXPECT_EQ(pieceColumn, column) << "the left arrow no longer moves the piece";
    game_.ReleaseKey(KEY_LEFT);
    game_.PressKey('A');
    game_.Step();
    EXPECT_EQ(pieceColumn, column - 1);
}

TEST_F(OptionsTest, SoundKeysMuteAndStepTheVolumeShowTheLevelAndAreWritten) {
    Start();
    // This captures the level's place on screen before any sound key has been pressed.
    std::vector<uint32_t> quiet = game_.Region(ORIGIN_X, ORIGIN_Y + 395, 120, 20);
    Tap('M');
    EXPECT_FLOAT_EQ(ListenerGain(), 0.0f);
    EXPECT_NE(SettingsFile().find("mute = yes\n"), std::string::npos) << SettingsFile();
    game_.RenderOnly();
    EXPECT_NE(game_.Region(ORIGIN_X, ORIGIN_Y + 395, 120, 20), quiet) << "no level shown";

    Tap(KEY_MINUS);
    // Starting from full volume, two steps down give volume 8 and gain 0.8; the first step also
    // clears the mute, as the file shows.
    Tap(KEY_MINUS);
    EXPECT_NEAR(ListenerGain(), 0.8f, 1e-6);
    EXPECT_NE(SettingsFile().find("volume = 8\nmute = no\n"), std::string::npos) << SettingsFile();
    for (int i = 0; i < 5; ++i) Tap(KEY_EQUALS);
    EXPECT_EQ(playerSettings.volume, MAX_VOLUME);

    // The level goes away again.
    for (int i = 0; i < 30; ++i) game_.Step();
    EXPECT_EQ(game_.Region(ORIGIN_X, ORIGIN_Y + 395, 120, 20), quiet);
}

TEST_F(OptionsTest, MTypesANameInsteadOfMuting) {
    Start();
    enteringName = 1;
    // The key down and its character arrive in one Step, as from a real keyboard; while a name is
    // being entered, the character wins and mute stays off.
    game_.PressKey('M');
    game_.ReleaseKey('M');
    game_.TypeChar('m');
    game_.Step();
    EXPECT_FALSE(playerSettings.mute);
    EXPECT_EQ(playerName, String(U"m"));
}

TEST_F(OptionsTest, OptionsScreenReplacesTheTitleAndEscapeLeavesIt) {
    Start();
    // On the title, the well's top line is drawn at the origin.
    EXPECT_TRUE(game_.Pixel(ORIGIN_X + 100, ORIGIN_Y) == TOP_LINE);
    Tap('O');
    ASSERT_TRUE(OptionsShown());
    game_.RenderOnly();
    EXPECT_NE(game_.Pixel(ORIGIN_X + 100, ORIGIN_Y), TOP_LINE) << "the well is still drawn";
    Tap(KEY_SPACE);
    EXPECT_EQ(waitingForStart, 1) << "a game started behind the options";
    Tap(KEY_ESCAPE);
    EXPECT_FALSE(OptionsShown());
    Tap(KEY_SPACE);
    EXPECT_EQ(waitingForStart, 0);
    Tap('O');
    EXPECT_FALSE(OptionsShown()) << "opened during a game";
}

TEST_F(OptionsTest, LinesChangeTheVolumeMuteAndFullScreen) {
    Start();
    OpenAt(VOLUME_LINE);
    Tap(KEY_LEFT);
    Tap(KEY_LEFT);
    // Two Left taps from full volume leave 8.
    EXPECT_EQ(playerSettings.volume, 8);
    Tap(KEY_DOWN);
    Tap(KEY_ENTER);
    EXPECT_TRUE(playerSettings.mute);
    EXPECT_FLOAT_EQ(ListenerGain(), 0.0f);
    Tap(KEY_DOWN);
    Tap(KEY_RIGHT);
    EXPECT_TRUE(playerSettings.fullscreen);
    EXPECT_NE(SettingsFile().find("volume = 8\nmute = yes\nfullscreen = yes\n"), std::string::npos)
        << SettingsFile();
    Tap(KEY_RIGHT);
    EXPECT_FALSE(playerSettings.fullscreen);
}

TEST_F(OptionsTest, RebindingTakesTheNextKeyAndRefusesClashesAndFixedKeys) {
    Start();
    OpenAt(LEFT_LINE);
    Tap(KEY_ENTER);
    // The first key tapped after Enter on a key line becomes the new binding.
    Tap('A');
    EXPECT_EQ(BoundKey(ACTION_LEFT), 'A');
    EXPECT_NE(SettingsFile().find("left = A\n"), std::string::npos) << SettingsFile();

    Tap(KEY_DOWN);
    Tap(KEY_ENTER);
    // Refused: A is already bound to left.
    Tap('A');
    EXPECT_EQ(BoundKey(ACTION_RIGHT), KEY_RIGHT) << "A serves left already";
    Tap(KEY_ENTER);
    Tap('M');
    EXPECT_EQ(BoundKey(ACTION_RIGHT), KEY_RIGHT) << "M is the mute key";
    EXPECT_FALSE(playerSettings.mute);
    Tap(KEY_ENTER);
    Tap(KEY_ESCAPE);
    // Escape while the screen waits for a key keeps the old binding and leaves the screen open.
    EXPECT_EQ(BoundKey(ACTION_RIGHT), KEY_RIGHT);
    EXPECT_TRUE(OptionsShown()) << "Escape while waiting for a key only keeps the old one";
    Tap(KEY_ENTER);
    Tap('D');
    EXPECT_EQ(BoundKey(ACTION_RIGHT), 'D');

    Tap(KEY_ESCAPE);
    Tap(KEY_SPACE);
    int column = pieceColumn;
    game_.PressKey('D');
    game_.Step();
    EXPECT_EQ(pieceColumn, column + 1);
}

TEST_F(OptionsTest, UnwritableSettingsLastThisRunAndSayItOnce) {
    // A plain file where the settings directory belongs makes every save fail.
    config_.Write("vorblin-tessels", "a file where the directory should be");
    testing::internal::CaptureStdout();
    Start();
    Tap('M');
    Tap(KEY_MINUS);
    std::string output = testing::internal::GetCapturedStdout();
    // - gave back the sound that M took away, one step lower.
    EXPECT_FALSE(playerSettings.mute);
    EXPECT_EQ(playerSettings.volume, 9);
    EXPECT_NEAR(ListenerGain(), 0.9f, 1e-6);
    size_t first = output.find("Settings not saved: cannot write ");
    ASSERT_NE(first, std::string::npos) << output;
    // Two changes failed to save, but the message appears only once.
    EXPECT_EQ(output.find("Settings not saved", first + 1), std::string::npos) << output;
}

}  // namespace
