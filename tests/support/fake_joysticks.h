// Joysticks as GLFW would report them, for machines that have none: the
// narrowest seam, the handful of GLFW calls through which the host reads
// joysticks (JoystickReader), reads this state instead.
#pragma once

#include <GLFW/glfw3.h>

#include <initializer_list>
#include <vector>

#include "host/joystick.h"

struct FakeJoystick {
    bool present = false;
    // GLFW's database has a mapping for it, so it has a gamepad state.
    bool gamepad = false;
    GLFWgamepadstate pad{};
    std::vector<float> axes;
    std::vector<unsigned char> buttons;

    // A joystick without a mapping, with this many axes and buttons, all at rest.
    static FakeJoystick Raw(int axis_count, int button_count);
    // A mapped pad at rest.
    static FakeJoystick Gamepad();
};

// GLFW's joystick numbers 0 to 15.
extern FakeJoystick fake_joysticks[GLFW_JOYSTICK_LAST + 1];
extern const JoystickReader fake_joystick_reader;

// Every fake joystick unplugged.
void ClearFakeJoysticks();
