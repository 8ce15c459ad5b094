// Translation of GLFW window events into the host's KeyEvent and MouseEvent.
// The callbacks reach the host through vx_game.
#pragma once

#include <array>

struct GLFWwindow;

// Framework key codes by GLFW key number - 32 (keys 32..345); 0 = ignored.
// Digits and letters keep their numbers and bypass the table.
extern const std::array<unsigned char, 314> key_code_table;

// The framework key code of a GLFW key number, or 0 when the key is ignored.
int TranslateKey(int glfw_key);

// The character event a key-down of code also sends, or -1 when it sends none.
int ControlCharacter(int code);

// Installs the key, character, mouse button, scroll, cursor, close and size
// callbacks on window.
void InstallInputCallbacks(GLFWwindow* window);
