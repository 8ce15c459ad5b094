// Prints what the desktop's Ogg reader makes of each file, one line per file
// in name order: "NAME LENGTH CHANNELS HERTZ", or "NAME null" for a file it
// refuses. The browser build must read every file the same way.
// Usage: web_sound_files DIRECTORY
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "host/sound_file.h"

namespace {

void Describe(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* block = file ? ReadOggFile(file, &length, &channels, &format, &hertz) : nullptr;
    if (file) std::fclose(file);
    std::string name = path.filename().string();
    if (block) {
        std::printf("%s %d %d %d\n", name.c_str(), length, channels, hertz);
    } else {
        std::printf("%s null\n", name.c_str());
    }
    std::free(block);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) files.insert(entry.path());
    for (const auto& path : files) Describe(path);
    return files.empty() ? 1 : 0;
}
