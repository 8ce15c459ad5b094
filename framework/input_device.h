// The input state that the game polls during a tick. Host events arrive
// between ticks; hits and typed characters are counted toward the next tick
// and cleared after it, so each is seen by exactly one Update.
//
// Invariants: hitKeyCount <= 33 (the length of hitKeys); charGet <= charPut
// <= 32; a key appears in hitKeys once per counted press.
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"

// One joystick port: two sticks or triggers and 32 buttons, as the host fills them.
class c_JoyState : public Object {
public:
    c_JoyState();
    void mark() override;

    Array<float> joyX;
    Array<float> joyY;
    Array<float> joyZ;
    Array<bool> buttons;
};

class c_InputDevice : public Object {
public:
    static constexpr int KEY_COUNT = 512;
    static constexpr int MAX_HITS = 33;
    static constexpr int MAX_CHARS = 32;
    // The left mouse button and the first touch act as one pointer.
    static constexpr int KEY_MOUSE_LEFT = 1;
    static constexpr int KEY_TOUCH0 = 384;
    static constexpr int KEY_JOY0 = 256;

    c_InputDevice();
    void mark() override;

    void PressKey(int key);
    void ReleaseKey(int key);
    void PushChar(int c);
    // Polls the joystick ports through the host, stopping at the first missing
    // one; the buttons of the missing ports read as released.
    void BeginUpdate();
    void EndUpdate();

    int KeyDown(int key);
    int KeyHit(int key);
    int GetChar();

    // The delegate's event entry points.
    void KeyEvent(int event, int data);
    void MouseEvent(int event, int data, float x, float y, float z);
    void TouchEvent(int event, int data, float x, float y);
    void MotionEvent(int event, int data, float x, float y, float z);

    Array<c_JoyState*> joysticks;
    Array<bool> keyDown;
    int hitKeyCount = 0;
    Array<int> hitKeys;
    Array<int> keyHits;
    int charGet = 0;
    int charPut = 0;
    Array<int> charQueue;
    float mouseX = 0, mouseY = 0, mouseZ = 0;
    Array<float> touchX;
    Array<float> touchY;
    float accelX = 0, accelY = 0, accelZ = 0;

private:
    // Counts one press of key unless the tick's hit list is full.
    void CountHit(int key);
    void SetPointer(float x, float y);
    // Folds the buttons of the joystick on port into the key state; false,
    // changing nothing, when the host has no joystick there.
    bool PollJoystickPort(int port);
};

// The framework's joystick buttons: the host maps every pad it knows onto
// these numbers, so a game reads the same button whatever the pad.
enum JoystickButton {
    JOY_A = 0,
    JOY_B = 1,
    JOY_X = 2,
    JOY_Y = 3,
    JOY_LB = 4,
    JOY_RB = 5,
    JOY_BACK = 6,
    JOY_START = 7,
    JOY_LEFT = 8,
    JOY_UP = 9,
    JOY_RIGHT = 10,
    JOY_DOWN = 11,
};

// The key code of a button of the joystick on a port (0 to 3).
constexpr int JoystickKey(int port, int button) { return c_InputDevice::KEY_JOY0 + 32 * port + button; }

// The framework's queries over the current input device.
int IsKeyDown(int key);
int KeyHitCount(int key);
int NextChar();
