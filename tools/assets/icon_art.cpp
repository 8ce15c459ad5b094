#include <algorithm>

#include "tools/assets/art.h"
#include "tools/assets/shapes.h"

namespace {

constexpr int kSamples = 4;
// The grid lines' colours at the top and the bottom of the well.
constexpr Colour kFrameTop{255, 0, 255, 1};
constexpr Colour kFrameBottom{47, 208, 255, 1};
// The backdrop's night sky, darkest at the top.
constexpr Colour kGroundTop{6, 8, 30, 1};
constexpr Colour kGroundBottom{34, 16, 58, 1};
// Disc, square, diamond and triangle: the outlines that stay apart at the
// 7 pixels a tile gets in the smallest icon.
constexpr int kKinds[2][2] = {{1, 2}, {4, 3}};

// Whole pixels only, so tile edges fall on pixel edges at every size.
struct Layout {
    int frame;   // width of the coloured outline
    int gap;     // between tiles; none where a pixel cannot be spared
    int cell;    // a tile's width and height
    int origin;  // left and top of the first tile
};

Layout LayoutFor(int size) {
    Layout layout;
    layout.frame = std::max(1, size / 32);
    int padding = std::max(0, (size + 8) / 16 - layout.frame);
    layout.gap = size >= 32 ? (size + 16) / 32 : 0;
    layout.cell = (size - 2 * (layout.frame + padding) - layout.gap) / 2;
    layout.origin = (size - 2 * layout.cell - layout.gap) / 2;
    return layout;
}

Colour Ground(int size, const Layout& layout, Point p) {
    float half = size / 2.0f;
    // A rounding of less than a few pixels would only blur the corner pixels.
    float d = RoundSquareDistance(p, {half, half}, half, std::max(3.5f, size * 0.16f));
    if (d > 0) return kClear;
    float t = p.y / size;
    return d > -layout.frame ? Mix(kFrameTop, kFrameBottom, t) : Mix(kGroundTop, kGroundBottom, t);
}

// The tile under p, if any, over the ground.
Colour ShadeIcon(int size, const Layout& layout, Point p) {
    Colour ground = Ground(size, layout, p);
    float pitch = layout.cell + layout.gap;
    int column = static_cast<int>((p.x - layout.origin) / pitch);
    int row = static_cast<int>((p.y - layout.origin) / pitch);
    float x = p.x - layout.origin - column * pitch;
    float y = p.y - layout.origin - row * pitch;
    bool on_tile = p.x >= layout.origin && p.y >= layout.origin && column < 2 && row < 2 && x < layout.cell &&
                   y < layout.cell;
    if (!on_tile) return ground;
    return Over(ground, TileColour(kKinds[row][column], layout.cell, x, y));
}

}  // namespace

Canvas MakeIcon(int size) {
    Layout layout = LayoutFor(size);
    Canvas icon(size, size);
    icon.Paint(0, 0, size, size, kSamples, [&](float x, float y) { return ShadeIcon(size, layout, {x, y}); });
    return icon;
}
