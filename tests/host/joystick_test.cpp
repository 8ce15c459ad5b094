// The joystick layouts on prepared GLFW axis and button arrays.
#include "host/joystick.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
