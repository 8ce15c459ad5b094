// The player's own gamepad mappings: a file of SDL-style mapping lines, one
// per pad, that teaches GLFW's built-in database pads it does not know (or
// corrects one it maps wrongly). It lives in the settings directory.
#pragma once

#include <string>

// The file's name within the settings directory.
constexpr char GAMEPAD_MAPPINGS_FILE[] = "gamecontrollerdb.txt";

// Adds the mappings of the file at path to GLFW's, for pads present now and
// those connected later; GLFW reports each line it cannot read through its
// error callback and takes the others. False, changing nothing, when the file
// cannot be read or is empty (a player who has no such file has nothing to
// add). Needs glfwInit.
bool LoadGamepadMappings(const std::string& path);
