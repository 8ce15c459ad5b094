// GL draw calls of a benchmark program, counted by link-time wrappers of
// glDrawArrays and glDrawElements that forward to the GL. Link the library
// vx_bench_draw_count, which adds the --wrap options.
#pragma once

extern long gl_draw_calls;
