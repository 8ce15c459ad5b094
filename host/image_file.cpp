#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>

#include "host/glfw_game.h"

namespace {

// Only PNG reaches the decoder: the game ships nothing else, and the other
// decoders of the stb release we link write out of bounds on some corrupt
// files (a JPEG whose Huffman table counts more than 256 codes).
bool is_png(FILE* file) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[sizeof signature];
    bool png = std::fread(head, 1, sizeof head, file) == sizeof head &&
               std::memcmp(head, signature, sizeof head) == 0;
    std::rewind(file);
    return png;
}

}  // namespace

// Decodes with the file's own channel count, so a grey or RGB image stays as
// small as it is on disk.
unsigned char* VxGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    FILE* file = OpenFile(path, String(U"rb"));
    if (!file) return nullptr;
    if (!is_png(file)) {
        std::fclose(file);
        return nullptr;
    }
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
