// The GL draw calls a test binary made, recorded by link-time wrappers of
// glDrawArrays and glDrawElements (-Wl,--wrap=...) that forward to the GL.
#pragma once

#include <GL/gl.h>

#include <ostream>
#include <vector>

struct DrawCall {
    GLenum mode;
    // Vertices for glDrawArrays, indices for glDrawElements.
    GLsizei count;
    bool indexed;
    bool operator==(const DrawCall&) const = default;
    friend void PrintTo(const DrawCall& call, std::ostream* out) {
        *out << (call.indexed ? "elements " : "arrays ") << call.mode << " x" << call.count;
    }
};

std::vector<DrawCall>& DrawCallLog();
