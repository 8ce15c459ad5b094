/*
 * Tests the audio device's channel bank against OpenAL with the null output driver. Each call is
 * checked both through the device's own channel records and through the OpenAL source behind the
 * channel. One SoundTestHost and one gxtkAudio serve the whole suite, so state carries over
 * between tests, and most tests play on channel numbers of their own. Sounds are generated as WAV
 * bytes, written to a temporary file, loaded, then deleted. The tests cover playback state,
 * discarded sample buffers, collection of samples the device has stopped playing, file formats,
 * out-of-range channels and the music channel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "audio/audio_device.h"
#include "audio/sound.h"
#include "tests/audio/openal_setup.h"

namespace {

// SHORT_FRAMES is 1102 frames, about 50 ms at 22050 Hz, so a short sound runs out quickly;
// LONG_FRAMES is one second, long enough to keep playing through a test.
constexpr int HERTZ = 22050;
constexpr int SHORT_FRAMES = HERTZ / 20;
constexpr int LONG_FRAMES = HERTZ;

class Channels : public testing::Test {
protected:
    // Runs once for the suite; the config that selects the null driver is set before the device is
    // created.
    static void SetUpTestSuite() {
        UseOpenAlConfig("[general]\ndrivers=null\n");
        host = new SoundTestHost;
        device = new gxtkAudio;
    }

    // The file is removed as soon as LoadSample returns, so the sample must already hold its data;
    // a failed load passes null through.
    static gxtkSample* Load(const std::string& name, const std::string& bytes) {
        std::string path = TempPath(name);
        wav::WriteFile(path, bytes);
        gxtkSample* sample = device->LoadSample(ToString(path));
        std::remove(path.c_str());
        return sample;
    }
    static gxtkSample* ShortSound() { return Load("short.wav", wav::LoudTone(SHORT_FRAMES, HERTZ)); }
    static gxtkSample* LongSound() { return Load("long.wav", wav::LoudTone(LONG_FRAMES, HERTZ)); }

    static ALuint Source(int channel) { return device->channels[channel].source; }
    static ALint SourceInt(int channel, ALenum property) {
        // -1 remains if the query fails, so a failed query never reads as AL_FALSE.
        ALint value = -1;
        alGetSourcei(Source(channel), property, &value);
        return value;
    }
    static bool Pending(ALuint buffer) {
        return std::find(pendingBufferDeletes.begin(), pendingBufferDeletes.end(), buffer) !=
               pendingBufferDeletes.end();
    }
    // True once the channel's source reports AL_STOPPED, polled through WaitFor.
    static bool RunsOut(int channel) {
        return WaitFor([&] { return AlSourceState(Source(channel)) == AL_STOPPED; });
    }

    static inline SoundTestHost* host = nullptr;
    static inline gxtkAudio* device = nullptr;
};

// Channel 0, which no test plays on, has no source, while the music channel already owns one.
TEST_F(Channels, DeviceOpensSilentlyAndTheMusicChannelOwnsASource) {
    EXPECT_NE(device->device, nullptr);
    EXPECT_NE(device->context, nullptr);
    EXPECT_EQ(audio_device.get(), device);
    EXPECT_NE(Source(MUSIC_CHANNEL), 0u);
    EXPECT_EQ(Source(0), 0u);
}

// After the sound ends the stored state is still 1; only ChannelState consults the source and
// reports 0.
TEST_F(Channels, SoundThatRanOutReadsStoppedOnlyOnceAsked) {
    ASSERT_EQ(device->PlaySample(ShortSound(), 1, 0), 0);
    EXPECT_EQ(device->ChannelState(1), 1);
    ASSERT_TRUE(RunsOut(1));
    EXPECT_EQ(device->channels[1].state, 1);
    EXPECT_EQ(device->ChannelState(1), 0);
}

// Pausing a sound that has run out records state 0, so ResumeChannel does not restart it.
TEST_F(Channels, PausingASoundThatRanOutStopsIt) {
    ASSERT_EQ(device->PlaySample(ShortSound(), 1, 0), 0);
    ASSERT_TRUE(RunsOut(1));
    device->PauseChannel(1);
    EXPECT_EQ(device->channels[1].state, 0);
    device->ResumeChannel(1);
    EXPECT_EQ(device->ChannelState(1), 0);
    EXPECT_EQ(AlSourceState(Source(1)), AL_STOPPED);
}

// Channel states read 0, 1 and 2 alongside AL_STOPPED, AL_PLAYING and AL_PAUSED on the source.
TEST_F(Channels, PauseResumeAndStopDriveTheSource) {
    ASSERT_EQ(device->PlaySample(LongSound(), 2, 1), 0);
    device->PauseChannel(2);
    EXPECT_EQ(device->ChannelState(2), 2);
    EXPECT_EQ(AlSourceState(Source(2)), AL_PAUSED);
    device->ResumeChannel(2);
    EXPECT_EQ(device->ChannelState(2), 1);
    EXPECT_EQ(AlSourceState(Source(2)), AL_PLAYING);
    device->StopChannel(2);
    EXPECT_EQ(device->ChannelState(2), 0);
    EXPECT_EQ(AlSourceState(Source(2)), AL_STOPPED);
}

// Suspend pauses the OpenAL sources but keeps the stored states. Resume restarts only channels
// stored as playing, so channel 4, which the caller paused, stays paused.
TEST_F(Channels, SuspendAndResumeLeaveAPausedChannelPaused) {
    gxtkSample* sample = LongSound();
    device->PlaySample(sample, 3, 1);
    device->PlaySample(sample, 4, 1);
    device->PauseChannel(4);
    device->Suspend();
    EXPECT_EQ(AlSourceState(Source(3)), AL_PAUSED);
    EXPECT_EQ(device->ChannelState(3), 1);
    device->Resume();
    EXPECT_EQ(AlSourceState(Source(3)), AL_PLAYING);
    EXPECT_EQ(AlSourceState(Source(4)), AL_PAUSED);
    EXPECT_EQ(device->ChannelState(4), 2);
}

// Replays on one channel with each flag value: the flag is stored unchanged, and AL_LOOPING is set
// for any nonzero one.
TEST_F(Channels, AnyNonZeroFlagsLoop) {
    gxtkSample* sample = ShortSound();
    for (int flags : {0, 1, 2, -1}) {
        SCOPED_TRACE(flags);
        device->PlaySample(sample, 5, flags);
        EXPECT_EQ(SourceInt(5, AL_LOOPING), flags != 0 ? AL_TRUE : AL_FALSE);
        EXPECT_EQ(device->channels[5].flags, flags);
    }
}

TEST_F(Channels, LoopingSoundStartsOverInsteadOfEnding) {
    device->PlaySample(ShortSound(), 5, 2);
    ALint furthest = 0;
    // An offset below the furthest one seen so far means playback wrapped back to the start.
    bool wrapped = WaitFor([&] {
        ALint offset = SourceInt(5, AL_SAMPLE_OFFSET);
        bool went_back = offset < furthest;
        furthest = std::max(furthest, offset);
        return went_back;
    });
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(device->ChannelState(5), 1);
}

struct PanCase {
    float pan, x, z;
};

// Pan p places the source at x = sin(p) and z = -cos(p): pan 1 gives 0.8415 and -0.5403, and pan 0
// gives z = -1.
TEST_F(Channels, PanPlacesTheSourceOnTheUnitCircle) {
    for (PanCase pan_case :
         {PanCase{0.0f, 0.0f, -1.0f}, PanCase{1.0f, 0.8415f, -0.5403f}, PanCase{-1.0f, -0.8415f, -0.5403f}}) {
        SCOPED_TRACE(pan_case.pan);
        device->SetPan(6, pan_case.pan);
        float x = 9, y = 9, z = 9;
        alGetSource3f(Source(6), AL_POSITION, &x, &y, &z);
        EXPECT_NEAR(x, pan_case.x, 1e-4);
        EXPECT_EQ(y, 0.0f);
        EXPECT_NEAR(z, pan_case.z, 1e-4);
    }
}

// Setting volume and rate on an unused channel already acquires its source, and PlaySample keeps
// the gain and pitch set on it.
TEST_F(Channels, VolumeAndRateSetBeforeTheFirstPlayStay) {
    ASSERT_EQ(Source(7), 0u);
    device->SetVolume(7, 0.25f);
    device->SetRate(7, 1.5f);
    ASSERT_NE(Source(7), 0u);
    device->PlaySample(LongSound(), 7, 0);
    float gain = 0, pitch = 0;
    alGetSourcef(Source(7), AL_GAIN, &gain);
    alGetSourcef(Source(7), AL_PITCH, &pitch);
    EXPECT_EQ(gain, 0.25f);
    EXPECT_EQ(pitch, 1.5f);
}

// Two sources bound to one buffer play at the same time.
TEST_F(Channels, TwoChannelsShareOneBuffer) {
    gxtkSample* sample = LongSound();
    device->PlaySample(sample, 8, 0);
    device->PlaySample(sample, 9, 0);
    EXPECT_NE(Source(8), Source(9));
    EXPECT_EQ(SourceInt(8, AL_BUFFER), static_cast<ALint>(sample->buffer));
    EXPECT_EQ(SourceInt(9, AL_BUFFER), static_cast<ALint>(sample->buffer));
    EXPECT_EQ(AlSourceState(Source(8)), AL_PLAYING);
    EXPECT_EQ(AlSourceState(Source(9)), AL_PLAYING);
}

// The sound ends while the stored state is still 1: the release detaches the
// buffer from the source and deletes it.
TEST_F(Channels, DiscardedSampleBufferIsDeletedOnceItsSoundHasEnded) {
    gxtkSample* sample = ShortSound();
    ALuint buffer = sample->buffer;
    device->PlaySample(sample, 10, 0);
    sample->Discard();
    EXPECT_EQ(sample->buffer, 0u);
    EXPECT_TRUE(Pending(buffer));
    EXPECT_EQ(AlSourceState(Source(10)), AL_PLAYING);
    // The source still plays, so this release leaves the buffer pending.
    ReleasePendingBuffers();
    EXPECT_TRUE(Pending(buffer));
    ASSERT_TRUE(RunsOut(10));
    ReleasePendingBuffers();
    EXPECT_FALSE(Pending(buffer));
    EXPECT_FALSE(alIsBuffer(buffer));
}

// The state already read 0, so the stopped source keeps its buffer until the
// channel plays another sample; the release after that deletes it.
TEST_F(Channels, DiscardedSampleBufferWaitsForTheNextSampleOnItsChannel) {
    gxtkSample* sample = ShortSound();
    ALuint buffer = sample->buffer;
    device->PlaySample(sample, 11, 0);
    sample->Discard();
    ASSERT_TRUE(RunsOut(11));
    ASSERT_EQ(device->ChannelState(11), 0);
    ReleasePendingBuffers();
    EXPECT_TRUE(Pending(buffer));
    EXPECT_TRUE(alIsBuffer(buffer));
    device->PlaySample(LongSound(), 11, 0);
    EXPECT_TRUE(Pending(buffer));
    ReleasePendingBuffers();
    EXPECT_FALSE(Pending(buffer));
    EXPECT_FALSE(alIsBuffer(buffer));
}

// Runs a full collection: marks what is queued, sweeps, starts a new cycle.
void FullCollection() {
    gc_add_external_bytes(GC_TRIGGER_BYTES + 1);
    gc_collect();
}

// Only the device refers to the samples. After one full cycle their barrier
// marks are spent; the next keeps what plays or is paused and sweeps the
// sample whose sound ran out, whose destructor then queues its buffer.
TEST_F(Channels, PlayingAndPausedSamplesLiveWhileAFinishedOneIsCollected) {
    gxtkSample* playing = LongSound();
    gxtkSample* paused = LongSound();
    gxtkSample* finished = ShortSound();
    ALuint finished_buffer = finished->buffer;
    device->PlaySample(playing, 12, 1);
    device->PlaySample(paused, 13, 1);
    device->PauseChannel(13);
    device->PlaySample(finished, 14, 0);
    // The short sound must have ended before collecting, so that its channel no longer keeps the
    // sample alive.
    ASSERT_TRUE(RunsOut(14));
    FullCollection();
    FullCollection();
    EXPECT_TRUE(gc_is_live_object(playing));
    EXPECT_TRUE(gc_is_live_object(paused));
    EXPECT_FALSE(gc_is_live_object(finished));
    // Allocation lets freed garbage be destroyed; up to 64 objects are created, stopping as soon
    // as the finished sample's buffer has been queued.
    for (int i = 0; i < 64 && !Pending(finished_buffer); ++i) new Object;
    EXPECT_TRUE(Pending(finished_buffer));
}

// The file's bits and channels, then the OpenAL bits, channels and size expected; an al_size of 0
// means no usable buffer and skips the format checks.
struct FormatCase {
    int bits, channels, al_bits, al_channels, al_size;
};

// Each 8- and 16-bit mono or stereo file keeps its bits, channel count and 22050 Hz rate. A 24-bit
// file still gives a sample, but its buffer reports size 0.
TEST_F(Channels, BufferFormatFollowsTheFile) {
    for (FormatCase format_case :
         {FormatCase{8, 1, 8, 1, 96}, FormatCase{8, 2, 8, 2, 96}, FormatCase{16, 1, 16, 1, 96},
          FormatCase{16, 2, 16, 2, 96}, FormatCase{24, 1, -1, -1, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << format_case.bits << " bits, " << format_case.channels << " channels");
        gxtkSample* sample = Load("format.wav", wav::Pcm(format_case.channels, HERTZ, format_case.bits, 96));
        ASSERT_NE(sample, nullptr);
        ALint size = -1;
        alGetBufferi(sample->buffer, AL_SIZE, &size);
        EXPECT_EQ(size, format_case.al_size);
        if (format_case.al_size == 0) continue;
        ALint bits = 0, channels = 0, frequency = 0;
        alGetBufferi(sample->buffer, AL_BITS, &bits);
        alGetBufferi(sample->buffer, AL_CHANNELS, &channels);
        alGetBufferi(sample->buffer, AL_FREQUENCY, &frequency);
        EXPECT_EQ(bits, format_case.al_bits);
        EXPECT_EQ(channels, format_case.al_channels);
        EXPECT_EQ(frequency, HERTZ);
    }
}

// A missing file, bytes that are not a sound, and valid WAV data under an .mp3 name each give
// null.
TEST_F(Channels, UnloadableFilesGiveNoSample) {
    EXPECT_EQ(device->LoadSample(ToString(TempPath("missing.wav"))), nullptr);
    EXPECT_EQ(Load("junk.wav", "not a sound file"), nullptr);
    EXPECT_EQ(Load("tone.mp3", wav::Pcm(1, HERTZ, 8, 10)), nullptr);
}

// For -1, CHANNEL_COUNT and both int extremes, PlaySample fails with -1, every other call returns
// 0, and no source is acquired. A null sample is refused even on a valid channel.
TEST_F(Channels, ChannelsOutsideTheBankAreIgnored) {
    gxtkSample* sample = ShortSound();
    for (int channel : {-1, CHANNEL_COUNT, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(device->PlaySample(sample, channel, 0), -1);
        EXPECT_EQ(device->StopChannel(channel), 0);
        EXPECT_EQ(device->PauseChannel(channel), 0);
        EXPECT_EQ(device->ResumeChannel(channel), 0);
        EXPECT_EQ(device->ChannelState(channel), 0);
        EXPECT_EQ(device->SetVolume(channel, 0.5f), 0);
        EXPECT_EQ(device->SetPan(channel, 0.5f), 0);
        EXPECT_EQ(device->SetRate(channel, 0.5f), 0);
        EXPECT_EQ(AcquireChannelSource(channel), 0u);
    }
    EXPECT_EQ(device->PlaySample(nullptr, 1, 0), -1);
}

// Loop flag 1 makes the music source loop, and MusicState uses the same 0, 1 and 2 codes as the
// channels.
TEST_F(Channels, MusicPlaysOnItsOwnChannel) {
    std::string path = TempPath("music.wav");
    wav::WriteFile(path, wav::LoudTone(LONG_FRAMES, HERTZ));
    ASSERT_EQ(device->PlayMusic(ToString(path), 1), 0);
    EXPECT_EQ(device->MusicState(), 1);
    EXPECT_EQ(SourceInt(MUSIC_CHANNEL, AL_LOOPING), AL_TRUE);
    device->SetMusicVolume(0.5f);
    float gain = 0;
    alGetSourcef(Source(MUSIC_CHANNEL), AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.5f);
    device->PauseMusic();
    EXPECT_EQ(device->MusicState(), 2);
    device->ResumeMusic();
    EXPECT_EQ(device->MusicState(), 1);
    device->StopMusic();
    EXPECT_EQ(device->MusicState(), 0);
    std::remove(path.c_str());
}

// A PlayMusic that cannot load returns -1 after stopping the music that was playing.
TEST_F(Channels, MusicThatCannotLoadStopsTheOldMusic) {
    std::string path = TempPath("music.wav");
    wav::WriteFile(path, wav::LoudTone(LONG_FRAMES, HERTZ));
    ASSERT_EQ(device->PlayMusic(ToString(path), 1), 0);
    EXPECT_EQ(device->PlayMusic(ToString(TempPath("missing.ogg")), 1), -1);
    EXPECT_EQ(device->MusicState(), 0);
    EXPECT_EQ(AlSourceState(Source(MUSIC_CHANNEL)), AL_STOPPED);
    std::remove(path.c_str());
}

// PlaySound returns 0 in every case here, including a null sound, a sound without a sample and a
// negative channel. Channel 16 stays stopped, and the played channel holds the sound's own sample.
TEST_F(Channels, FrameworkSoundsLoadAndPlay) {
    std::string path = TempPath("effect.wav");
    wav::WriteFile(path, wav::LoudTone(LONG_FRAMES, HERTZ));
    c_Sound* sound = LoadSound(ToString(path));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->sample.get(), nullptr);
    EXPECT_EQ(PlaySound(sound, 15, 0), 0);
    EXPECT_EQ(device->ChannelState(15), 1);
    EXPECT_EQ(device->channels[15].sample.get(), sound->sample.get());
    EXPECT_EQ(LoadSound(ToString(TempPath("missing.wav"))), nullptr);
    EXPECT_EQ(PlaySound(nullptr, 16, 0), 0);
    EXPECT_EQ(PlaySound(new c_Sound, 16, 0), 0);
    EXPECT_EQ(device->ChannelState(16), 0);
    EXPECT_EQ(PlaySound(sound, -4, 0), 0);
    std::remove(path.c_str());
}

}  // namespace
