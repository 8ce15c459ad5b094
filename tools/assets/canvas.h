// Canvas: an RGBA picture that the art generators paint into and that is
// written out as a PNG. Painting works on colours with straight (not
// premultiplied) alpha, as PNG stores them; anti-aliasing comes from
// supersampling a shader over each pixel and averaging premultiplied samples,
// so edges fade in alpha without darkening the colour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;  // channels 0..255, alpha 0..1
};

inline constexpr Colour kClear{};

// Returns a mixed with b by t (0 = a, 1 = b), alpha included.
Colour Mix(Colour a, Colour b, float t);

// Returns the colour with its RGB channels multiplied by factor.
Colour Scale(Colour c, float factor);

// Returns top drawn over bottom (straight-alpha "over").
Colour Over(Colour bottom, Colour top);

// A shader gives the colour at a point in the painted area's own units.
using Shader = std::function<Colour(float x, float y)>;

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    Colour Get(int x, int y) const;
    void Set(int x, int y, Colour c);

    // Paints the w x h area at (left, top), sampling the shader n x n times per
    // pixel at area-local coordinates; the area's old pixels are replaced.
    void Paint(int left, int top, int w, int h, int n, const Shader& shader);

    // Writes the canvas as an 8-bit RGBA PNG; returns false if it cannot.
    bool WritePng(const std::string& path) const;

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;  // RGBA, row-major, straight alpha
};
