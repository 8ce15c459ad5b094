#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

#include "tools/assets/art.h"
#include "tools/assets/shapes.h"

namespace {

constexpr int kTileSize = 32;
constexpr int kKinds = 6;
constexpr int kSamples = 4;
constexpr Colour kWhite{255, 255, 255, 1};

struct TileKind {
    std::function<float(Point)> distance;
    Colour colour;
    Point gloss;  // centre of the glossy spot, chosen well inside the shape
};

// A square standing on its corner, with a disc on each upper side whose
// diameter is that side: the discs meet the square's outline without a kink.
float Heart(Point p) {
    Point bottom{16, 27.5f}, left{6.1f, 17.6f}, top{16, 7.7f}, right{25.9f, 17.6f};
    float lobes = std::min(CircleDistance(p, {11.05f, 12.65f}, 7), CircleDistance(p, {20.95f, 12.65f}, 7));
    return std::min(lobes, PolygonDistance(p, {bottom, left, top, right}));
}

// Kinds differ in shape as well as colour, so the board reads without
// telling colours apart.
const TileKind kTileKinds[kKinds] = {
    {[](Point p) {
         return CircleDistance(p, {16, 16}, 13.5f);
     },
     {226, 52, 58, 1},
     {11, 10}},
    {[](Point p) {
         return RoundSquareDistance(p, {16, 16}, 12.5f, 3.5f);
     },
     {52, 110, 240, 1},
     {10, 10}},
    {[](Point p) {
         return PolygonDistance(p, {{16, 4.5f}, {28, 27}, {4, 27}}) - 1.5f;
     },
     {58, 196, 72, 1},
     {14, 16}},
    {[](Point p) {
         return PolygonDistance(p, {{16, 3}, {29, 16}, {16, 29}, {3, 16}}) - 0.8f;
     },
     {248, 204, 40, 1},
     {12.5f, 12}},
    {[](Point p) {
         return PolygonDistance(p, StarVertices({16, 17}, 15, 6.6f, 5)) - 0.6f;
     },
     {168, 82, 236, 1},
     {14, 13}},
    {Heart, {255, 110, 184, 1}, {10, 10}},
};

// The outward direction of the outline near p, from the distance's slope.
Point Normal(const TileKind& kind, Point p) {
    constexpr float e = 0.25f;
    float dx = kind.distance({p.x + e, p.y}) - kind.distance({p.x - e, p.y});
    float dy = kind.distance({p.x, p.y + e}) - kind.distance({p.x, p.y - e});
    float length = std::hypot(dx, dy);
    return length > 0 ? Point{dx / length, dy / length} : Point{};
}

// A bevelled gem: dark rim, lit from the upper left, a glossy spot; the
// second look adds a diagonal glint and a slightly brighter body. The rim is
// never thinner than one output pixel, so a small tile keeps its outline.
Colour ShadeTile(const TileKind& kind, int look, Point p, float units_per_pixel) {
    float d = kind.distance(p);
    if (d > 0) return kClear;
    if (d > -std::max(1.4f, units_per_pixel)) return Scale(kind.colour, 0.38f);
    float light = 1.0f + 0.22f * ((kTileSize / 2 - p.x) + (kTileSize / 2 - p.y)) / kTileSize;
    Colour fill = Scale(kind.colour, light * (look == 0 ? 1.0f : 1.08f));
    if (d > -4.2f) {
        Point n = Normal(kind, p);
        float facing = -(n.x + n.y) * 0.7071f;  // 1 where the rim faces the light
        fill = facing > 0 ? Mix(fill, kWhite, 0.35f * facing) : Scale(fill, 1 + 0.35f * facing);
    }
    float gloss = CircleDistance(p, kind.gloss, 2.6f);
    if (gloss < 0) fill = Mix(fill, kWhite, std::min(0.75f, -gloss * 0.5f));
    if (look == 1) {
        float band = std::abs(p.x + p.y - 30) / 2.6f;
        if (band < 1) fill = Mix(fill, kWhite, 0.55f * (1 - band));
    }
    return fill;  // channels above 255 are clamped when stored
}

}  // namespace

Canvas MakeTileSheet() {
    Canvas sheet(kTileSize * kKinds * 2, kTileSize);
    for (int look = 0; look < 2; ++look) {
        for (int k = 0; k < kKinds; ++k) {
            const TileKind& kind = kTileKinds[k];
            sheet.Paint((look * kKinds + k) * kTileSize, 0, kTileSize, kTileSize, kSamples,
                        [&](float x, float y) {
                            return ShadeTile(kind, look, {x, y}, 1);
                        });
        }
    }
    return sheet;
}

Colour TileColour(int kind, float size, float x, float y) {
    assert(kind >= 1 && kind <= kKinds);
    float units_per_pixel = kTileSize / size;
    return ShadeTile(kTileKinds[kind - 1], 0, {x * units_per_pixel, y * units_per_pixel}, units_per_pixel);
}
