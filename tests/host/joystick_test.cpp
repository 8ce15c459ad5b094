// The joystick layouts on prepared GLFW axis and button arrays, the gamepad
// mapping, and pads plugged in and out while the game runs.
#include "host/joystick.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/input_device.h"
#include "tests/host/glfw_fixture.h"
#include "tests/support/fake_joysticks.h"

namespace {

struct Mapped {
    Array<float> x{9, 9}, y{9, 9}, z{9, 9};
    Array<bool> buttons = Array<bool>(32);
    Mapped() {
        for (bool& b : buttons) b = true;
    }
    std::vector<float> Axes() const { return {x[0], y[0], z[0], x[1], y[1], z[1]}; }
    std::vector<int> Pressed() const {
        std::vector<int> pressed;
        for (int i = 0; i < buttons.Length(); ++i) {
            if (buttons[i]) pressed.push_back(i);
        }
        return pressed;
    }
};

std::vector<unsigned char> Buttons(int count, std::initializer_list<int> pressed) {
    std::vector<unsigned char> buttons(count, GLFW_RELEASE);
    for (int number : pressed) buttons[number] = GLFW_PRESS;
    return buttons;
}

TEST(HostJoystickTest, LayoutsAreChosenByAxisAndButtonCounts) {
    const float axes[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    struct Case {
        const char* name;
        int axis_count;
        std::vector<unsigned char> buttons;
        std::vector<float> axes;
        std::vector<int> pressed;
    } cases[] = {
        // A: triggers on axes 4 and 5, scaled to 0..1; GLFW buttons 11, 4, 10 are framework 0, 7, 14.
        {"A", 6, Buttons(15, {11, 4, 10}), {0.1f, -0.2f, 0.75f, 0.3f, -0.4f, 0.8f}, {0, 7, 14}},
        // B: triggers are buttons 8 and 9; GLFW 14 and 16 are framework 0 and 14.
        {"B", 4, Buttons(19, {8, 14, 16}), {0.1f, -0.2f, 1, 0.3f, -0.4f, 0}, {0, 14}},
        // C with too few axes and buttons: missing ones read as 0 and released.
        {"C", 2, Buttons(8, {7, 1, 3}), {0.1f, -0.2f, 0, 0, 0, 1}, {0, 3}},
        // C chosen because 6 axes come with 16 buttons, not 15.
        {"C16", 6, Buttons(16, {6, 15}), {0.1f, -0.2f, 1, 0.3f, -0.4f, 0}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mapped out;
        ASSERT_TRUE(MapJoystick(axes, c.axis_count, c.buttons.data(), static_cast<int>(c.buttons.size()),
                                out.x, out.y, out.z, out.buttons));
        EXPECT_EQ(out.Axes(), c.axes);
        EXPECT_EQ(out.Pressed(), c.pressed);
    }
}

TEST(HostJoystickTest, NoAxesOrNoButtonsReadsAsNoJoystick) {
    const float axes[2] = {0.5f, 0.5f};
    const unsigned char buttons[2] = {GLFW_PRESS, GLFW_PRESS};
    Mapped out;
    EXPECT_FALSE(MapJoystick(nullptr, 0, buttons, 2, out.x, out.y, out.z, out.buttons));
    EXPECT_FALSE(MapJoystick(axes, 2, nullptr, 0, out.x, out.y, out.z, out.buttons));
    EXPECT_EQ(out.x[0], 9);
    EXPECT_TRUE(out.buttons[31]);
}

// Negative button numbers count from the end; numbers outside what the
// joystick reports, at either end, read as released; a missing axis reads 0.
TEST(HostJoystickTest, ButtonAndAxisNumbersOutsideTheJoystickReadAsZero) {
    JoystickLayout layout{};
    layout.axes = {AXIS_TO_UNIT | 9,     AXIS_TO_UNIT_INV | 0, AXIS_NEGATED | 1,
                   AXIS_FROM_BUTTON | 2, JOYSTICK_END,         5};
    layout.buttons.fill(JOYSTICK_END);
    const int numbers[] = {-1, -4, -5, 4, 2, 3};
    std::copy(std::begin(numbers), std::end(numbers), layout.buttons.begin());
    const float axes[2] = {0.5f, -0.25f};
    std::vector<unsigned char> buttons = Buttons(4, {0, 2, 3});
    Mapped out;
    ApplyJoystickLayout(layout, JoystickState{axes, 2, buttons.data(), 4}, out.x, out.y, out.z, out.buttons);
    EXPECT_EQ(out.Axes(), (std::vector<float>{0.5f, 0.25f, 0.25f, 1, 0, 0}));
    EXPECT_EQ(out.Pressed(), (std::vector<int>{0, 1, 4, 5}));
}

// A browser's pad in the standard mapping plays like any other: its bottom
// face button is A, start is start, its pad's arrows are the framework's,
// and its triggers (buttons 6 and 7) are the z values.
TEST(HostJoystickTest, TheStandardGamepadMappingReachesTheFrameworkButtons) {
    struct Case {
        const char* name;
        std::vector<int> pressed;
        std::vector<int> framework;
    } cases[] = {
        // Framework buttons: A 0, B 1, X 2, Y 3, LB 4, RB 5, back 6, start 7,
        // left 8, up 9, right 10, down 11.
        {"A and start", {0, 9}, {0, 7}},
        {"the pad's up, down, left, right", {12, 13, 14, 15}, {9, 11, 8, 10}},
        {"B, X, Y and the shoulders", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"back", {8}, {6}},
    };
    const float axes[4] = {0.25f, 0.5f, -0.75f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> buttons = Buttons(17, std::initializer_list<int>());
        for (int number : c.pressed) buttons[number] = GLFW_PRESS;
        buttons[6] = GLFW_PRESS;
        Mapped out;
        ApplyJoystickLayout(STANDARD_GAMEPAD_LAYOUT, JoystickState{axes, 4, buttons.data(), 17}, out.x, out.y,
                            out.z, out.buttons);
        std::vector<int> expected = c.framework;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(out.Pressed(), expected);
        EXPECT_EQ(out.Axes(), (std::vector<float>{0.25f, -0.5f, 1, -0.75f, -1, 0}));
    }
}

}  // namespace

namespace {

// Joysticks read through the host's JoystickReader, and plugged in and out
// through the entry point of GLFW's joystick callback, over fake GLFW state.
class HostJoystickReadTest : public testing::Test {
protected:
    void SetUp() override { ClearFakeJoysticks(); }
    void TearDown() override { ClearFakeJoysticks(); }
};

FakeJoystick GamepadPressing(std::initializer_list<int> pressed, std::initializer_list<float> axes) {
    FakeJoystick pad = FakeJoystick::Gamepad();
    for (int button : pressed) pad.pad.buttons[button] = GLFW_PRESS;
    std::copy(axes.begin(), axes.end(), pad.pad.axes);
    return pad;
}

FakeJoystick RawPressing(int axis_count, int button_count, std::initializer_list<int> pressed) {
    FakeJoystick joystick = FakeJoystick::Raw(axis_count, button_count);
    for (int button : pressed) joystick.buttons[button] = GLFW_PRESS;
    return joystick;
}

TEST_F(HostJoystickReadTest, MappedPadsByTheirGamepadStateOthersByTheirCounts) {
    struct Case {
        const char* name;
        FakeJoystick joystick;
        std::vector<float> axes;
        std::vector<int> pressed;
    } cases[] = {
        // Triggers run from -1 (released) to 1; the framework's z from 0 to 1.
        {"gamepad: A, B, Back, Start, D-pad left and up",
         GamepadPressing(
             {GLFW_GAMEPAD_BUTTON_A, GLFW_GAMEPAD_BUTTON_B, GLFW_GAMEPAD_BUTTON_BACK,
              GLFW_GAMEPAD_BUTTON_START, GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GLFW_GAMEPAD_BUTTON_DPAD_UP},
             {0.5f, 0.25f, -1, 1, -1, 1}),
         {0.5f, -0.25f, 0, -1, -1, 1},
         {JOY_A, JOY_B, JOY_BACK, JOY_START, JOY_LEFT, JOY_UP}},
        {"gamepad: X, Y, bumpers, D-pad right and down, sticks, guide",
         GamepadPressing(
             {GLFW_GAMEPAD_BUTTON_X, GLFW_GAMEPAD_BUTTON_Y, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER,
              GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
              GLFW_GAMEPAD_BUTTON_LEFT_THUMB, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, GLFW_GAMEPAD_BUTTON_GUIDE},
             {0, 0, 0, 0, 0, -1}),
         {0, 0, 0.5f, 0, 0, 0},
         {JOY_X, JOY_Y, JOY_LB, JOY_RB, JOY_RIGHT, JOY_DOWN, 12, 13, 14}},
        // Raw button 11 is A in layout A, which these counts would choose.
        {"gamepad: its mapping wins over its counts",
         [] {
             FakeJoystick pad = GamepadPressing({}, {0, 0, 0, 0, -1, -1});
             pad.buttons[11] = GLFW_PRESS;
             return pad;
         }(),
         {0, 0, 0, 0, 0, 0},
         {}},
        {"unmapped, layout A",
         RawPressing(6, 15, {11, 4, 2}),
         {0, 0, 0.5f, 0, 0, 0.5f},
         {JOY_A, JOY_START, JOY_LEFT}},
        {"unmapped, layout B",
         RawPressing(4, 19, {14, 3, 7}),
         {0, 0, 0, 0, 0, 0},
         {JOY_A, JOY_START, JOY_LEFT}},
        {"unmapped, layout C",
         RawPressing(8, 16, {1, 9, 15}),
         {0, 0, 0, 0, 0, 0},
         {JOY_A, JOY_START, JOY_LEFT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_joysticks[3] = c.joystick;
        Mapped out;
        ASSERT_TRUE(ReadJoystick(fake_joystick_reader, 3, out.x, out.y, out.z, out.buttons));
        EXPECT_EQ(out.Axes(), c.axes);
        EXPECT_EQ(out.Pressed(), c.pressed);
    }
    Mapped out;
    EXPECT_FALSE(ReadJoystick(fake_joystick_reader, 4, out.x, out.y, out.z, out.buttons));
}

// A started host over the fake joysticks, recording what reaches the game.
class HostHotPlugTest : public HostJoystickReadTest {
protected:
    void SetUp() override {
        HostJoystickReadTest::SetUp();
        host_.SetJoystickReader(fake_joystick_reader);
        delegate_ = new RecordingDelegate;
        host_.SetDelegate(delegate_);
        host_.StartGame();
        delegate_->log.clear();
    }

    // The framework buttons pressed on a port; empty when it has no joystick.
    std::vector<int> PortPressing(int port) {
        Mapped out;
        if (!host_.PollJoystick(port, out.x, out.y, out.z, out.buttons)) return {-1};
        return out.Pressed();
    }

    VxGlfwGame host_;
    RecordingDelegate* delegate_ = nullptr;
};

const std::vector<int> NO_JOYSTICK = {-1};

TEST_F(HostHotPlugTest, APadPluggedInAfterTheStartPlaysAtTheNextPoll) {
    EXPECT_EQ(PortPressing(0), NO_JOYSTICK);
    fake_joysticks[2] = GamepadPressing({GLFW_GAMEPAD_BUTTON_START}, {});
    host_.JoystickChanged(2, GLFW_CONNECTED);
    EXPECT_EQ(PortPressing(0), std::vector<int>{JOY_START});
    EXPECT_EQ(host_.CountJoysticks(false), 1);
    EXPECT_TRUE(delegate_->log.empty());
}

// GLFW may still report the joystick present while it announces the loss.
TEST_F(HostHotPlugTest, APadLostFromAPortIsAKeyPressAndTheNextPadTakesItsPort) {
    fake_joysticks[0] = GamepadPressing({GLFW_GAMEPAD_BUTTON_A}, {});
    fake_joysticks[5] = GamepadPressing({GLFW_GAMEPAD_BUTTON_B}, {});
    ASSERT_EQ(PortPressing(0), std::vector<int>{JOY_A});
    host_.JoystickChanged(0, GLFW_DISCONNECTED);
    EXPECT_EQ(PortPressing(0), std::vector<int>{JOY_B});
    EXPECT_EQ(PortPressing(1), NO_JOYSTICK);
    // GLFW may announce the loss inside a joystick read, within an update.
    EXPECT_TRUE(delegate_->log.empty());
    host_.UpdateGame();
    host_.UpdateGame();
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"key 1 433", "key 2 433", "update", "update"}));
}

// Only four joysticks get ports; losing a fifth changes nothing in the game.
TEST_F(HostHotPlugTest, LosingAJoystickWithoutAPortSendsNothing) {
    for (int jid : {0, 1, 2, 3, 4}) fake_joysticks[jid] = FakeJoystick::Raw(2, 8);
    ASSERT_EQ(host_.CountJoysticks(true), 4);
    fake_joysticks[4] = FakeJoystick();
    host_.JoystickChanged(4, GLFW_DISCONNECTED);
    host_.UpdateGame();
    EXPECT_EQ(delegate_->log, std::vector<std::string>{"update"});
    EXPECT_EQ(host_.CountJoysticks(false), 4);
}

}  // namespace
