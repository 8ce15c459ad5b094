/*
 * Keeps the keyboard, mouse, touch, joystick and accelerometer state that the game reads during a
 * tick. Host events come in through KeyEvent, MouseEvent, TouchEvent and MotionEvent, which feed
 * PressKey, ReleaseKey and PushChar. BeginUpdate folds the joystick buttons into the same keyDown
 * and keyHits tables. EndUpdate zeroes the hits and rewinds the character queue, so it has to run
 * after the tick's reads.
 */
#include "framework/input_device.h"

#include "framework/app.h"
#include "host/game.h"
#include "runtime/assertion.h"

namespace {

constexpr int JOYSTICK_PORTS = 4;
constexpr int JOYSTICK_BUTTONS = 32;
constexpr int TOUCHES = 32;

// Key 0 is rejected, so the valid codes are 1 to 511, and LinkedKey can use 0 to mean "no linked
// key".
bool ValidKey(int key) { return key > 0 && key < c_InputDevice::KEY_COUNT; }

// The other half of the linked pointer keys, or 0.
int LinkedKey(int key) {
    // Pressing key 1 also sets keyDown[384] and counts a hit for each, so a game that reads either
    // code sees the press.
    if (key == c_InputDevice::KEY_MOUSE_LEFT) return c_InputDevice::KEY_TOUCH0;
    if (key == c_InputDevice::KEY_TOUCH0) return c_InputDevice::KEY_MOUSE_LEFT;
    return 0;
}

}  // namespace

c_JoyState::c_JoyState()
    : joyX(gc_mark_new(Array<float>(2))),
      joyY(gc_mark_new(Array<float>(2))),
      joyZ(gc_mark_new(Array<float>(2))),
      buttons(gc_mark_new(Array<bool>(JOYSTICK_BUTTONS))) {}

void c_JoyState::mark() {
    joyX.enqueue_buffer();
    joyY.enqueue_buffer();
    joyZ.enqueue_buffer();
    buttons.enqueue_buffer();
    Object::mark();
}

c_InputDevice::c_InputDevice()
    : joysticks(gc_mark_new(Array<c_JoyState*>(JOYSTICK_PORTS))),
      keyDown(gc_mark_new(Array<bool>(KEY_COUNT))),
      hitKeys(gc_mark_new(Array<int>(MAX_HITS))),
      keyHits(gc_mark_new(Array<int>(KEY_COUNT))),
      charQueue(gc_mark_new(Array<int>(MAX_CHARS))),
      touchX(gc_mark_new(Array<float>(TOUCHES))),
      touchY(gc_mark_new(Array<float>(TOUCHES))) {
    // Every port gets a state at construction, so PollJoystickPort can dereference joysticks[port]
    // without a null check.
    for (int port = 0; port < JOYSTICK_PORTS; ++port) joysticks[port] = new c_JoyState;
}

void c_InputDevice::mark() {
    joysticks.enqueue_buffer();
    keyDown.enqueue_buffer();
    hitKeys.enqueue_buffer();
    keyHits.enqueue_buffer();
    charQueue.enqueue_buffer();
    touchX.enqueue_buffer();
    touchY.enqueue_buffer();
    Object::mark();
}

// The hit list is what lets EndUpdate zero only the keys that were hit instead of all 512 counts.
// When the list is full, the count is not raised either, so every nonzero count has matching
// entries to undo.
void c_InputDevice::CountHit(int key) {
    if (hitKeyCount == MAX_HITS) return;
    keyHits[key] += 1;
    hitKeys[hitKeyCount++] = key;
}

void c_InputDevice::PressKey(int key) {
    // A second down event for a key already held counts no further hit.
    if (!ValidKey(key) || keyDown[key]) return;
    keyDown[key] = true;
    CountHit(key);
    int linked = LinkedKey(key);
    if (linked) {
        keyDown[linked] = true;
        CountHit(linked);
    }
}

void c_InputDevice::ReleaseKey(int key) {
    if (!ValidKey(key) || !keyDown[key]) return;
    keyDown[key] = false;
    int linked = LinkedKey(key);
    // Releasing either half of the pointer pair releases both.
    if (linked) keyDown[linked] = false;
}

void c_InputDevice::PushChar(int c) {
    // Characters beyond the 32nd in a tick are dropped.
    if (charPut < MAX_CHARS) charQueue[charPut++] = c;
}

bool c_InputDevice::PollJoystickPort(int port) {
    c_JoyState* joy = joysticks[port];
    if (!vx_game->PollJoystick(port, joy->joyX, joy->joyY, joy->joyZ, joy->buttons)) return false;
    for (int button = 0; button < JOYSTICK_BUTTONS; ++button) {
        // Port p, button b maps to 256 + 32p + b. For example, port 1, button 3 is 291, and the
        // four ports fill 256 to 383, just below KEY_TOUCH0.
        int key = JoystickKey(port, button);
        // A button that stays held keeps its key down without a new hit; only the change from up
        // to down is counted.
        if (!joy->buttons[button]) {
            keyDown[key] = false;
        } else if (!keyDown[key]) {
            keyDown[key] = true;
            CountHit(key);
        }
    }
    return true;
}

void c_InputDevice::BeginUpdate() {
    // Polling stops at the first missing port, so any ports after it are treated as missing too.
    int port = 0;
    while (port < JOYSTICK_PORTS && PollJoystickPort(port)) ++port;
    // A joystick unplugged while a button was down never reports its release.
    for (; port < JOYSTICK_PORTS; ++port) {
        for (int button = 0; button < JOYSTICK_BUTTONS; ++button) keyDown[JoystickKey(port, button)] = false;
    }
}

void c_InputDevice::EndUpdate() {
    VX_ASSERT(hitKeyCount <= MAX_HITS);
    // A key hit twice appears twice in the list; zeroing it twice is harmless.
    for (int i = 0; i < hitKeyCount; ++i) keyHits[hitKeys[i]] = 0;
    hitKeyCount = 0;
    // Setting both indexes to 0 empties the queue and discards any characters that were not read.
    charGet = 0;
    charPut = 0;
}

int c_InputDevice::KeyDown(int key) { return ValidKey(key) && keyDown[key] ? 1 : 0; }

int c_InputDevice::KeyHit(int key) { return ValidKey(key) ? keyHits[key] : 0; }

int c_InputDevice::GetChar() {
    VX_ASSERT(charGet <= charPut && charPut <= MAX_CHARS);
    // Returns 0 when the queue is empty; each character is handed out once.
    return charGet == charPut ? 0 : charQueue[charGet++];
}

void c_InputDevice::SetPointer(float x, float y) {
    mouseX = x;
    mouseY = y;
}

void c_InputDevice::KeyEvent(int event, int data) {
    switch (event) {
        case EVENT_KEY_DOWN:
            PressKey(data);
            break;
        case EVENT_KEY_UP:
            ReleaseKey(data);
            break;
        case EVENT_KEY_CHAR:
            PushChar(data);
            break;
    }
}

void c_InputDevice::MouseEvent(int event, int data, float x, float y, float z) {
    if (event == EVENT_MOUSE_UP) {
        // Mouse buttons arrive 0-based; adding 1 makes button 0 key 1 (KEY_MOUSE_LEFT), which is
        // the key linked to touch 0.
        ReleaseKey(data + 1);
        return;
    }
    if (event != EVENT_MOUSE_DOWN && event != EVENT_MOUSE_MOVE) return;
    // Both down and move events update the pointer, the wheel value and touch 0's position, so
    // touch 0 follows the mouse.
    if (event == EVENT_MOUSE_DOWN) PressKey(data + 1);
    SetPointer(x, y);
    mouseZ = z;
    touchX[0] = x;
    touchY[0] = y;
}

void c_InputDevice::TouchEvent(int event, int data, float x, float y) {
    constexpr int TOUCH_DOWN = 7, TOUCH_UP = 8, TOUCH_MOVE = 9;
    // Out-of-range touch indexes are rejected before any array access; touch n is key 384 + n, up
    // to 415.
    if (data < 0 || data >= TOUCHES) return;
    if (event == TOUCH_UP) {
        ReleaseKey(KEY_TOUCH0 + data);
        return;
    }
    if (event != TOUCH_DOWN && event != TOUCH_MOVE) return;
    if (event == TOUCH_DOWN) PressKey(KEY_TOUCH0 + data);
    touchX[data] = x;
    touchY[data] = y;
    // Only the first touch moves the mouse pointer.
    if (data == 0) SetPointer(x, y);
}

void c_InputDevice::MotionEvent(int event, int, float x, float y, float z) {
    constexpr int ACCELEROMETER = 10;
    if (event != ACCELEROMETER) return;
    accelX = x;
    accelY = y;
    accelZ = z;
}

// With no input device, each query answers 0.
int IsKeyDown(int key) { return inputDevice.get() ? inputDevice->KeyDown(key) : 0; }

int KeyHitCount(int key) { return inputDevice.get() ? inputDevice->KeyHit(key) : 0; }

int NextChar() { return inputDevice.get() ? inputDevice->GetChar() : 0; }
