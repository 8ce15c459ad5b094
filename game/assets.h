// The game's images, font and sounds. Each is null when its file did not load;
// every draw and every sound checks for that, so a missing file silences or
// hides only what it would have shown.
#pragma once

#include "runtime/gc.h"

// The tile sheet's frames are this many pixels square, and each cell of the
// well is drawn at that size.
constexpr int TILE_SIZE = 32;

class c_Image;
class c_Font;
class c_Sound;

extern gc_root<c_Image*> tileSheet;
extern gc_root<c_Image*> birdSheet;
extern gc_root<c_Image*> backImage;
extern gc_root<c_Font*> gameFont;
extern gc_root<c_Sound*> clearSound;
extern gc_root<c_Sound*> spawnSound;
extern gc_root<c_Sound*> rotateSound;
extern gc_root<c_Sound*> gameOverSound;
extern gc_root<c_Sound*> bonusSound;

void InitAssetGlobals();
// Loads every asset from the data directory; needs the graphics and audio devices.
void LoadAssets();
// Plays sound once on channel, unless it did not load.
void PlayEffect(c_Sound* sound, int channel);
