/*
 * Computes signed distances from a point to circles, rounded squares, polygons and round-capped
 * strokes, and builds star vertex lists. PolygonDistance takes the nearest edge distance from
 * SegmentDistance and its sign from the even-odd test in Inside; StrokeDistance reuses
 * SegmentDistance, and StarVertices returns vertices in order for PolygonDistance.
 */
#include "tools/assets/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float CircleDistance(Point p, Point centre, float radius) {
    return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float RoundSquareDistance(Point p, Point centre, float halfSize, float radius) {
    // Shrinking by radius makes each rounded corner a circle about the inner square's corner; with
    // halfSize 12.5 and radius 3.5, inner is 9.
    float inner = halfSize - radius;
    float dx = std::abs(p.x - centre.x) - inner;
    float dy = std::abs(p.y - centre.y) - inner;
    float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    // Outside, the hypot term measures to the inner square and the min term is zero; inside, hypot
    // is zero and the min term is the negative overshoot nearest an edge.
    return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

namespace {

float SegmentDistance(Point p, Point a, Point b) {
    float ex = b.x - a.x, ey = b.y - a.y;
    float wx = p.x - a.x, wy = p.y - a.y;
    // The projection is clamped so points beyond either end measure to that endpoint.
    float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(wx - ex * t, wy - ey * t);
}

// Even-odd rule: a horizontal ray from p crosses the outline an odd number of
// times exactly when p is inside.
bool Inside(Point p, const std::vector<Point>& vertices) {
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too.
    for (size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        Point a = vertices[i], b = vertices[j];
        // The first test only passes when a.y and b.y differ, so the division never has a zero
        // divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

float PolygonDistance(Point p, const std::vector<Point>& vertices) {
    float nearest = INFINITY;
    for (size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        nearest = std::min(nearest, SegmentDistance(p, vertices[j], vertices[i]));
    }
    return Inside(p, vertices) ? -nearest : nearest;
}

float StrokeDistance(Point p, Point a, Point b, float thickness) {
    return SegmentDistance(p, a, b) - thickness / 2;
}

std::vector<Point> StarVertices(Point centre, float outer, float inner, int points) {
    std::vector<Point> vertices;
    for (int i = 0; i < points * 2; ++i) {
        // Steps of pi/points alternate tip and notch; with 5 points, tips are 72 degrees apart.
        float angle = std::numbers::pi_v<float> * i / points;
        float radius = i % 2 == 0 ? outer : inner;
        vertices.push_back({centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)});
    }
    return vertices;
}
