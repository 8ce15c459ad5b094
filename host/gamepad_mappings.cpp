#include "host/gamepad_mappings.h"

#include <GLFW/glfw3.h>

#include <fstream>
#include <iterator>

bool LoadGamepadMappings(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return false;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A directory opens, but reads as nothing.
    if (text.empty()) return false;
    return glfwUpdateGamepadMappings(text.c_str()) == GLFW_TRUE;
}
