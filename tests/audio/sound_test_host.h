// The host of the audio tests: the do-nothing VxGame with the real sound-file
// loader, so paths are plain file-system paths.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/game.h"
#include "host/sound_file.h"

class SoundTestHost : public VxGame {
public:
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override {
        return LoadSoundFile(*this, path, length, channels, format, hertz);
    }
};

// A path in the test's temporary directory, unique to this process.
inline std::string TempPath(const std::string& name) {
    return testing::TempDir() + "vx_audio_" + std::to_string(getpid()) + "_" + name;
}

inline String ToString(const std::string& text) { return String::From8Bit(text.c_str()); }
