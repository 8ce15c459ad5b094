/*
 * Reads a whole file in 4096-byte blocks and hands its text, as one string, to AddGamepadMappings.
 * A file that cannot be opened or reads as empty adds nothing and yields false.
 */
#include "host/gamepad_mappings.h"

#include <cstdio>

#include "host/platform.h"

namespace {

// A directory opens, but reads as nothing.
std::string ReadWholeFile(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, count);
    std::fclose(file);
    return text;
}

}  // namespace

bool LoadGamepadMappings(const std::string& path) {
    std::string text = ReadWholeFile(path);
    if (text.empty()) return false;
    return AddGamepadMappings(text.c_str());
}
