/* Preloaded into a measured program (LD_PRELOAD): counts glXSwapBuffers
 * calls, whatever toolkit makes them. GLFW and SDL fetch the entry point with
 * dlsym on their own handle of libGL, which plain interposition misses, so
 * dlsym and glXGetProcAddress are wrapped too and hand out the counting
 * swap. SDL (under LOVE) swaps past all of these, so SDL_GL_SwapWindow is
 * counted too, and a GLX swap inside it is not counted twice. Each counted
 * swap waits (XSync) until the X server has the frame.
 *
 * VX_PROBE_T0      CLOCK_MONOTONIC nanoseconds taken just before exec
 *                  (probe_run sets it)
 * VX_PROBE_WARMUP  frames to let pass before the CPU window opens
 * VX_PROBE_FRAMES  frames in the CPU window; 0 exits at the first swap
 * VX_PROBE_REPORT  file to which one result line is appended at exit
 */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static long frames_seen;
static double startup_ms, startup_cpu_ms;
static double window_cpu0, window_wall0;
static long window_switches0;

static double clock_seconds(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

static long env_long(const char* name, long fallback) {
    const char* text = getenv(name);
    return text ? atol(text) : fallback;
}

/* Voluntary switches of the drawing thread: a loop that sleeps between
 * frames makes at least one per frame, a spinning one none. */
static long thread_voluntary_switches(void) {
    struct rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

static void report_and_exit(long window_frames) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    double cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - window_cpu0;
    double wall = clock_seconds(CLOCK_MONOTONIC) - window_wall0;
    long switches = thread_voluntary_switches() - window_switches0;
    const char* path = getenv("VX_PROBE_REPORT");
    FILE* out = path ? fopen(path, "a") : stderr;
    if (out) {
        fprintf(out,
                "startup_ms=%.2f startup_cpu_ms=%.2f frames=%ld cpu_ms=%.2f wall_s=%.3f maxrss_kb=%ld "
                "sleeps=%ld\n",
                startup_ms, startup_cpu_ms, window_frames, cpu * 1e3, wall, usage.ru_maxrss, switches);
        if (out != stderr) fclose(out);
    }
    _exit(0);
}

static void count_frame(void) {
    long warmup = env_long("VX_PROBE_WARMUP", 0);
    long frames = env_long("VX_PROBE_FRAMES", 0);
    ++frames_seen;
    if (frames_seen == 1) {
        double t0 = env_long("VX_PROBE_T0", 0) * 1e-9;
        startup_ms = (clock_seconds(CLOCK_MONOTONIC) - t0) * 1e3;
        startup_cpu_ms = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) * 1e3;
    }
    if (frames_seen == 1 + warmup) {
        window_cpu0 = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
        window_wall0 = clock_seconds(CLOCK_MONOTONIC);
        window_switches0 = thread_voluntary_switches();
    }
    if (frames_seen == 1 + warmup + frames) report_and_exit(frames);
}

typedef void (*swap_fn)(Display*, GLXDrawable);
typedef void* (*dlsym_fn)(void*, const char*);
typedef __GLXextFuncPtr (*proc_fn)(const GLubyte*);

static swap_fn real_swap;

static dlsym_fn real_dlsym(void) {
    static dlsym_fn real;
    if (!real) real = (dlsym_fn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (dlsym_fn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

static int inside_sdl_swap;

static void counting_swap(Display* display, GLXDrawable drawable) {
    if (!real_swap) real_swap = (swap_fn)real_dlsym()(RTLD_NEXT, "glXSwapBuffers");
    real_swap(display, drawable);
    XSync(display, False);
    if (!inside_sdl_swap) count_frame();
}

typedef int (*sdl_swap_fn)(void*);

int SDL_GL_SwapWindow(void* window) {
    static sdl_swap_fn real;
    if (!real) real = (sdl_swap_fn)real_dlsym()(RTLD_NEXT, "SDL_GL_SwapWindow");
    inside_sdl_swap = 1;
    int result = real(window);
    inside_sdl_swap = 0;
    count_frame();
    return result;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) { counting_swap(display, drawable); }

static int is_swap(const char* name) { return name && strcmp(name, "glXSwapBuffers") == 0; }

void* dlsym(void* handle, const char* name) {
    void* found = real_dlsym()(handle, name);
    if (!is_swap(name) || !found) return found;
    real_swap = (swap_fn)found;
    return (void*)counting_swap;
}

static __GLXextFuncPtr wrapped_proc(const char* real_name, const GLubyte* name) {
    proc_fn real = (proc_fn)real_dlsym()(RTLD_NEXT, real_name);
    __GLXextFuncPtr found = real ? real(name) : NULL;
    if (!is_swap((const char*)name) || !found) return found;
    real_swap = (swap_fn)found;
    return (__GLXextFuncPtr)counting_swap;
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name) { return wrapped_proc("glXGetProcAddress", name); }

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    return wrapped_proc("glXGetProcAddressARB", name);
}
