/*
 * Checks how effect channels share a small pool of OpenAL sources on the null backend. When a
 * channel with no source plays, the lowest idle channel hands its source over; when no channel is
 * idle, the play fails. The device and two samples, a one-second looping tone and a
 * twentieth-of-a-second brief one, are made once per suite. Each test starts with channels 0 to 2
 * playing and ends with every channel stopped.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_device.h"
#include "tests/audio/openal_setup.h"

namespace {

constexpr int HERTZ = 22050;

// OpenAL makes four sources: the music channel takes one at start, so three
// effect channels can own a source at a time.
class SourceTakeOver : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The null driver gives no output, but its sources still exist and change state, which is
        // all these tests read.
        UseOpenAlConfig("[general]\ndrivers=null\nsources=4\n");
        host = new SoundTestHost;
        device = new gxtkAudio;
        std::string path = TempPath("loop.wav");
        wav::WriteFile(path, wav::LoudTone(HERTZ, HERTZ));
        looping = device->LoadSample(ToString(path));
        // The file is rewritten only after the first sample has loaded, so one path serves both
        // samples.
        wav::WriteFile(path, wav::LoudTone(HERTZ / 20, HERTZ));
        brief = device->LoadSample(ToString(path));
        std::remove(path.c_str());
    }

    void SetUp() override {
        ASSERT_NE(looping, nullptr);
        // These three channels take every source the music channel leaves free.
        for (int channel : {0, 1, 2}) ASSERT_EQ(device->PlaySample(looping, channel, 1), 0);
    }

    // Tests share the device when the binary runs whole: every channel ends
    // idle, keeping whatever source it holds.
    void TearDown() override {
        for (int channel = 0; channel < CHANNEL_COUNT; ++channel) device->StopChannel(channel);
    }

    static ALuint Source(int channel) { return device->channels[channel].source; }

    static inline SoundTestHost* host = nullptr;
    static inline gxtkAudio* device = nullptr;
    static inline gxtkSample* looping = nullptr;
    static inline gxtkSample* brief = nullptr;
};

TEST_F(SourceTakeOver, LowestIdleChannelGivesUpItsSource) {
    // With 2 and 1 both idle, the lowest idle channel, 1, gives its source to channel 5. Channel 1
    // keeps its sample but has no source, and channel 2 keeps its source.
    device->StopChannel(2);
    device->StopChannel(1);
    ALuint donated = Source(1);
    ASSERT_EQ(device->PlaySample(looping, 5, 1), 0);
    EXPECT_EQ(Source(5), donated);
    EXPECT_EQ(Source(1), 0u);
    EXPECT_EQ(device->channels[1].sample.get(), looping);
    EXPECT_EQ(device->ChannelState(1), 0);
    EXPECT_NE(Source(2), 0u);
    EXPECT_EQ(device->ChannelState(5), 1);
}

TEST_F(SourceTakeOver, ChannelWhoseSoundRanOutCountsAsIdle) {
    ASSERT_EQ(device->PlaySample(brief, 1, 0), 0);
    // Waits for OpenAL itself to report the brief tone finished; StopChannel is never called, yet
    // channel 1 still counts as idle.
    ASSERT_TRUE(WaitFor([] { return AlSourceState(Source(1)) == AL_STOPPED; }));
    ALuint donated = Source(1);
    ASSERT_EQ(device->PlaySample(looping, 6, 1), 0);
    EXPECT_EQ(Source(6), donated);
    EXPECT_EQ(device->channels[1].state, 0);
}

TEST_F(SourceTakeOver, WithNoIdleChannelPlayFailsAndChangesNothing) {
    // Earlier tests can leave sources on higher channels; replaying the tone there makes those
    // channels busy too.
    for (int channel = 3; channel < MUSIC_CHANNEL; ++channel) {
        if (Source(channel) != 0) device->PlaySample(looping, channel, 1);
    }
    // A paused channel does not count as idle, and stopping the music does not free the music
    // source for effects.
    device->PauseChannel(0);
    device->StopMusic();
    EXPECT_EQ(device->PlaySample(looping, 7, 1), -1);
    EXPECT_EQ(Source(7), 0u);
    EXPECT_EQ(device->ChannelState(7), 0);
    EXPECT_EQ(device->channels[7].sample.get(), nullptr);
    EXPECT_NE(Source(MUSIC_CHANNEL), 0u);
    for (int channel : {0, 1, 2}) EXPECT_NE(Source(channel), 0u);
}

TEST_F(SourceTakeOver, SettingsWithoutASourceAreHarmless) {
    // Channel 8 has no source, so these settings return 0 without touching one. Channel 0's gain
    // staying 1.0 shows no other source was changed.
    EXPECT_EQ(device->SetVolume(8, 0.5f), 0);
    EXPECT_EQ(device->SetPan(8, 1.0f), 0);
    EXPECT_EQ(device->SetRate(8, 2.0f), 0);
    EXPECT_EQ(Source(8), 0u);
    float gain = 0;
    alGetSourcef(Source(0), AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f);
}

}  // namespace
