#include "runtime/error.h"
#include "runtime/gc.h"

// Stands in for the game until the framework and the game arrive.
int RunGame() {
    gc_init();
    Print(String(U"Vorblin Tessels: the runtime is ready; the game is not built yet."));
    return 0;
}
