// The game played with the first joystick: a pad that GLFW's database maps,
// and each of the three layouts the host falls back on. Only what GLFW would
// report for the pad is made up: the real host reads it and maps it into
// framework buttons, which a real input device polls at the start of each
// tick, and the real rules act on them.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/pad_name_entry.h"
#include "game/rules.h"
#include "host/glfw_game.h"
#include "host/key_codes.h"
#include "tests/support/fake_joysticks.h"

namespace {

// A pad as GLFW reports it, at rest, and the GLFW numbers of the buttons the
// game uses: gamepad buttons for a mapped pad, raw buttons otherwise, which
// differ from layout to layout.
struct PadMapping {
    const char* name;
    FakeJoystick joystick;
    int a, b, start, up, left, right, down;
};

const PadMapping MAPPINGS[] = {
    {"Gamepad", FakeJoystick::Gamepad(), GLFW_GAMEPAD_BUTTON_A, GLFW_GAMEPAD_BUTTON_B,
     GLFW_GAMEPAD_BUTTON_START, GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
     GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_DOWN},
    {"A", FakeJoystick::Raw(6, 15), 11, 12, 4, 0, 2, 3, 1},
    {"B", FakeJoystick::Raw(4, 19), 14, 13, 3, 4, 7, 5, 6},
    // The hat's buttons follow the pad's own buttons: up, right, down, left.
    {"C", FakeJoystick::Raw(8, 16), 1, 2, 9, 12, 15, 13, 14},
};

class GamepadTest : public testing::TestWithParam<PadMapping> {
protected:
    void SetUp() override {
        InitFrameworkGlobals();
        InitBoardGlobals();
        InitAssetGlobals();
        inputDevice = new c_InputDevice;
        ClearFakeJoysticks();
        fake_joysticks[0] = pad_.joystick;
        host_.SetJoystickReader(fake_joystick_reader);
    }
    void TearDown() override { ClearFakeJoysticks(); }

    unsigned char& Button(int number) {
        FakeJoystick& pad = fake_joysticks[0];
        return pad.gamepad ? pad.pad.buttons[number] : pad.buttons[number];
    }

    // One tick with these GLFW buttons down when it polls the pad; a button
    // passed to consecutive ticks stays held between them.
    void TickHolding(const std::vector<int>& glfw_buttons) {
        for (int number : glfw_buttons) Button(number) = GLFW_PRESS;
        inputDevice->BeginUpdate();
        UpdateTick();
        inputDevice->EndUpdate();
        for (int number : glfw_buttons) Button(number) = GLFW_RELEASE;
    }

    // A press and a release, so that the next press counts again.
    void Press(int glfw_button) {
        TickHolding({glfw_button});
        TickHolding({});
    }

    // The title screen after a game over, with points to save.
    static void EnterNameFor(int points) {
        waitingForStart = 1;
        enteringName = 1;
        score = points;
        playerName = String();
        offeredNameChar = 0;
    }

    static void StartPlaying(int column, int row) {
        waitingForStart = 0;
        pieceColumn = column;
        pieceRow = row;
    }

    const PadMapping& pad_ = GetParam();
    VxGlfwGame host_;
};

TEST_P(GamepadTest, AAndStartStartAGameFromTheTitle) {
    for (int button : {pad_.a, pad_.start}) {
        waitingForStart = 1;
        TickHolding({});
        EXPECT_EQ(waitingForStart, 1);
        TickHolding({button});
        EXPECT_EQ(waitingForStart, 0) << button;
    }
}

TEST_P(GamepadTest, DPadMovesAndDropsThePiece) {
    StartPlaying(3, 4);
    TickHolding({pad_.left});
    EXPECT_EQ(pieceColumn, 2);
    TickHolding({pad_.right});
    TickHolding({pad_.right});
    EXPECT_EQ(pieceColumn, 4);
    tick = 3;
    TickHolding({pad_.down});
    EXPECT_EQ(tick, 0);
}

// A counts once per press, like the space bar, however long it is held.
TEST_P(GamepadTest, AWhilePlayingCyclesThePieceOncePerPress) {
    StartPlaying(3, 4);
    pieceTop = 1;
    pieceMiddle = 2;
    pieceBottom = 3;
    for (int i = 0; i < 3; ++i) TickHolding({pad_.a});
    EXPECT_EQ(std::make_tuple(pieceTop, pieceMiddle, pieceBottom), std::make_tuple(2, 3, 1));
    TickHolding({});
    TickHolding({pad_.a});
    EXPECT_EQ(std::make_tuple(pieceTop, pieceMiddle, pieceBottom), std::make_tuple(3, 1, 2));
}

// With nothing to save, the pad starts the next game while the name may
// still be typed on the keyboard, as the space bar does, and types nothing.
TEST_P(GamepadTest, WithNothingToSaveThePadStartsTheNextGame) {
    EnterNameFor(0);
    TickHolding({pad_.a, pad_.start, pad_.up, pad_.right});
    EXPECT_EQ(waitingForStart, 0);
    EXPECT_EQ(enteringName, 1);
    EXPECT_EQ(NameOnScreen(), String());
}

// A and Start type the name instead; an incomplete name is not saved.
TEST_P(GamepadTest, WithAScoreToSaveAAndStartEnterTheName) {
    EnterNameFor(500);
    Press(pad_.a);
    Press(pad_.start);
    EXPECT_EQ(waitingForStart, 1);
    EXPECT_EQ(enteringName, 1);
    EXPECT_EQ(playerName, String(U"a"));
}

// Each step is one press; the label shows the name and the offered character.
TEST_P(GamepadTest, DPadAndFaceButtonsOfferAcceptAndTakeBackCharacters) {
    struct Step {
        int PadMapping::*button;
        const char32_t* name;
        const char32_t* shown;
    } steps[] = {
        {&PadMapping::up, U"", U"a"},       {&PadMapping::up, U"", U"b"},
        {&PadMapping::a, U"b", U"bb"},      {&PadMapping::down, U"b", U"ba"},
        {&PadMapping::down, U"b", U"b0"},   {&PadMapping::right, U"b0", U"b00"},
        {&PadMapping::down, U"b0", U"b09"}, {&PadMapping::left, U"b", U"b0"},
        {&PadMapping::b, U"", U"b"},        {&PadMapping::b, U"", U""},
        {&PadMapping::down, U"", U"0"},     {&PadMapping::up, U"", U"a"},
        {&PadMapping::right, U"a", U"aa"},  {&PadMapping::a, U"aa", U"aaa"},
        {&PadMapping::a, U"aaa", U"aaa"},   {&PadMapping::up, U"aaa", U"aaa"},
        {&PadMapping::left, U"aa", U"aaa"},
    };
    EnterNameFor(500);
    for (const Step& step : steps) {
        SCOPED_TRACE("press " + std::to_string(&step - steps));
        Press(pad_.*step.button);
        EXPECT_EQ(playerName, String(step.name));
        EXPECT_EQ(NameOnScreen(), String(step.shown));
    }
    EXPECT_EQ(waitingForStart, 1);
}

// Typing on the keyboard withdraws the pad's offer, and in a tick with a typed
// character the pad's buttons do nothing.
TEST_P(GamepadTest, KeyboardAndPadShareTheName) {
    EnterNameFor(500);
    Press(pad_.up);
    inputDevice->PushChar('x');
    TickHolding({pad_.a});
    EXPECT_EQ(NameOnScreen(), String(U"x"));
    TickHolding({});
    Press(pad_.up);
    Press(pad_.a);
    EXPECT_EQ(NameOnScreen(), String(U"xaa"));
    inputDevice->PushChar(CHAR_BACKSPACE);
    TickHolding({});
    EXPECT_EQ(playerName, String(U"x"));
    EXPECT_EQ(NameOnScreen(), String(U"x"));
}

// While a game runs (started on the keyboard during the entry), the pad plays.
TEST_P(GamepadTest, DuringAGameThePadPlaysInsteadOfTypingTheName) {
    EnterNameFor(500);
    StartPlaying(3, 4);
    Press(pad_.a);
    Press(pad_.left);
    EXPECT_EQ(playerName, String());
    EXPECT_EQ(NameOnScreen(), String());
    EXPECT_EQ(pieceColumn, 2);
}

INSTANTIATE_TEST_SUITE_P(Mappings, GamepadTest, testing::ValuesIn(MAPPINGS),
                         [](const testing::TestParamInfo<PadMapping>& info) { return info.param.name; });

}  // namespace
