// The OpenAL sound output: one device with 33 channels, each playing one
// whole decoded sample (gxtkSample, one OpenAL buffer) at a time. Channels
// 0..31 play effects; MUSIC_CHANNEL plays music loaded as an ordinary sample.
//
// Channel invariants:
// - state is 0 (stopped), 1 (playing) or 2 (paused). A stored 1 may lag
//   behind OpenAL: a sound that ran out stays 1 until an operation asks
//   OpenAL and finds AL_STOPPED; only then does it turn 0.
// - A channel owns its source (non-zero) until another channel takes it over;
//   only a channel whose state reads 0 gives up its source, and channel 32
//   never does. Sources are never deleted.
// - A channel whose state is not 0 and whose source OpenAL does not report
//   AL_STOPPED keeps its sample alive (the device's mark).
// - A buffer name in pendingBufferDeletes belongs to no live sample; it stays
//   listed until OpenAL deletes it, which it refuses while any source still
//   has the buffer attached.
//
// Without a device or context every operation still runs and is harmless:
// no source can be made, so PlaySample returns -1 and the game runs silent.
// Channel indexes outside 0..32 are ignored: operations return 0 (PlaySample
// -1) and change nothing.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "runtime/gc.h"
#include "runtime/text.h"

class gxtkSample : public Object {
public:
    // Queues a buffer still held, so that a collected sample's audio is freed.
    ~gxtkSample() override;
    // Queues the buffer for deletion and forgets it; a channel still playing
    // it plays on until the buffer can be deleted.
    virtual void Discard();

    ALuint buffer = 0;
};

constexpr int CHANNEL_COUNT = 33;
constexpr int MUSIC_CHANNEL = 32;

class gxtkAudio : public Object {
public:
    // Opens the default device (or a named fallback), makes its context
    // current and registers itself as audio_device. Failures print one
    // "OpenAl error: ..." line each and leave a silent device.
    gxtkAudio();
    // Keeps the samples of playing and paused channels alive.
    void mark() override;

    virtual int Suspend();
    virtual int Resume();
    // A new sample, or null when the file cannot be loaded.
    virtual gxtkSample* LoadSample(const String& path);
    // 1 when the sample got a new buffer holding the decoded file, else 0.
    virtual int LoadSampleInto(gxtkSample* sample, const String& path);
    // 0, or -1 when the channel can get no source (or no sample is given).
    virtual int PlaySample(gxtkSample* sample, int channel, int flags);
    virtual int StopChannel(int channel);
    virtual int PauseChannel(int channel);
    virtual int ResumeChannel(int channel);
    virtual int ChannelState(int channel);
    virtual int SetVolume(int channel, float volume);
    virtual int SetPan(int channel, float pan);
    virtual int SetRate(int channel, float rate);
    // 0, or -1 when the file cannot be loaded (the old music is stopped anyway).
    virtual int PlayMusic(const String& path, int flags);
    virtual int StopMusic();
    virtual int PauseMusic();
    virtual int ResumeMusic();
    virtual int MusicState();
    virtual int SetMusicVolume(float volume);
    // Scales every channel's output at once (OpenAL's listener gain): 0 is
    // silence, 1 each channel's own volume. Channels keep their own volumes.
    void SetMasterVolume(float volume);

    struct AudioChannel {
        ALuint source = 0;
        gc_ref<gxtkSample> sample;
        int flags = 0;
        int state = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioChannel channels[CHANNEL_COUNT];

private:
    // Null for an index outside 0..32.
    AudioChannel* Channel(int index);
};

// The one device, set by its constructor; a root, so it is never collected.
extern gc_root<gxtkAudio*> audio_device;
// Buffers of discarded or destroyed samples that OpenAL has not deleted yet.
extern std::vector<ALuint> pendingBufferDeletes;

// Detaches buffers from sources that ran out, then deletes every listed
// buffer that OpenAL lets go; the others stay listed, in order.
void ReleasePendingBuffers();
// The channel's source, made or taken over from the lowest idle channel
// 0..31 when it has none; 0 when no source can be had.
ALuint AcquireChannelSource(int channel);
