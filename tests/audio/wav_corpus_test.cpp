#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/sound_file.h"

namespace {

// Replays every input the fuzzer kept: each must decode or fail cleanly, and
// a decoded block must hold the frames it claims (the sanitizer build reads it).
TEST(WavCorpus, EveryInputDecodesOrFailsCleanly) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VX_WAV_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
        if (!file) continue;
        int length = 0, channels = 0, format = 0, hertz = 0;
        unsigned char* block = ReadWavFile(file, &length, &channels, &format, &hertz);
        std::fclose(file);
        if (block) {
            EXPECT_GE(length, 0);
            EXPECT_GE(channels, 1);
            EXPECT_GE(format, 1);
            EXPECT_LE(static_cast<long>(length) * channels * format, static_cast<long>(bytes.size()));
            volatile unsigned char sum = 0;
            for (long i = 0; i < static_cast<long>(length) * channels * format; ++i)
                sum = static_cast<unsigned char>(sum + block[i]);
        }
        std::free(block);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
