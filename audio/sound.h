// The framework's sounds: a loaded sample played on the current audio device.
#pragma once

#include "audio/audio_device.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class c_Sound : public Object {
public:
    c_Sound* New(gxtkSample* loaded);
    void mark() override;

    // Null when the sound was created empty.
    gc_ref<gxtkSample> sample;
};

// A bare file name is looked up in the data directory. Null when there is no
// audio device or the file cannot be loaded.
c_Sound* LoadSound(const String& path);
// Does nothing for a null or empty sound. Always 0: a sound that finds no
// channel is simply not heard.
int PlaySound(c_Sound* sound, int channel, int flags);
