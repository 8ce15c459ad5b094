/* The floor: what any GLFW + OpenGL + OpenAL game must do and nothing more.
 * A 240 x 480 window with a GL context, the default audio device with a
 * context, and a clear and a swap 12 times a second, sleeping in between. */
#define _GNU_SOURCE
#include <AL/al.h>
#include <AL/alc.h>
#include <GLFW/glfw3.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <time.h>

enum { WIDTH = 240, HEIGHT = 480, FRAMES_PER_SECOND = 12 };

static void sleep_until(double when) {
    double wait = when - glfwGetTime();
    if (wait <= 0) return;
    struct timespec request = {(time_t)floor(wait), (long)((wait - floor(wait)) * 1e9)};
    struct timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

int main(void) {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(WIDTH, HEIGHT, "floor", NULL, NULL);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    ALCdevice* device = alcOpenDevice(NULL);
    ALCcontext* context = device ? alcCreateContext(device, NULL) : NULL;
    if (context) alcMakeContextCurrent(context);
    double next = glfwGetTime();
    while (!glfwWindowShouldClose(window)) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        next += 1.0 / FRAMES_PER_SECOND;
        sleep_until(next);
        glfwPollEvents();
    }
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    glfwTerminate();
    return 0;
}
