// Signed distance functions for the outlines that the art is built from: the
// value is the distance to the outline, negative inside. Shading by distance
// gives outlines of a fixed width and clean edges at any size.
#pragma once

#include <vector>

struct Point {
    float x = 0, y = 0;
};

float CircleDistance(Point p, Point centre, float radius);

// A square of the given half size with corners rounded by radius.
float RoundSquareDistance(Point p, Point centre, float halfSize, float radius);

// Any simple polygon, convex or not, vertices in order.
float PolygonDistance(Point p, const std::vector<Point>& vertices);

// Distance to a segment minus half its thickness: a stroke with round caps.
float StrokeDistance(Point p, Point a, Point b, float thickness);

// A regular star's vertices: `points` tips at outer radius, notches at inner
// radius, the first tip straight up (y grows downward).
std::vector<Point> StarVertices(Point centre, float outer, float inner, int points);
