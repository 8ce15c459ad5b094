/* Preloaded into the real game (LD_PRELOAD): kills the process, as kill -9
 * would, right before its n-th rename, where VX_STOP_BEFORE_RENAME is n. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
    static int calls = 0;
    const char* stop = getenv("VX_STOP_BEFORE_RENAME");
    if (stop && ++calls == atoi(stop)) kill(getpid(), SIGKILL);
    int (*real_rename)(const char*, const char*) =
        (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real_rename(from, to);
}
