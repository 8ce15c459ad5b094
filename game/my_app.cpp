#include "game/my_app.h"

#include "game/assets.h"
#include "game/board.h"
#include "game/options_screen.h"
#include "game/pause.h"
#include "game/player_settings.h"
#include "game/quick_settings.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "game/screens.h"

int c_MyApp::Create() {
    CreateGame();
    ApplyPlayerSettings();
    return 0;
}

// The options screen stands in for the whole game while it is up: the game's
// keys must not start or play a game behind it, and the sound keys must not
// act on a key being bound there.
int c_MyApp::Update() {
    FollowFullScreen();
    if (OptionsShown()) {
        OptionsStep();
    } else if (!OpenOptionsWhenAsked()) {
        QuickSettingsStep();
        if (PauseUpdate()) UpdateTick();
    }
    return 0;
}

int c_MyApp::Render() {
    if (OptionsShown()) {
        DrawOptions();
    } else {
        RenderFrame();
    }
    DrawSettingsNote();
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
    InitPlayerSettingsGlobals();
    InitOptionsScreenGlobals();
    InitQuickSettingsGlobals();
    InitPauseGlobals();
}
