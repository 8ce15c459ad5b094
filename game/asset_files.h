// The game's asset files in the data directory: the one list that the game
// loads, the asset generator makes and the tests break. The build reads the
// generator's outputs from this file and graphics/default_font_file.h, so a
// name added here is made and copied like the others.
#pragma once

#include "graphics/default_font_file.h"

constexpr char TILE_SHEET_FILE[] = "slk_pixmonsis2.png";
constexpr char BIRD_SHEET_FILE[] = "birds.png";
constexpr char BACK_IMAGE_FILE[] = "back.png";
constexpr char GAME_FONT_FILE[] = "silokfont.png";
constexpr char CLEAR_SOUND_FILE[] = "summ.wav";
constexpr char SPAWN_SOUND_FILE[] = "put.wav";
constexpr char ROTATE_SOUND_FILE[] = "remix.wav";
constexpr char GAME_OVER_SOUND_FILE[] = "gameover.wav";
constexpr char BONUS_SOUND_FILE[] = "bonus.wav";

constexpr const char* GAME_IMAGE_FILES[] = {TILE_SHEET_FILE, BIRD_SHEET_FILE, BACK_IMAGE_FILE,
                                            GAME_FONT_FILE};
constexpr const char* GAME_SOUND_FILES[] = {CLEAR_SOUND_FILE, SPAWN_SOUND_FILE, ROTATE_SOUND_FILE,
                                            GAME_OVER_SOUND_FILE, BONUS_SOUND_FILE};
// Every file the data directory holds besides the score files.
constexpr const char* ASSET_FILES[] = {
    TILE_SHEET_FILE,  BIRD_SHEET_FILE,  BACK_IMAGE_FILE,   GAME_FONT_FILE,       DEFAULT_FONT_FILE,
    CLEAR_SOUND_FILE, SPAWN_SOUND_FILE, ROTATE_SOUND_FILE, GAME_OVER_SOUND_FILE, BONUS_SOUND_FILE};
