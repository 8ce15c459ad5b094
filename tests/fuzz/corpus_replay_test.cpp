// Replays every file of the fuzz corpora through the entry point its fuzzer
// uses, so inputs that once found a fault stay in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_entry.h"

namespace {

struct Corpus {
    const char* directory;
    int (*entry)(const uint8_t* data, size_t size);
};

const Corpus CORPORA[] = {
    {"text_decoder", FuzzTextDecoder},
    {"font_description", FuzzFontDescription},
    {"image_file", FuzzImageFile},
    {"score_files", FuzzScoreFiles},
    {"settings", FuzzSettingsFile},
    {"wav", FuzzWavFile},
    {"ogg", FuzzOggFile},
};

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public testing::TestWithParam<Corpus> {};

TEST_P(CorpusReplay, EveryInputIsHandled) {
    const Corpus& corpus = GetParam();
    std::filesystem::path directory = std::filesystem::path(VX_FUZZ_CORPORA) / corpus.directory;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::vector<uint8_t> bytes = read_file(entry.path());
        SCOPED_TRACE(entry.path().string());
        // The entry points abort on a broken promise; reaching the next file is the check.
        EXPECT_EQ(corpus.entry(bytes.data(), bytes.size()), 0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "empty corpus " << directory;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, testing::ValuesIn(CORPORA),
                         [](const testing::TestParamInfo<Corpus>& info) {
                             return std::string(info.param.directory);
                         });

}  // namespace
