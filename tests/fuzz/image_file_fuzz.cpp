// Image files through the host's loader and the device's surface loading: a
// decoded image has a positive size, 1 to 4 bytes per pixel, and every byte
// of it can be read; a file that does not decode gives no surface.
#include <cstdlib>

#include "graphics/context.h"
#include "graphics/device.h"
#include "graphics/surface.h"
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

constexpr char IMAGE_FILE[] = "image.png";

void require(bool condition) {
    if (!condition) std::abort();
}

// Reading every byte lets AddressSanitizer catch a block smaller than its size.
void read_all(const gxtkSurface* surface) {
    size_t bytes = static_cast<size_t>(surface->width) * surface->height * surface->depth;
    volatile unsigned char sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = static_cast<unsigned char>(sum + surface->data[i]);
}

}  // namespace

int FuzzImageFile(const uint8_t* data, size_t size) {
    FuzzHost& host = FuzzHost::Instance();
    host.WriteDataFile(IMAGE_FILE, data, size);
    gxtkSurface* surface = device->LoadSurface(String(U"talvex://data/image.png"));
    if (surface) {
        require(surface->width > 0 && surface->height > 0);
        require(surface->depth >= 1 && surface->depth <= 4);
        require(surface->data != nullptr);
        read_all(surface);
        surface->Discard();
    }
    host.CollectGarbage();
    return 0;
}

VX_FUZZ_ENTRY(FuzzImageFile)
