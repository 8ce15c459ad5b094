// The game's application: its three hooks run the screens and the rules. It
// has no fields; the game's state is module state (game/board.h).
#pragma once

#include "framework/app.h"
#include "runtime/gc.h"

class c_MyApp : public c_App {
public:
    int Create() override;
    int Update() override;
    int Render() override;
    int Suspend() override;
};

// Gives the framework's and the game's module state their start values and
// reads both score files; run once after gc_init, before the c_MyApp exists.
void InitGameGlobals();

// The program's start once the collector runs: the module state, the roots
// it now holds, then the one application, which hands its delegate to the
// host. App is c_MyApp, or a subclass that watches it (the benchmark's).
template <class App = c_MyApp>
void StartApplication() {
    InitGameGlobals();
    gc_mark_roots();
    new App;
}
