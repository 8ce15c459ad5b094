// Joystick mapping: which GLFW axes and buttons land in the framework's six
// axis values and 32 buttons. Pure functions of the arrays GLFW reports, so
// every layout can be checked without a joystick.
#pragma once

#include <array>

#include "runtime/array.h"

// Ends an axis or button list.
constexpr int JOYSTICK_END = 999;

// An axis source is a kind plus an index in the low 4 bits.
enum JoystickAxisKind {
    AXIS_PLAIN = 0,         // axis[index]
    AXIS_TO_UNIT = 16,      // (1 + axis[index]) / 2
    AXIS_TO_UNIT_INV = 32,  // (1 - axis[index]) / 2
    AXIS_NEGATED = 64,      // -axis[index]
    AXIS_FROM_BUTTON = 128  // 1 when button[index] is pressed, else 0
};

struct JoystickLayout {
    // Sources of x0, y0, z0, x1, y1, z1; JOYSTICK_END stops the list.
    std::array<int, 6> axes;
    // GLFW button number of framework button i, negative counting from the
    // end of the joystick's buttons; JOYSTICK_END stops the list.
    std::array<int, 33> buttons;
};

// What a joystick reported; an index outside it reads as 0 (not pressed).
struct JoystickState {
    const float* axes;
    int axis_count;
    const unsigned char* buttons;
    int button_count;
};

// The layout chosen by the joystick's axis and button counts.
const JoystickLayout& ChooseJoystickLayout(int axis_count, int button_count);

// The browser's standard gamepad mapping (the Gamepad API's "standard"), the
// one it reports every pad it knows in: face buttons 0-3 bottom, right, left,
// top; shoulders 4-5; triggers 6-7; back and start 8-9; stick presses 10-11;
// the pad's up, down, left, right 12-15; the home button 16.
extern const JoystickLayout STANDARD_GAMEPAD_LAYOUT;

// The layout of a joystick as the platform reports it: on the desktop the one
// its counts choose, in the browser the standard mapping. Defined by
// host/desktop/ and host/web/.
const JoystickLayout& PlatformJoystickLayout(int axis_count, int button_count);

// Fills x[0..1], y[0..1], z[0..1] and buttons[0..31] from state through layout.
void ApplyJoystickLayout(const JoystickLayout& layout, const JoystickState& state, Array<float> x,
                         Array<float> y, Array<float> z, Array<bool> buttons);

// Maps what GLFW reported through the platform's layout for it. False, with
// nothing written, when GLFW reported no axes or no buttons.
bool MapJoystick(const float* axes, int axis_count, const unsigned char* buttons, int button_count,
                 Array<float> x, Array<float> y, Array<float> z, Array<bool> framework_buttons);
