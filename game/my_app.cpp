#include "game/my_app.h"

#include "game/assets.h"
#include "game/board.h"
#include "game/pause.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "game/screens.h"

int c_MyApp::Create() {
    CreateGame();
    return 0;
}

int c_MyApp::Update() {
    if (PauseUpdate()) UpdateTick();
    return 0;
}

int c_MyApp::Render() {
    RenderFrame();
    return 0;
}

// The player has left the window: a game in play must not run on without them.
int c_MyApp::Suspend() {
    PauseGame();
    return 0;
}

void InitGameGlobals() {
    InitFrameworkGlobals();
    InitBoardGlobals();
    InitAssetGlobals();
    InitScoreTableGlobals();
    InitPauseGlobals();
}
