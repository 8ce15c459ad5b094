#include <cmath>
#include <cstdint>

#include "tools/assets/art.h"
#include "tools/assets/shapes.h"

namespace {

constexpr int kBackWidth = 192;
constexpr int kBackHeight = 416;
constexpr int kBirdSize = 8;
constexpr int kBirdFrames = 7;

// A fixed integer hash of a pixel: the same stars on every run, without
// keeping a generator's state across the shader's calls.
uint32_t PixelHash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Ridge(float x, float base, float a1, float f1, float a2, float f2) {
    return base + a1 * std::sin(x * f1) + a2 * std::sin(x * f2 + 1.3f);
}

// Deep night sky: dark enough that tiles and the bright grid lines stay the
// strongest things on screen, with faint stars and two hill silhouettes.
Colour ShadeSky(float x, float y) {
    float t = y / kBackHeight;
    Colour sky = Mix(Colour{6, 8, 30, 1}, Colour{34, 16, 58, 1}, t * t);
    if (y < Ridge(x, 372, 9, 0.045f, 4, 0.11f)) {
        uint32_t h = PixelHash(int(x), int(y));
        if (h % 151 == 0 && y < 340)
            sky = Mix(sky, Colour{200, 205, 255, 1}, 0.18f + (h >> 24) / 255.0f * 0.3f);
        return sky;
    }
    if (y < Ridge(x, 392, 6, 0.07f, 3, 0.19f)) return Colour{22, 14, 46, 1};
    return Colour{12, 8, 28, 1};
}

// Wing tips go from high above the body to well below it across the frames.
Colour ShadeBird(int frame, float x, float y) {
    constexpr Colour kFeather{232, 228, 250, 1};
    float tipY = 0.8f + frame * (6.4f / (kBirdFrames - 1));
    float bodyY = 4.2f;
    float elbowY = bodyY + (tipY - bodyY) * 0.45f - 0.5f;
    Point p{x, y};
    float body = StrokeDistance(p, {4, bodyY}, {4, bodyY + 1.2f}, 1.8f);
    float left = std::min(StrokeDistance(p, {3.5f, bodyY}, {1.9f, elbowY}, 1.3f),
                          StrokeDistance(p, {1.9f, elbowY}, {0.4f, tipY}, 1.1f));
    float right = std::min(StrokeDistance(p, {4.5f, bodyY}, {6.1f, elbowY}, 1.3f),
                           StrokeDistance(p, {6.1f, elbowY}, {7.6f, tipY}, 1.1f));
    return std::min({body, left, right}) < 0 ? kFeather : kClear;
}

}  // namespace

Canvas MakeBackground() {
    Canvas back(kBackWidth, kBackHeight);
    back.Paint(0, 0, kBackWidth, kBackHeight, 3, ShadeSky);
    return back;
}

Canvas MakeBirdSheet() {
    Canvas sheet(kBirdSize * kBirdFrames, kBirdSize);
    for (int frame = 0; frame < kBirdFrames; ++frame) {
        sheet.Paint(frame * kBirdSize, 0, kBirdSize, kBirdSize, 1,
                    [frame](float x, float y) { return ShadeBird(frame, x, y); });
    }
    return sheet;
}
