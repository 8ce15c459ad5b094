#include "host/glfw_game.h"

unsigned char* VxGlfwGame::LoadImageData(const String&, int*, int*, int*) { return nullptr; }
