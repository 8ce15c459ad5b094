/*
 * Runs the audio device against an OpenAL configuration that names a backend which does not exist,
 * so opening fails. The tests check that this failure is reported once and that every later call
 * returns its neutral value. The host and device are built once in SetUpTestSuite and never
 * deleted, so both tests share the same failed device.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_device.h"
#include "audio/sound.h"
#include "tests/audio/openal_setup.h"

namespace {

// No OpenAL backend exists under this name, so no device can open.
class NoDevice : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // This must come before the host and device exist, because the configuration is only read
        // when the first device opens.
        UseOpenAlConfig("[general]\ndrivers=no-such-backend\n");
        host = new SoundTestHost;
        // Stdout is captured only around the constructor, so opening_output holds exactly what
        // opening the device printed.
        testing::internal::CaptureStdout();
        device = new gxtkAudio;
        opening_output = new std::string(testing::internal::GetCapturedStdout());
    }

    static inline SoundTestHost* host = nullptr;
    static inline gxtkAudio* device = nullptr;
    static inline std::string* opening_output = nullptr;
};

TEST_F(NoDevice, OpeningReportsTheFailedCallOnce) {
    EXPECT_EQ(*opening_output, "OpenAl error: alcOpenDevice failed\n");
    EXPECT_EQ(device->device, nullptr);
    EXPECT_EQ(device->context, nullptr);
    // Even with no OpenAL device or context, the constructor still registers itself in the global
    // audio_device.
    EXPECT_EQ(audio_device.get(), device);
}

TEST_F(NoDevice, EveryOperationIsSafeAndSilent) {
    std::string path = TempPath("tone.wav");
    wav::WriteFile(path, wav::LoudTone(2000, 22050));
    gxtkSample* sample = device->LoadSample(ToString(path));
    ASSERT_NE(sample, nullptr);
    // Covers plain effect channels, the music channel, and the two values just outside the valid
    // range.
    for (int channel : {0, 1, 31, MUSIC_CHANNEL, -1, CHANNEL_COUNT}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(device->PlaySample(sample, channel, 1), -1);
        EXPECT_EQ(device->SetVolume(channel, 0.5f), 0);
        EXPECT_EQ(device->SetPan(channel, 1.0f), 0);
        EXPECT_EQ(device->SetRate(channel, 2.0f), 0);
        EXPECT_EQ(device->PauseChannel(channel), 0);
        EXPECT_EQ(device->ResumeChannel(channel), 0);
        EXPECT_EQ(device->StopChannel(channel), 0);
        EXPECT_EQ(device->ChannelState(channel), 0);
    }
    EXPECT_EQ(device->Suspend(), 0);
    EXPECT_EQ(device->Resume(), 0);
    EXPECT_EQ(device->PlayMusic(ToString(path), 1), 0);
    EXPECT_EQ(device->MusicState(), 0);
    EXPECT_EQ(device->SetMusicVolume(0.5f), 0);
    EXPECT_EQ(device->PauseMusic(), 0);
    EXPECT_EQ(device->ResumeMusic(), 0);
    EXPECT_EQ(device->StopMusic(), 0);
    c_Sound* sound = LoadSound(ToString(path));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(PlaySound(sound, 1, 0), 0);
    // These cleanup paths also run with no device open; the test only needs them to return.
    sample->Discard();
    ReleasePendingBuffers();
    device->mark();
    std::remove(path.c_str());
}

}  // namespace
