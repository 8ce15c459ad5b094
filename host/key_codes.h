// The host's key space: the codes that KeyEvent reports, that the input device
// keeps and that the game reads. Keyboard keys are numbered as the common PC
// virtual-key codes (digits and letters are their upper-case characters), so
// nothing above the host ever sees GLFW's own numbers. The same space of 1 to
// 511 also holds the mouse buttons (1 to 3), the joystick buttons (256 to 383)
// and the touches (384 to 415).
//
// Character events carry character codes instead; the editing keys that type
// no printable character send the codes below.
#pragma once

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_CONTROL = 17;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_PAGE_UP = 33;
constexpr int KEY_PAGE_DOWN = 34;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_INSERT = 45;
constexpr int KEY_DELETE = 46;
constexpr int KEY_KEYPAD_0 = 96;
constexpr int KEY_KEYPAD_MULTIPLY = 106;
constexpr int KEY_KEYPAD_ADD = 107;
constexpr int KEY_KEYPAD_SUBTRACT = 109;
constexpr int KEY_KEYPAD_DECIMAL = 110;
constexpr int KEY_KEYPAD_DIVIDE = 111;
constexpr int KEY_F1 = 112;
constexpr int KEY_SEMICOLON = 186;
constexpr int KEY_EQUALS = 187;
constexpr int KEY_COMMA = 188;
constexpr int KEY_MINUS = 189;
constexpr int KEY_PERIOD = 190;
constexpr int KEY_SLASH = 191;
constexpr int KEY_GRAVE = 192;
constexpr int KEY_LEFT_BRACKET = 219;
constexpr int KEY_BACKSLASH = 220;
constexpr int KEY_RIGHT_BRACKET = 221;
constexpr int KEY_APOSTROPHE = 222;
// A key-down of either of these two ends the program at once.
constexpr int KEY_END_PROGRAM = 416;
// Stands for a press of the window's close button.
constexpr int KEY_CLOSE = 432;
// Stands for the loss of a joystick that had a port: unplugged, or out of
// battery. The game sees one press of it, in the first update that starts
// after the loss.
constexpr int KEY_JOYSTICK_LOST = 433;

constexpr int CHAR_BACKSPACE = 8;
constexpr int CHAR_TAB = 9;
constexpr int CHAR_ENTER = 13;
constexpr int CHAR_ESCAPE = 27;
constexpr int CHAR_DELETE = 127;
