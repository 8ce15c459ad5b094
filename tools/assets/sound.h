// The game's sound effects, synthesised from note tables: 16-bit mono PCM at
// one fixed rate, every noise drawn from fixed seeds, so each run writes the
// same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSampleRate = 22050;

struct Sound {
    std::string file;
    std::vector<int16_t> samples;
};

// Returns every effect with the file name the game loads it from.
std::vector<Sound> MakeSounds();

// Writes samples as a RIFF/WAVE file whose "fmt " chunk directly follows
// "WAVE" (the game's reader accepts no other order); returns false if the
// file cannot be written completely.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);
