/*
 * Counts every glDrawArrays and glDrawElements call in gl_draw_calls, then forwards it; the --wrap
 * link options send callers to the __wrap_ functions and make __real_ the GL's own.
 */
#include "bench/gl_draw_count.h"

#include <GL/gl.h>

long gl_draw_calls = 0;

extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++gl_draw_calls;
    __real_glDrawArrays(mode, first, count);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++gl_draw_calls;
    __real_glDrawElements(mode, count, type, indices);
}
}
