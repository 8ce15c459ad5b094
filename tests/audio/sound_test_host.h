// The host of the audio tests: the do-nothing VxGame with the real sound-file
// loader, so paths are plain file-system paths.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/game.h"
#include "host/sound_file.h"
#include "tests/support/scratch_dir.h"

class SoundTestHost : public VxGame {
public:
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override {
        return LoadSoundFile(*this, path, length, channels, format, hertz);
    }
};

// A path in a temporary directory of this process, removed when it ends.
inline std::string TempPath(const std::string& name) {
    static ScratchDir directory("vx-audio");
    return directory.File(name);
}

inline String ToString(const std::string& text) { return String::From8Bit(text.c_str()); }
