#include <stb/stb_image.h>

#include <cstdio>

#include "host/glfw_game.h"

// Decodes with the file's own channel count, so a grey or RGB image stays as
// small as it is on disk.
unsigned char* VxGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    FILE* file = OpenFile(path, String(U"rb"));
    if (!file) return nullptr;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 0);
    std::fclose(file);
    if (!pixels) return nullptr;
    *width = w;
    *height = h;
    *depth = channels;
    gc_add_external_bytes(w * h * channels);
    return pixels;
}
