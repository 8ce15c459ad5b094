/* Runs a program with VX_PROBE_T0 set to the monotonic clock just before
 * exec, so that the swap probe can time start-up from process start. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: probe_run PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char t0[32];
    snprintf(t0, sizeof t0, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    setenv("VX_PROBE_T0", t0, 1);
    execvp(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
