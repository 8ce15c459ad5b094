#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/audio_device.h"
#include "tests/audio/openal_setup.h"

namespace {

constexpr int HERTZ = 22050;

struct StereoLevels {
    int64_t left = 0;
    int64_t right = 0;
    int peak = 0;
};

// Sums the 16-bit stereo frames of a WAV file's "data" chunk (the rest of the
// file when the writer has not filled in the chunk size).
StereoLevels MeasureWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    StereoLevels levels;
    size_t data = bytes.find("data");
    if (data == std::string::npos) return levels;
    for (size_t at = data + 8; at + 4 <= bytes.size(); at += 4) {
        int16_t left, right;
        std::memcpy(&left, &bytes[at], 2);
        std::memcpy(&right, &bytes[at + 2], 2);
        levels.left += std::abs(left);
        levels.right += std::abs(right);
        levels.peak =
            std::max({levels.peak, std::abs(static_cast<int>(left)), std::abs(static_cast<int>(right))});
    }
    return levels;
}

// Plays a loud tone panned fully right at the given master volume through
// OpenAL Soft's wave writer; closing the device flushes the file, whose
// levels are returned.
StereoLevels PlayIntoWaveFile(float master_volume) {
    std::string out = TempPath("out.wav");
    UseOpenAlConfig(
        "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
        "[wave]\nfile=" +
        out + "\n");
    SoundTestHost host;
    auto* device = new gxtkAudio;
    EXPECT_NE(device->context, nullptr);
    std::string path = TempPath("tone.wav");
    wav::WriteFile(path, wav::LoudTone(HERTZ / 5, HERTZ));
    gxtkSample* sample = device->LoadSample(ToString(path));
    EXPECT_NE(sample, nullptr);
    device->SetMasterVolume(master_volume);
    device->SetPan(1, 1.5707964f);
    EXPECT_EQ(device->PlaySample(sample, 1, 0), 0);
    EXPECT_TRUE(WaitFor([&] { return device->ChannelState(1) == 0; }));

    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device->context);
    alcCloseDevice(device->device);
    StereoLevels levels = MeasureWave(out);
    std::remove(path.c_str());
    std::remove(out.c_str());
    return levels;
}

TEST(WaveOutput, PlayedSoundReachesTheOutputFile) {
    StereoLevels levels = PlayIntoWaveFile(1.0f);
    EXPECT_GT(levels.peak, 10000);
    EXPECT_GT(levels.right, 4 * levels.left);
}

// The game's volume steps and its mute act on the listener: half the volume
// halves what reaches the output, and 0 lets nothing through but the one
// step of noise that OpenAL Soft dithers its output with.
TEST(WaveOutput, MasterVolumeScalesEverythingPlayed) {
    StereoLevels full = PlayIntoWaveFile(1.0f);
    StereoLevels half = PlayIntoWaveFile(0.5f);
    StereoLevels muted = PlayIntoWaveFile(0.0f);
    ASSERT_GT(full.right, 0);
    EXPECT_NEAR(static_cast<double>(half.right) / full.right, 0.5, 0.05);
    EXPECT_LE(muted.peak, 1);
}

}  // namespace
