// make_assets OUTPUT_DIR: paints and synthesises the game's data files into
// OUTPUT_DIR (which must exist).
// make_assets --icon SIZE FILE: paints the program's icon, SIZE pixels square
// (8 to 1024), as a PNG.
// Everything is made from code with fixed seeds, so two runs write identical
// bytes. Exit status 0 on success, 1 when a file cannot be written, 2 on wrong
// usage.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assets/art.h"
#include "tools/assets/sound.h"

namespace {

struct Picture {
    const char* file;
    Canvas (*make)();
};

const Picture kPictures[] = {
    {"slk_pixmonsis2.png", MakeTileSheet}, {"birds.png", MakeBirdSheet},        {"back.png", MakeBackground},
    {"silokfont.png", MakeGameFont},       {"glint_font.png", MakeDefaultFont},
};

bool Report(bool written, const std::string& path) {
    if (!written) std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
    return written;
}

constexpr int kSmallestIcon = 8;
constexpr int kLargestIcon = 1024;

int WriteIcon(const char* size_text, const std::string& path) {
    char* end = nullptr;
    long size = std::strtol(size_text, &end, 10);
    if (*end != '\0' || size < kSmallestIcon || size > kLargestIcon) {
        std::fprintf(stderr, "make_assets: icon size must be %i to %i\n", kSmallestIcon, kLargestIcon);
        return 2;
    }
    return Report(MakeIcon(static_cast<int>(size)).WritePng(path), path) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icon") return WriteIcon(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets OUTPUT_DIR | make_assets --icon SIZE FILE\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    for (const Picture& picture : kPictures) {
        std::string path = dir + picture.file;
        ok = Report(picture.make().WritePng(path), path) && ok;
    }
    for (const Sound& sound : MakeSounds()) {
        std::string path = dir + sound.file;
        ok = Report(WriteWav(path, sound.samples), path) && ok;
    }
    return ok ? 0 : 1;
}
