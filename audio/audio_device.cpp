#include "audio/audio_device.h"

#include <cmath>
#include <cstdlib>

#include "host/game.h"
#include "runtime/error.h"

gc_root<gxtkAudio*> audio_device;
std::vector<ALuint> pendingBufferDeletes;

namespace {

// Tried in order until one opens; null first asks for the default device.
const char* const DEVICE_NAMES[] = {nullptr, "Generic Hardware", "Generic Software"};

void PrintOpenAlError(const char* failed_call) {
    Print(String::From8Bit("OpenAl error: ") + String::From8Bit(failed_call) + String::From8Bit(" failed"));
}

ALCdevice* OpenAnyDevice() {
    for (const char* name : DEVICE_NAMES) {
        if (ALCdevice* device = alcOpenDevice(name)) return device;
    }
    return nullptr;
}

// A failed query (no context, source 0) reads as stopped, the state that
// neither keeps a sample alive nor blocks a take-over.
ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool SourceStopped(ALuint source) { return SourceState(source) == AL_STOPPED; }

// A new source, or 0 when OpenAL can make none (all in use, or no context).
ALuint GenerateSource() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    return alGetError() == AL_NO_ERROR ? source : 0;
}

// Moves the source of the lowest idle effect channel to channel; the donor
// keeps its sample and state 0. Asking the state first turns a channel whose
// sound ran out into an idle one.
void TakeOverIdleSource(gxtkAudio& device, gxtkAudio::AudioChannel& channel) {
    for (int donor = 0; donor < MUSIC_CHANNEL; ++donor) {
        gxtkAudio::AudioChannel& candidate = device.channels[donor];
        if (candidate.source == 0 || device.ChannelState(donor) != 0) continue;
        channel.source = candidate.source;
        candidate.source = 0;
        return;
    }
}

// OpenAL refuses to delete a buffer attached to a source; a source whose
// sound ran out lets go of its buffer here so the buffer can be deleted.
void DetachFinishedBuffers(gxtkAudio& device) {
    for (gxtkAudio::AudioChannel& channel : device.channels) {
        if (channel.state != 0 && SourceStopped(channel.source)) alSourcei(channel.source, AL_BUFFER, 0);
    }
}

// Deletes one buffer; false when OpenAL refused. The error state is cleared
// first, because a stale error would keep a deleted name listed, and a later
// release could then delete another sample's buffer that reused the name.
bool DeleteBuffer(ALuint buffer) {
    alGetError();
    alDeleteBuffers(1, &buffer);
    return alGetError() == AL_NO_ERROR;
}

void QueueBuffer(ALuint& buffer) {
    if (buffer != 0) pendingBufferDeletes.push_back(buffer);
    buffer = 0;
}

// OpenAL's buffer format by (bytes per sample, channels); 0 when unplayable.
ALenum OpenAlFormat(int format, int channels) {
    static const ALenum FORMATS[2][2] = {{AL_FORMAT_MONO8, AL_FORMAT_STEREO8},
                                         {AL_FORMAT_MONO16, AL_FORMAT_STEREO16}};
    if (format < 1 || format > 2 || channels < 1 || channels > 2) return 0;
    return FORMATS[format - 1][channels - 1];
}

}  // namespace

gxtkSample::~gxtkSample() { QueueBuffer(buffer); }

void gxtkSample::Discard() { QueueBuffer(buffer); }

void ReleasePendingBuffers() {
    if (pendingBufferDeletes.empty()) return;
    if (audio_device) DetachFinishedBuffers(*audio_device);
    std::vector<ALuint> refused;
    for (ALuint buffer : pendingBufferDeletes) {
        if (!DeleteBuffer(buffer)) refused.push_back(buffer);
    }
    pendingBufferDeletes.swap(refused);
}

ALuint AcquireChannelSource(int channel) {
    gxtkAudio* device = audio_device;
    if (!device || channel < 0 || channel >= CHANNEL_COUNT) return 0;
    gxtkAudio::AudioChannel& wanted = device->channels[channel];
    if (wanted.source != 0) return wanted.source;
    wanted.source = GenerateSource();
    if (wanted.source == 0) TakeOverIdleSource(*device, wanted);
    return wanted.source;
}

gxtkAudio::gxtkAudio() {
    audio_device = this;
    device = OpenAnyDevice();
    if (!device) {
        PrintOpenAlError("alcOpenDevice");
    } else if (!(context = alcCreateContext(device, nullptr))) {
        PrintOpenAlError("alcCreateContext");
    } else if (!alcMakeContextCurrent(context)) {
        PrintOpenAlError("alcMakeContextCurrent");
    }
    alDistanceModel(AL_NONE);
    AcquireChannelSource(MUSIC_CHANNEL);
}

void gxtkAudio::mark() {
    for (AudioChannel& channel : channels) {
        if (channel.state != 0 && !SourceStopped(channel.source)) gc_enqueue(channel.sample);
    }
    Object::mark();
}

gxtkAudio::AudioChannel* gxtkAudio::Channel(int index) {
    return index >= 0 && index < CHANNEL_COUNT ? &channels[index] : nullptr;
}

// A channel the program paused itself (state 2) is left paused.
int gxtkAudio::Suspend() {
    for (AudioChannel& channel : channels) {
        if (channel.state == 1 && SourceState(channel.source) == AL_PLAYING) alSourcePause(channel.source);
    }
    return 0;
}

int gxtkAudio::Resume() {
    for (AudioChannel& channel : channels) {
        if (channel.state == 1 && SourceState(channel.source) == AL_PAUSED) alSourcePlay(channel.source);
    }
    return 0;
}

gxtkSample* gxtkAudio::LoadSample(const String& path) {
    ReleasePendingBuffers();
    auto* sample = new gxtkSample;
    return LoadSampleInto(sample, path) ? sample : nullptr;
}

// A buffer the sample held before is queued, not leaked.
int gxtkAudio::LoadSampleInto(gxtkSample* sample, const String& path) {
    if (!sample || !vx_game) return 0;
    int length, channel_count, format, hertz;
    unsigned char* block = vx_game->LoadAudioData(path, &length, &channel_count, &format, &hertz);
    if (!block) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, OpenAlFormat(format, channel_count), block, format * channel_count * length, hertz);
    std::free(block);
    sample->Discard();
    sample->buffer = buffer;
    return 1;
}

int gxtkAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    AudioChannel* target = Channel(channel);
    if (!target || !sample) return -1;
    ReleasePendingBuffers();
    ALuint source = AcquireChannelSource(channel);
    if (source == 0) return -1;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sample->buffer));
    alSourcei(source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    target->sample = sample;
    target->flags = flags;
    target->state = 1;
    return 0;
}

int gxtkAudio::StopChannel(int channel) {
    AudioChannel* target = Channel(channel);
    if (target && target->state != 0) {
        alSourceStop(target->source);
        target->state = 0;
    }
    return 0;
}

int gxtkAudio::PauseChannel(int channel) {
    AudioChannel* target = Channel(channel);
    if (!target || target->state != 1) return 0;
    if (SourceStopped(target->source)) {
        target->state = 0;
    } else {
        alSourcePause(target->source);
        target->state = 2;
    }
    return 0;
}

int gxtkAudio::ResumeChannel(int channel) {
    AudioChannel* target = Channel(channel);
    if (target && target->state == 2) {
        alSourcePlay(target->source);
        target->state = 1;
    }
    return 0;
}

// Still 1 while Suspend holds the source paused.
int gxtkAudio::ChannelState(int channel) {
    AudioChannel* target = Channel(channel);
    if (!target) return 0;
    if (target->state == 1 && SourceStopped(target->source)) target->state = 0;
    return target->state;
}

int gxtkAudio::SetVolume(int channel, float volume) {
    if (Channel(channel)) alSourcef(AcquireChannelSource(channel), AL_GAIN, volume);
    return 0;
}

// The source sits on the unit circle around the listener: 0 ahead, positive
// pans to the right (the default listener faces -z with +x to its right).
int gxtkAudio::SetPan(int channel, float pan) {
    if (!Channel(channel)) return 0;
    float x = std::sin(pan);
    float z = -std::cos(pan);
    alSource3f(AcquireChannelSource(channel), AL_POSITION, x, 0.0f, z);
    return 0;
}

int gxtkAudio::SetRate(int channel, float rate) {
    if (Channel(channel)) alSourcef(AcquireChannelSource(channel), AL_PITCH, rate);
    return 0;
}

int gxtkAudio::PlayMusic(const String& path, int flags) {
    StopMusic();
    gxtkSample* sample = LoadSample(path);
    if (!sample) return -1;
    PlaySample(sample, MUSIC_CHANNEL, flags);
    return 0;
}

int gxtkAudio::StopMusic() { return StopChannel(MUSIC_CHANNEL); }

int gxtkAudio::PauseMusic() { return PauseChannel(MUSIC_CHANNEL); }

int gxtkAudio::ResumeMusic() { return ResumeChannel(MUSIC_CHANNEL); }

int gxtkAudio::MusicState() { return ChannelState(MUSIC_CHANNEL); }

int gxtkAudio::SetMusicVolume(float volume) { return SetVolume(MUSIC_CHANNEL, volume); }

// Without a context there is no listener, and the call would only raise an
// OpenAL error that a later operation might misread as its own.
void gxtkAudio::SetMasterVolume(float volume) {
    if (context) alListenerf(AL_GAIN, volume);
}
