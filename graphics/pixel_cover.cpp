#include "graphics/pixel_cover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/device.h"

namespace {

// Positions in 1/256 of a pixel, as GL's rasteriser snaps them. Every
// product below stays far inside 64 bits, since positions are kept within
// 2^18 pixels, far beyond any screen.
using Fixed = int64_t;
constexpr Fixed ONE = 256;
constexpr Fixed HALF = ONE / 2;
constexpr double LIMIT = 1 << 18;

struct Point {
    Fixed x, y;
};

// False for positions that are not numbers; infinities are kept at the limit.
bool Snap(float x, float y, Point* point) {
    if (std::isnan(x) || std::isnan(y)) return false;
    point->x = std::llround(std::clamp<double>(x, -LIMIT, LIMIT) * ONE);
    point->y = std::llround(std::clamp<double>(y, -LIMIT, LIMIT) * ONE);
    return true;
}

Fixed FloorDiv(Fixed a, Fixed b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
Fixed CeilDiv(Fixed a, Fixed b) { return -FloorDiv(-a, b); }

// Joins each row's span to the rectangle above it when both have the same
// columns, so a vertical line is one rectangle, not one per row.
class SpanMerger {
public:
    explicit SpanMerger(const gxtkPixelRectSink& sink) : sink_(sink) {}
    ~SpanMerger() { Emit(); }
    void Add(int row, int left, int right) {
        if (open_.h > 0 && open_.x == left && open_.w == right - left && open_.y + open_.h == row) {
            ++open_.h;
            return;
        }
        Emit();
        open_ = {left, row, right - left, 1};
    }

private:
    void Emit() {
        if (open_.h > 0) sink_(open_);
        open_.h = 0;
    }
    const gxtkPixelRectSink& sink_;
    gxtkPixelRect open_{0, 0, 0, 0};
};

// Twice the signed area: positive when the points run clockwise on the
// screen (y down).
Fixed TwiceArea(const Point* points, int count) {
    Fixed sum = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// The columns [*left, *right) of a row whose centres lie on the inner side of
// the edge a -> b (the polygon running clockwise). A centre on the edge
// counts when the edge is a left one (going up) or a bottom one (going
// left): the usual top-left rule, in GL's window coordinates, where y runs up.
void ClipRowByEdge(Point a, Point b, Fixed centre_y, Fixed* left, Fixed* right) {
    Fixed dx = b.x - a.x, dy = b.y - a.y;
    // The edge function at column centre x is k - dy * x.
    Fixed k = dx * (centre_y - a.y) + dy * a.x;
    if (dy == 0) {
        Fixed side = dx * (centre_y - a.y);
        if (side < 0 || (side == 0 && dx > 0)) *right = *left;
    } else if (dy < 0) {
        *left = std::max(*left, CeilDiv(-k - HALF * -dy, ONE * -dy));
    } else {
        *right = std::min(*right, CeilDiv(k - HALF * dy, ONE * dy));
    }
}

// Covers a convex polygon, its points in either order: running the other
// way round is running each edge backwards.
void CoverConvex(const Point* points, int count, gxtkPixelArea area, SpanMerger& spans) {
    Fixed twice_area = TwiceArea(points, count);
    if (twice_area == 0) return;
    bool clockwise = twice_area > 0;
    Fixed top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    Fixed first_row = std::max<Fixed>(0, CeilDiv(top - HALF, ONE));
    Fixed end_row = std::min<Fixed>(area.height, FloorDiv(bottom - HALF, ONE) + 1);
    for (Fixed row = first_row; row < end_row; ++row) {
        Fixed left = 0, right = area.width;
        Fixed centre_y = row * ONE + HALF;
        for (int i = 0; i < count && left < right; ++i) {
            const Point& a = points[i];
            const Point& b = points[i + 1 == count ? 0 : i + 1];
            // Within the polygon's rows, only the edges that the row meets
            // bound a convex polygon there; the others cannot cut it.
            if (centre_y < std::min(a.y, b.y) || centre_y > std::max(a.y, b.y)) continue;
            if (clockwise) {
                ClipRowByEdge(a, b, centre_y, &left, &right);
            } else {
                ClipRowByEdge(b, a, centre_y, &left, &right);
            }
        }
        if (left < right) spans.Add(static_cast<int>(row), static_cast<int>(left), static_cast<int>(right));
    }
}

int Sign(Fixed value) { return (value > 0) - (value < 0); }

// Convex and winding once: every turn goes the same way and the edges go
// down, then up, only once each.
bool Convex(const Point* points, int count) {
    int turn = 0, vertical_changes = 0, last_vertical = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        const Point& c = points[(i + 2) % count];
        int this_turn = Sign((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x));
        if (this_turn != 0 && turn != 0 && this_turn != turn) return false;
        if (this_turn != 0) turn = this_turn;
        int vertical = Sign(b.y - a.y);
        if (vertical != 0 && last_vertical != 0 && vertical != last_vertical) ++vertical_changes;
        if (vertical != 0) last_vertical = vertical;
    }
    return vertical_changes <= 2;
}

// A line seen along its major axis: u runs along it, v across.
struct Along {
    Fixed u, v;
};

Along AlongAxes(Point p, bool x_major) { return x_major ? Along{p.x, p.y} : Along{p.y, p.x}; }

Fixed Centre(Fixed pixel) { return pixel * ONE + HALF; }

// The pixel whose diamond (the points less than half a pixel from its centre,
// the two axes' distances summed) holds the position, if one does.
bool InDiamond(Along p, Along* pixel) {
    *pixel = {FloorDiv(p.u, ONE), FloorDiv(p.v, ONE)};
    return std::llabs(p.u - Centre(pixel->u)) + std::llabs(p.v - Centre(pixel->v)) < HALF;
}

// Takes a line's pixels in order along u, joins those of one v into runs and
// hands the runs on as rectangles, leaving out the pixel that the line ends
// in and any outside the area.
class LineRuns {
public:
    LineRuns(bool x_major, gxtkPixelArea area, const gxtkPixelRectSink& sink)
        : x_major_(x_major), area_(area), sink_(sink) {}
    ~LineRuns() { Emit(); }
    void LeaveOut(Along pixel) { left_out_ = pixel, leaves_out_ = true; }
    void Add(Along pixel) {
        if (leaves_out_ && pixel.u == left_out_.u && pixel.v == left_out_.v) return;
        Fixed x = x_major_ ? pixel.u : pixel.v, y = x_major_ ? pixel.v : pixel.u;
        if (x < 0 || x >= area_.width || y < 0 || y >= area_.height) return;
        if (length_ > 0 && pixel.v == run_.v && pixel.u == run_.u + length_) {
            ++length_;
            return;
        }
        if (length_ > 0 && pixel.v == run_.v && pixel.u < run_.u + length_) return;
        Emit();
        run_ = pixel, length_ = 1;
    }

private:
    void Emit() {
        if (length_ == 0) return;
        int u = static_cast<int>(run_.u), v = static_cast<int>(run_.v), n = static_cast<int>(length_);
        sink_(x_major_ ? gxtkPixelRect{u, v, n, 1} : gxtkPixelRect{v, u, 1, n});
        length_ = 0;
    }
    bool x_major_;
    gxtkPixelArea area_;
    const gxtkPixelRectSink& sink_;
    Along run_{0, 0};
    Fixed length_ = 0;
    Along left_out_{0, 0};
    bool leaves_out_ = false;
};

// The pixel across the line at u, on the line from a with slope dv/du
// (du != 0): the one whose span holds the line there. Exactly between two,
// it is the one that a band one pixel wide along the line would cover under
// the polygons' rule: the left one of a steep line, the upper one of a
// shallow line that rises to the right, the lower one of any other.
Fixed PixelAcross(Along a, Fixed du, Fixed dv, Fixed u, bool x_major) {
    Fixed numerator = a.v * du + (u - a.u) * dv, denominator = du * ONE;
    if (denominator < 0) numerator = -numerator, denominator = -denominator;
    bool rising = dv != 0 && (du < 0) != (dv < 0);
    bool lower_index = !x_major || rising;
    return lower_index ? CeilDiv(numerator, denominator) - 1 : FloorDiv(numerator, denominator);
}

}  // namespace

// The pixel that holds the position: a point one pixel wide is truncated to
// a pixel, not sampled at centres, and truncated in GL's window coordinates,
// where y runs up, so a position on a row's top edge is in the row above.
void gxtkCoverPoint(float x, float y, gxtkPixelArea area, const gxtkPixelRectSink& sink) {
    Point position;
    if (!Snap(x, y, &position)) return;
    Fixed column = FloorDiv(position.x, ONE), row = CeilDiv(position.y, ONE) - 1;
    if (column < 0 || column >= area.width || row < 0 || row >= area.height) return;
    sink({static_cast<int>(column), static_cast<int>(row), 1, 1});
}

// GL's diamond-exit rule: a line covers each pixel whose diamond it leaves.
// Along the major axis that is every pixel whose centre line it crosses
// between its ends, at the pixel across that holds it there; the pixel it
// starts in, when it starts inside its diamond; never the one it ends in,
// when it ends inside its diamond.
void gxtkCoverLine(float x1, float y1, float x2, float y2, gxtkPixelArea area,
                   const gxtkPixelRectSink& sink) {
    Point first, last;
    if (!Snap(x1, y1, &first) || !Snap(x2, y2, &last)) return;
    bool x_major = std::llabs(last.x - first.x) >= std::llabs(last.y - first.y);
    Along a = AlongAxes(first, x_major), b = AlongAxes(last, x_major);
    Fixed du = b.u - a.u, dv = b.v - a.v;
    if (du == 0) return;
    LineRuns runs(x_major, area, sink);
    Along start, end;
    bool starts_inside = InDiamond(a, &start);
    if (InDiamond(b, &end)) runs.LeaveOut(end);
    if (starts_inside && du > 0) runs.Add(start);
    Fixed extent = x_major ? area.width : area.height;
    Fixed first_u = std::max<Fixed>(0, FloorDiv(std::min(a.u, b.u) - HALF, ONE) + 1);
    Fixed end_u = std::min(extent, CeilDiv(std::max(a.u, b.u) - HALF, ONE));
    for (Fixed u = first_u; u < end_u; ++u) runs.Add({u, PixelAcross(a, du, dv, Centre(u), x_major)});
    if (starts_inside && du < 0) runs.Add(start);
}

void gxtkCoverFan(const float* xy, int count, gxtkPixelArea area, const gxtkPixelRectSink& sink) {
    if (count == 1) return gxtkCoverPoint(xy[0], xy[1], area, sink);
    if (count == 2) return gxtkCoverLine(xy[0], xy[1], xy[2], xy[3], area, sink);
    Point points[gxtkGraphics::MAX_VERTS];
    count = std::min(count, gxtkGraphics::MAX_VERTS);
    for (int i = 0; i < count; ++i) {
        if (!Snap(xy[2 * i], xy[2 * i + 1], &points[i])) return;
    }
    if (Convex(points, count)) {
        SpanMerger spans(sink);
        CoverConvex(points, count, area, spans);
        return;
    }
    for (int i = 1; i + 1 < count; ++i) {
        const Point triangle[] = {points[0], points[i], points[i + 1]};
        SpanMerger spans(sink);
        CoverConvex(triangle, 3, area, spans);
    }
}
