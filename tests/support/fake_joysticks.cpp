/*
 * Backs fake_joystick_reader with the global fake_joysticks array that tests fill directly. Each
 * reader function looks its joystick up through Present, which gives null for a number out of
 * range or unplugged, and then answers as GLFW does for an absent joystick.
 */
#include "tests/support/fake_joysticks.h"

FakeJoystick fake_joysticks[GLFW_JOYSTICK_LAST + 1];

namespace {

// GLFW hands out null for a joystick that is not present.
FakeJoystick* Present(int jid) {
    if (jid < 0 || jid > GLFW_JOYSTICK_LAST || !fake_joysticks[jid].present) return nullptr;
    return &fake_joysticks[jid];
}

int IsPresent(int jid) { return Present(jid) ? GLFW_TRUE : GLFW_FALSE; }

int IsGamepad(int jid) { return Present(jid) && Present(jid)->gamepad ? GLFW_TRUE : GLFW_FALSE; }

int GamepadState(int jid, GLFWgamepadstate* state) {
    // The state is written only for a mapped pad; otherwise it is left untouched.
    if (!IsGamepad(jid)) return GLFW_FALSE;
    *state = Present(jid)->pad;
    return GLFW_TRUE;
}

const float* Axes(int jid, int* count) {
    FakeJoystick* joystick = Present(jid);
    *count = joystick ? static_cast<int>(joystick->axes.size()) : 0;
    return joystick ? joystick->axes.data() : nullptr;
}

const unsigned char* Buttons(int jid, int* count) {
    FakeJoystick* joystick = Present(jid);
    *count = joystick ? static_cast<int>(joystick->buttons.size()) : 0;
    return joystick ? joystick->buttons.data() : nullptr;
}

}  // namespace

const JoystickReader fake_joystick_reader = {IsPresent, IsGamepad, GamepadState, Axes, Buttons};

FakeJoystick FakeJoystick::Raw(int axis_count, int button_count) {
    FakeJoystick joystick;
    joystick.present = true;
    joystick.axes.assign(axis_count, 0.0f);
    joystick.buttons.assign(button_count, GLFW_RELEASE);
    return joystick;
}

// GLFW's mapped pads also report their raw axes and buttons.
FakeJoystick FakeJoystick::Gamepad() {
    FakeJoystick joystick = Raw(6, 15);
    joystick.gamepad = true;
    return joystick;
}

void ClearFakeJoysticks() {
    // Default values mean not present, not mapped, with no axes or buttons.
    for (FakeJoystick& joystick : fake_joysticks) joystick = FakeJoystick();
}
