// The game's application: its three hooks run the screens and the rules. It
// has no fields; the game's state is module state (game/board.h).
#pragma once

#include "framework/app.h"

class c_MyApp : public c_App {
public:
    int Create() override;
    int Update() override;
    int Render() override;
};

// Gives the framework's and the game's module state their start values and
// reads both score files; run once after gc_init, before the c_MyApp exists.
void InitGameGlobals();
