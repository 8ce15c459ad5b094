/*
 * Keeps each surface's pixels premultiplied in main memory and mirrors them into a GL texture made
 * lazily for each context. SetData replaces the pixels and drops the texture. SetSubData writes a
 * rectangle and uploads it only when the texture is current. Bind compares contextId with
 * context_generation to choose between binding the existing texture and creating one, which is
 * tried at the exact size first and then at powers of two.
 */
#include "graphics/surface.h"

#include <cstdint>
#include <cstdlib>

#include "host/game.h"

namespace {

// Stale errors from unrelated calls would otherwise read as a rejected size.
constexpr int MAX_STALE_GL_ERRORS = 16;

void tex_image_2d(GLenum format, int width, int height) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
}

void drain_gl_errors() {
    // Clears at most MAX_STALE_GL_ERRORS queued errors, so the check after the storage call sees
    // only that call's error.
    for (int i = 0; i < MAX_STALE_GL_ERRORS && glGetError() != GL_NO_ERROR; ++i) {
    }
}

int next_power_of_two(int size) {
    int power = 1;
    while (power < size && power < (1 << 30)) power *= 2;
    return power;
}

GLenum format_for_depth(int depth) {
    static const GLenum formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    return formats[depth - 1];
}

// Depth 1 and 3 carry no alpha; depth 2 and 4 keep it in their last byte.
bool all_alpha_full(const unsigned char* pixels, int count, int depth) {
    if (depth == 1 || depth == 3) return true;
    int full = 0;
    for (int i = 0; i < count; ++i) full += pixels[i * depth + depth - 1] == 255;
    return full == count;
}

// 0xAARRGGBB to premultiplied bytes R, G, B, A in memory order.
uint32_t premultiplied_rgba(uint32_t argb) {
    uint32_t a = argb >> 24;
    uint32_t r = gxtkPremultiply((argb >> 16) & 0xFF, a);
    uint32_t g = gxtkPremultiply((argb >> 8) & 0xFF, a);
    uint32_t b = gxtkPremultiply(argb & 0xFF, a);
    // Example: 0x80FF0000 gives a 128, r 128, g and b 0, so memory on a little-endian host reads
    // 128, 0, 0, 128.
    return (a << 24) | (b << 16) | (g << 8) | r;
}

}  // namespace

// CreateTexture calls through this pointer for both storage attempts.
gxtkTexImageFunction gxtk_tex_image_2d = tex_image_2d;

void gxtkPremultiplyPixels(unsigned char* pixels, int count, int depth) {
    if (depth == 4) {
        for (int i = 0; i < count; ++i) {
            unsigned char* p = pixels + 4 * i;
            p[0] = gxtkPremultiply(p[0], p[3]);
            p[1] = gxtkPremultiply(p[1], p[3]);
            p[2] = gxtkPremultiply(p[2], p[3]);
        }
    } else if (depth == 2) {
        for (int i = 0; i < count; ++i) pixels[2 * i] = gxtkPremultiply(pixels[2 * i], pixels[2 * i + 1]);
    }
}

gxtkSurface::~gxtkSurface() { Discard(); }

int gxtkSurface::Discard() {
    ForgetTexture();
    std::free(data);
    data = nullptr;
    opaque = false;
    return 0;
}

int gxtkSurface::Width() { return width; }

int gxtkSurface::Height() { return height; }

int gxtkSurface::IsLoaded() { return 1; }

int gxtkSurface::CompleteLoad() {
    Bind();
    return 0;
}

// The texture still shows the old pixels, perhaps at another size: the next
// bind makes one from the new data.
void gxtkSurface::SetData(unsigned char* bytes, int w, int h, int bytes_per_pixel) {
    ForgetTexture();
    std::free(data);
    data = bytes;
    width = w;
    height = h;
    depth = bytes_per_pixel;
    format = format_for_depth(bytes_per_pixel);
    // Premultiplying leaves the alpha bytes unchanged, so the opacity check after it reads the
    // alpha as given.
    gxtkPremultiplyPixels(data, w * h, depth);
    opaque = all_alpha_full(data, w * h, depth);
}

void gxtkSurface::Bind() {
    // Generation 0 means no context exists yet; the texture is made by the first Bind after one
    // does.
    if (context_generation == 0) return;
    if (contextId == context_generation) {
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    CreateTexture();
}

void gxtkSurface::ForgetTexture() {
    // A name from an earlier context is not deleted, only dropped, since that context is gone.
    if (contextId == context_generation) glDeleteTextures(1, &texture);
    contextId = -1;
}

void gxtkSurface::CreateTexture() {
    contextId = context_generation;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    drain_gl_errors();
    int texture_width = width;
    int texture_height = height;
    // This only allocates storage; the pixels follow through glTexSubImage2D, so one upload serves
    // both sizes.
    gxtk_tex_image_2d(format, texture_width, texture_height);
    if (glGetError() != GL_NO_ERROR) {
        // Older GLs take power-of-two sizes only; the image then fills the
        // top-left part and the scales keep coordinates in image pixels.
        texture_width = next_power_of_two(width);
        texture_height = next_power_of_two(height);
        gxtk_tex_image_2d(format, texture_width, texture_height);
    }
    padded = texture_width != width || texture_height != height;
    // Example: width 300 padded to 512 gives uscale 1/512, so u = 300 * uscale ends at the image's
    // right edge.
    uscale = static_cast<float>(1.0 / texture_width);
    vscale = static_cast<float>(1.0 / texture_height);
    if (!data) return;
    // Rows need not be a multiple of four bytes, e.g. width 5 at depth 3 is 15 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const int* src, int pitch) {
    if (!data) {
        data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * height * 4));
        if (!data) gc_out_of_memory();
    }
    auto* pixels = reinterpret_cast<uint32_t*>(data);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            uint32_t pixel = static_cast<uint32_t>(src[r * pitch + c]);
            // This can only clear the flag: once a pixel falls below full alpha, later opaque
            // pixels do not restore it.
            opaque = opaque && pixel >> 24 == 255;
            pixels[(y + r) * width + x + c] = premultiplied_rgba(pixel);
        }
    }
    // Without a current texture, the next Bind uploads all of data, these changes included.
    if (contextId != context_generation) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadRows(x, y, w, h);
}

// A rectangle narrower than the surface is not contiguous in `data`: one
// upload per row then.
void gxtkSurface::UploadRows(int x, int y, int w, int h) {
    auto* pixels = reinterpret_cast<uint32_t*>(data);
    // Full-width rows lie back to back in data, so one call covers the rectangle.
    if (w == width) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, pixels + y * width + x);
        return;
    }
    for (int r = 0; r < h; ++r) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + r, w, 1, format, GL_UNSIGNED_BYTE,
                        pixels + (y + r) * width + x);
    }
}
