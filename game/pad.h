// The pad that plays beside the keyboard: the joystick on the first port.
#pragma once

#include "framework/input_device.h"

constexpr int PAD_PORT = 0;

// Whether a framework joystick button (JOY_A, JOY_LEFT, ...) of the pad is
// held, or was pressed during this tick.
inline bool PadHeld(int button) { return IsKeyDown(JoystickKey(PAD_PORT, button)) != 0; }
inline bool PadHit(int button) { return KeyHitCount(JoystickKey(PAD_PORT, button)) > 0; }
