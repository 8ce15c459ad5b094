/*
 * Stores pixels as straight-alpha bytes and works on them as float Colour values, with Get and Set
 * converting between the two. Paint averages an n x n grid of shader samples per pixel and writes
 * each result through Set. WritePng hands the bytes to stb_image_write.
 */
#include "tools/assets/canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <cmath>

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Scale(Colour c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

Colour Over(Colour bottom, Colour top) {
    // Porter-Duff over in straight alpha: each colour is weighted by its layer's share, then
    // divided by the combined alpha, so half-opaque red over clear stays full red at alpha 0.5.
    float a = top.a + bottom.a * (1 - top.a);
    if (a <= 0) return kClear;
    auto channel = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height * 4, 0) {
    assert(width > 0 && height > 0);
}

Colour Canvas::Get(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {float(p[0]), float(p[1]), float(p[2]), p[3] / 255.0f};
}

void Canvas::Set(int x, int y, Colour c) {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    uint8_t alpha = byte(c.a * 255);
    // A fully transparent pixel keeps no colour, so identical pictures give
    // identical bytes whatever the shader returned outside its shape.
    bool hidden = alpha == 0;
    p[0] = hidden ? 0 : byte(c.r);
    p[1] = hidden ? 0 : byte(c.g);
    p[2] = hidden ? 0 : byte(c.b);
    p[3] = alpha;
}

void Canvas::Paint(int left, int top, int w, int h, int n, const Shader& shader) {
    assert(n > 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Colour sum;  // premultiplied
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit at sub-pixel centres: with n = 2, at offsets 0.25 and 0.75.
                    Colour c = shader(x + (sx + 0.5f) / n, y + (sy + 0.5f) / n);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            float samples = float(n * n);
            Colour out =
                sum.a > 0 ? Colour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / samples} : kClear;
            Set(left + x, top + y, out);
        }
    }
}

bool Canvas::WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}
