/*
 * Maps a joystick's raw GLFW axes and buttons to the framework's two sets of x, y and z and its 32
 * buttons. PollJoystick looks up the GLFW id behind a port, which CountJoysticks fills on first
 * use or on request, fetches the arrays and passes them to MapJoystick. MapJoystick picks the
 * platform's layout, and ApplyJoystickLayout reads each layout entry through AxisValue and
 * ReadButton. Layouts are compile-time tables of axis sources and button numbers closed by
 * JOYSTICK_END, and reads past what the joystick reported give 0 or not pressed.
 */
#include "host/joystick.h"

#include <GLFW/glfw3.h>

#include "host/glfw_game.h"
#include "runtime/assertion.h"

namespace {

// Matches the four slots of joystick_ids_; any further joystick that is present gets no port.
constexpr int MAX_JOYSTICKS = 4;
constexpr int FRAMEWORK_BUTTONS = 32;
// An axis source keeps its index in the low four bits (0 to 15) and its kind in the bits above.
constexpr int AXIS_INDEX_MASK = 15;
constexpr int AXIS_KIND_MASK = ~AXIS_INDEX_MASK;

// Lists shorter than the array are padded with JOYSTICK_END by the helper.
constexpr std::array<int, 33> ButtonList(std::initializer_list<int> numbers) {
    // A list takes at most 33 numbers.
    std::array<int, 33> list{};
    list.fill(JOYSTICK_END);
    int i = 0;
    for (int number : numbers) list[i++] = number;
    return list;
}

// Each layout gives six axis sources and then up to 32 button numbers, and ChooseJoystickLayout
// picks among these three by the joystick's counts.
constexpr JoystickLayout LAYOUT_A = {{0, 65, 20, 2, 67, 21},
                                     ButtonList({11, 12, 13, 14, 8, 9, 5, 4, 2, 0, 3, 1, 6, 7, 10})};
constexpr JoystickLayout LAYOUT_B = {{0, 65, 136, 2, 67, 137},
                                     ButtonList({14, 13, 15, 12, 10, 11, 0, 3, 7, 4, 5, 6, 1, 2, 16})};
constexpr JoystickLayout LAYOUT_C = {{0, 65, 134, 2, 67, 135},
                                     ButtonList({1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11})};

}  // namespace

const JoystickLayout STANDARD_GAMEPAD_LAYOUT = {
    {0, 65, 134, 2, 67, 135}, ButtonList({0, 1, 2, 3, 4, 5, 8, 9, 14, 12, 15, 13, 10, 11, 16})};

namespace {

float ReadAxis(const JoystickState& state, int index) {
    // A missing axis reads as 0, which is centred for a plain axis and becomes 0.5 after
    // AXIS_TO_UNIT.
    return index < state.axis_count ? state.axes[index] : 0.0f;
}

bool ReadButton(const JoystickState& state, int number) {
    // Negative numbers count back from the end: with 15 buttons, -1 reads button 14, while -16
    // falls out of range and reads as not pressed.
    if (number < 0) number += state.button_count;
    return number >= 0 && number < state.button_count && state.buttons[number] == GLFW_PRESS;
}

float AxisValue(const JoystickState& state, int source) {
    // Example: source 64 + 3 splits into kind AXIS_NEGATED and index 3, and yields -axes[3].
    int index = source & AXIS_INDEX_MASK;
    switch (source & AXIS_KIND_MASK) {
        case AXIS_TO_UNIT:
            // Maps -1..1 onto 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1.
            return (1 + ReadAxis(state, index)) * 0.5f;
        case AXIS_TO_UNIT_INV:
            return (1 - ReadAxis(state, index)) * 0.5f;
        case AXIS_NEGATED:
            return -ReadAxis(state, index);
        case AXIS_FROM_BUTTON:
            return ReadButton(state, index) ? 1.0f : 0.0f;
        default:
            // AXIS_PLAIN, and any kind bits not listed above, read the axis unchanged.
            return ReadAxis(state, index);
    }
}

}  // namespace

const JoystickLayout& ChooseJoystickLayout(int axis_count, int button_count) {
    // Six axes with 15 buttons, and four axes with 19 buttons, each have their own layout; every
    // other pair of counts falls to LAYOUT_C.
    if (axis_count == 6 && button_count == 15) return LAYOUT_A;
    if (axis_count == 4 && button_count == 19) return LAYOUT_B;
    return LAYOUT_C;
}

void ApplyJoystickLayout(const JoystickLayout& layout, const JoystickState& state, Array<float> x,
                         Array<float> y, Array<float> z, Array<bool> buttons) {
    VX_ASSERT(x.Length() >= 2 && y.Length() >= 2 && z.Length() >= 2 && buttons.Length() >= FRAMEWORK_BUTTONS);
    // Zeroed so that the axes after a JOYSTICK_END are written as 0.
    float values[6] = {};
    for (int i = 0; i < 6 && layout.axes[i] != JOYSTICK_END; ++i)
        values[i] = AxisValue(state, layout.axes[i]);
    x[0] = values[0], y[0] = values[1], z[0] = values[2];
    x[1] = values[3], y[1] = values[4], z[1] = values[5];
    // All 32 buttons are cleared first, so any button past the end of the list reads false.
    for (int i = 0; i < FRAMEWORK_BUTTONS; ++i) buttons[i] = false;
    for (int i = 0; i < FRAMEWORK_BUTTONS && layout.buttons[i] != JOYSTICK_END; ++i) {
        buttons[i] = ReadButton(state, layout.buttons[i]);
    }
}

bool MapJoystick(const float* axes, int axis_count, const unsigned char* buttons, int button_count,
                 Array<float> x, Array<float> y, Array<float> z, Array<bool> framework_buttons) {
    // GLFW returns null arrays for a joystick that is not present, and the caller's arrays are
    // then left untouched.
    if (!axes || !buttons) return false;
    JoystickState state{axes, axis_count, buttons, button_count};
    ApplyJoystickLayout(PlatformJoystickLayout(axis_count, button_count), state, x, y, z, framework_buttons);
    return true;
}

int VxGlfwGame::CountJoysticks(bool update) {
    // The count is cached: only the first call, or a call with update set, rescans GLFW.
    if (joysticks_counted_ && !update) return joystick_count_;
    joysticks_counted_ = true;
    joystick_count_ = 0;
    // Ports are packed: with GLFW ids 2 and 5 present, port 0 is id 2 and port 1 is id 5. At most
    // four ports are filled.
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST && joystick_count_ < MAX_JOYSTICKS; ++id) {
        if (glfwJoystickPresent(id)) joystick_ids_[joystick_count_++] = id;
    }
    return joystick_count_;
}

bool VxGlfwGame::PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons) {
    // Counts on first use, so a poll before any CountJoysticks call still finds the joysticks;
    // later polls keep the ports from the last count.
    if (!joysticks_counted_) CountJoysticks(false);
    if (port < 0 || port >= joystick_count_) return false;
    int axis_count = 0, button_count = 0;
    // An id unplugged since the last count gives null arrays, which MapJoystick turns into false.
    const float* axes = glfwGetJoystickAxes(joystick_ids_[port], &axis_count);
    const unsigned char* pressed = glfwGetJoystickButtons(joystick_ids_[port], &button_count);
    return MapJoystick(axes, axis_count, pressed, button_count, x, y, z, buttons);
}
