#include "game/assets.h"

#include "audio/sound.h"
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

constexpr int TILE_SIZE = 32;
constexpr int TILE_FRAMES = 12;
constexpr int BIRD_SIZE = 8;
constexpr int BIRD_FRAMES = 7;
// The font image is one row of equal cells for the characters 32 to 123.
constexpr int FONT_FIRST_CHAR = 32;
constexpr int FONT_CHAR_COUNT = 92;

struct SoundFile {
    gc_root<c_Sound*>* sound;
    const char32_t* file;
};

// In the order they are loaded.
const SoundFile SOUND_FILES[] = {
    {&clearSound, U"summ.wav"},       {&spawnSound, U"put.wav"},      {&rotateSound, U"remix.wav"},
    {&gameOverSound, U"gameover.wav"}, {&bonusSound, U"bonus.wav"},
};

}  // namespace

void InitAssetGlobals() {
    tileSheet = nullptr;
    birdSheet = nullptr;
    backImage = nullptr;
    gameFont = nullptr;
    for (const SoundFile& entry : SOUND_FILES) *entry.sound = nullptr;
}

void LoadAssets() {
    tileSheet = LoadImage(String(U"slk_pixmonsis2.png"), TILE_SIZE, TILE_SIZE, TILE_FRAMES, DefaultFlags);
    birdSheet = LoadImage(String(U"birds.png"), BIRD_SIZE, BIRD_SIZE, BIRD_FRAMES, DefaultFlags);
    backImage = LoadImage(String(U"back.png"), DefaultFlags);
    gameFont = LoadFont(String(U"silokfont.png"), FONT_FIRST_CHAR, FONT_CHAR_COUNT, false);
    for (const SoundFile& entry : SOUND_FILES) *entry.sound = LoadSound(String(entry.file));
}

void PlayEffect(c_Sound* sound, int channel) {
    if (sound) PlaySound(sound, channel, 0);
}
