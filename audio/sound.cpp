/*
 * Loads samples through audio_device into collected c_Sound objects and plays them there; a
 * sound's mark keeps its sample alive as long as the sound itself is reachable.
 */
#include "audio/sound.h"

#include "host/data_path.h"

c_Sound* c_Sound::New(gxtkSample* loaded) {
    sample = loaded;
    return this;
}

void c_Sound::mark() {
    gc_enqueue(sample);
    Object::mark();
}

c_Sound* LoadSound(const String& path) {
    gxtkAudio* device = audio_device;
    if (!device) return nullptr;
    gxtkSample* sample = device->LoadSample(FixDataPath(path));
    return sample ? (new c_Sound)->New(sample) : nullptr;
}

int PlaySound(c_Sound* sound, int channel, int flags) {
    gxtkAudio* device = audio_device;
    if (device && sound && sound->sample) device->PlaySample(sound->sample, channel, flags);
    return 0;
}
