#include "game/my_app.h"

#include "game/assets.h"
#include "game/board.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "game/screens.h"

int c_MyApp::Create() {
    CreateGame();
    return 0;
}

int c_MyApp::Update() {
    UpdateTick();
    return 0;
}

int c_MyApp::Render() {
    RenderFrame();
    return 0;
}

void InitGameGlobals() {
    InitFrameworkGlobals();
    InitBoardGlobals();
    InitAssetGlobals();
    InitScoreTableGlobals();
}
