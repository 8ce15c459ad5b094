// Which of the game's pixels a point, a line or a polygon covers when GL
// rasterises it at one pixel per game unit, as rectangles of whole pixels.
// On a view of more pixels per unit the device draws these rectangles in
// place of the primitive, so that it covers whole blocks of the same game
// pixels at every scale, and no line has to be wider than one GL pixel.
//
// The rules are those of GL's rasteriser, and match Mesa's pixel for pixel
// for points and polygons: positions snap to 1/256 of a pixel; a polygon
// covers the pixels whose centres lie inside it, a centre exactly on an edge
// counting for the polygon on its right or above it; a point covers the pixel
// that holds it; a line covers the pixels whose diamonds it leaves. Where a
// line passes exactly between two pixels GL leaves the choice open, and
// Mesa's varies from line to line (one line in nine between random pixel
// centres differs by such a pixel); here it is fixed.
#pragma once

#include <functional>

struct gxtkPixelRect {
    int x, y, w, h;
};

// Receives the covered pixels; rectangles never overlap within one shape.
using gxtkPixelRectSink = std::function<void(const gxtkPixelRect&)>;

// Only pixels inside 0 <= x < width, 0 <= y < height are reported.
struct gxtkPixelArea {
    int width, height;
};

void gxtkCoverPoint(float x, float y, gxtkPixelArea area, const gxtkPixelRectSink& sink);
void gxtkCoverLine(float x1, float y1, float x2, float y2, gxtkPixelArea area, const gxtkPixelRectSink& sink);
// `xy` holds x0, y0, x1, y1, ...; the polygon is drawn as GL draws a triangle
// fan, so parts that two of its triangles share are covered twice.
void gxtkCoverFan(const float* xy, int count, gxtkPixelArea area, const gxtkPixelRectSink& sink);
