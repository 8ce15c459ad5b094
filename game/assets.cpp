/*
 * Holds the game's images, font and sounds as collector roots and loads them from the data
 * directory. InitAssetGlobals nulls every root, then LoadAssets fills each one in turn. The sounds
 * go through one table, so both functions always cover the same five.
 */
#include "game/assets.h"

#include "audio/sound.h"
#include "game/asset_files.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"

gc_root<c_Image*> tileSheet;
gc_root<c_Image*> birdSheet;
gc_root<c_Image*> backImage;
gc_root<c_Font*> gameFont;
gc_root<c_Sound*> clearSound;
gc_root<c_Sound*> spawnSound;
gc_root<c_Sound*> rotateSound;
gc_root<c_Sound*> gameOverSound;
gc_root<c_Sound*> bonusSound;

namespace {

constexpr int TILE_FRAMES = 12;
constexpr int BIRD_SIZE = 8;
constexpr int BIRD_FRAMES = 7;
// The font image is one row of equal cells for the characters 32 to 123.
constexpr int FONT_FIRST_CHAR = 32;
constexpr int FONT_CHAR_COUNT = 92;

struct SoundFile {
    gc_root<c_Sound*>* sound;
    const char* file;
};

// In the order they are loaded.
const SoundFile SOUND_FILES[] = {
    {&clearSound, CLEAR_SOUND_FILE},   {&spawnSound, SPAWN_SOUND_FILE},
    {&rotateSound, ROTATE_SOUND_FILE}, {&gameOverSound, GAME_OVER_SOUND_FILE},
    {&bonusSound, BONUS_SOUND_FILE},
};

}  // namespace

void InitAssetGlobals() {
    tileSheet = nullptr;
    birdSheet = nullptr;
    backImage = nullptr;
    gameFont = nullptr;
    // The reset uses the same table that LoadAssets uses, so an entry added to SOUND_FILES is both
    // reset and loaded.
    for (const SoundFile& entry : SOUND_FILES) *entry.sound = nullptr;
}

void LoadAssets() {
    // The tile sheet is cut into 12 frames of 32 by 32 pixels, and the bird sheet into 7 frames of
    // 8 by 8.
    tileSheet = LoadImage(String::From8Bit(TILE_SHEET_FILE), TILE_SIZE, TILE_SIZE, TILE_FRAMES, DefaultFlags);
    birdSheet = LoadImage(String::From8Bit(BIRD_SHEET_FILE), BIRD_SIZE, BIRD_SIZE, BIRD_FRAMES, DefaultFlags);
    backImage = LoadImage(String::From8Bit(BACK_IMAGE_FILE), DefaultFlags);
    // 92 characters starting at 32 cover codes 32 to 123.
    gameFont = LoadFont(String::From8Bit(GAME_FONT_FILE), FONT_FIRST_CHAR, FONT_CHAR_COUNT, false);
    for (const SoundFile& entry : SOUND_FILES) *entry.sound = LoadSound(String::From8Bit(entry.file));
}

void PlayEffect(c_Sound* sound, int channel) {
    // A sound that failed to load is null and is skipped.
    if (sound) PlaySound(sound, channel, 0);
}
