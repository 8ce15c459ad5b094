/*
 * Keeps one process-wide list of GL draw calls; each wrapper appends the call's mode, count and
 * indexed flag, then forwards it to the real GL function.
 */
#include "tests/graphics/draw_call_log.h"

std::vector<DrawCall>& DrawCallLog() {
    static std::vector<DrawCall> log;
    return log;
}

extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    // The call is logged before it is forwarded, so it is recorded even if GL rejects it.
    DrawCallLog().push_back({mode, count, false});
    __real_glDrawArrays(mode, first, count);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    DrawCallLog().push_back({mode, count, true});
    __real_glDrawElements(mode, count, type, indices);
}
}
