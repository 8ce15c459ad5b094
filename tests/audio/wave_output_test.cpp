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

// A sound panned fully right plays through OpenAL Soft's wave writer; closing
// the device flushes the file, which must then hold the sound on the right.
TEST(WaveOutput, PlayedSoundReachesTheOutputFile) {
    std::string out = TempPath("out.wav");
    UseOpenAlConfig(
        "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
        "[wave]\nfile=" +
        out + "\n");
    SoundTestHost host;
    auto* device = new gxtkAudio;
    ASSERT_NE(device->context, nullptr);
    std::string path = TempPath("tone.wav");
    wav::WriteFile(path, wav::LoudTone(HERTZ / 5, HERTZ));
    gxtkSample* sample = device->LoadSample(ToString(path));
    ASSERT_NE(sample, nullptr);
    device->SetPan(1, 1.5707964f);
    ASSERT_EQ(device->PlaySample(sample, 1, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return device->ChannelState(1) == 0; }));

    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device->context);
    alcCloseDevice(device->device);
    StereoLevels levels = MeasureWave(out);
    EXPECT_GT(levels.peak, 10000);
    EXPECT_GT(levels.right, 4 * levels.left);
    std::remove(path.c_str());
    std::remove(out.c_str());
}

}  // namespace
