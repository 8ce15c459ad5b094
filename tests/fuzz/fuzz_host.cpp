#include "tests/fuzz/fuzz_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/context.h"
#include "graphics/device.h"
#include "tests/support/scratch_dir.h"

namespace {

// Saved files go where the data are, as in a build tree, so that the score
// table reads back what it saved and not a file left in the working directory.
constexpr const char32_t* SCRATCH_PREFIXES[] = {U"talvex://data/", U"talvex://saved/"};
constexpr int STAND_IN_SIZE = 16;
constexpr int STAND_IN_DEPTH = 4;

// Memory-backed when the machine has it: the fuzzer writes a file per input.
// The host is never destroyed; this static goes when the process ends.
const std::string& scratch_directory() {
    static ScratchDir directory("vx-fuzz", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    return directory.Path();
}

// The real device's vertex work on every draw, with no GL underneath: the
// primitives are dropped as soon as they are made, and state changes that
// would reach the GL do nothing.
class NowhereGraphics : public gxtkGraphics {
public:
    int Clear(float, float, float) override { return 0; }
    int SetBlend(int) override { return 0; }
    int SetScissor(int, int, int, int) override { return 0; }
    int DrawSurfaceRect(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                        int srcH) override {
        gxtkGraphics::DrawSurfaceRect(surface, x, y, srcX, srcY, srcW, srcH);
        vertCount = 0;
        return 0;
    }
};

}  // namespace

FuzzHost& FuzzHost::Instance() {
    static FuzzHost* host = [] {
        auto* made = new FuzzHost;
        InitGraphicsGlobals();
        SetGraphicsDevice(new NowhereGraphics);
        return made;
    }();
    return *host;
}

FuzzHost::FuzzHost() : directory_(scratch_directory()) {}

String FuzzHost::ResolvePath(const String& path) {
    for (const char32_t* name : SCRATCH_PREFIXES) {
        String prefix(name);
        if (path.StartsWith(prefix)) {
            return String::From8Bit(directory_.c_str()) + String(U"/") + path.Slice(prefix.Length());
        }
    }
    return path;
}

unsigned char* FuzzHost::LoadImageData(const String& path, int* width, int* height, int* depth) {
    if (!stand_in_pages_) return VxGlfwGame::LoadImageData(path, width, height, depth);
    if (!path.ToLower().EndsWith(String(U".png"))) return nullptr;
    size_t bytes = STAND_IN_SIZE * STAND_IN_SIZE * STAND_IN_DEPTH;
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    std::memset(pixels, 0xFF, bytes);
    *width = *height = STAND_IN_SIZE;
    *depth = STAND_IN_DEPTH;
    return pixels;
}

void FuzzHost::WriteDataFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = directory_ + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

void FuzzHost::RemoveDataFile(const std::string& name) { std::remove((directory_ + "/" + name).c_str()); }
