/*
 * Tests the WAV and Ogg Vorbis readers directly on in-memory files, and also through the host's
 * loader, which picks a reader by file extension. The wav helpers build WAV inputs byte by byte.
 * Ogg inputs are either fixture files or are encoded during the test. Each decode goes through
 * DecodeBytes into a Decoded, which frees the block afterwards. A refused input must leave every
 * out-value at UNTOUCHED, which shows that the readers write nothing when they fail.
 */
#include "host/sound_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/audio/ogg_encoder.h"
#include "tests/audio/sound_test_host.h"
#include "tests/audio/wav_builder.h"

namespace {

// No reader returns this value, so a test can tell an out-value the reader wrote from one it left
// alone.
constexpr int UNTOUCHED = -7;

// What a reader handed out; out-values keep UNTOUCHED on failure.
struct Decoded {
    unsigned char* block = nullptr;
    int length = UNTOUCHED, channels = UNTOUCHED, format = UNTOUCHED, hertz = UNTOUCHED;
    // Blocks are released with free, so the readers must allocate them with the malloc family; a
    // null block is fine.
    ~Decoded() { std::free(block); }
};

using Reader = unsigned char* (*)(FILE*, int*, int*, int*, int*);

void DecodeBytes(Reader reader, const std::string& bytes, Decoded& out) {
    // fmemopen hands the reader a real FILE* over the string without touching disk. The const_cast
    // only satisfies fmemopen's non-const buffer, and the "rb" mode keeps it from being written.
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    // An ASSERT in a void helper returns only from this helper, so the caller then sees a null
    // block.
    ASSERT_NE(file, nullptr);
    out.block = reader(file, &out.length, &out.channels, &out.format, &out.hertz);
    std::fclose(file);
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FixturePath(const char* name) { return std::string(VX_AUDIO_FIXTURES) + "/" + name; }

using namespace wav;

struct WavCase {
    const char* name;
    std::string bytes;
    bool loads;
    int length, channels, format, hertz;
};

// The zero fields are never compared; refused cases are checked against UNTOUCHED instead.
WavCase Refused(const char* name, const std::string& bytes) { return {name, bytes, false, 0, 0, 0, 0}; }

// 100 ramp bytes reused as the data body, so the block's contents can be compared byte for byte.
const std::string kData = Samples(100);

std::vector<WavCase> WavCases() {
    // Length is counted in frames. "16-bit stereo" has 1000 data bytes / (2 channels × 2 bytes) =
    // 250 frames. With 1003 bytes it is still 250, because the 3 leftover bytes do not make a
    // frame. 24-bit stereo has 60 / 6 = 10 frames, and its format is 3 bytes per sample.
    std::string fmt8 = Fmt(1, 22050, 8);
    return {
        {"8-bit mono", Pcm(1, 22050, 8, 100), true, 100, 1, 1, 22050},
        {"16-bit stereo", Pcm(2, 44100, 16, 1000), true, 250, 2, 2, 44100},
        {"partial last frame rounds down", Pcm(2, 44100, 16, 1003), true, 250, 2, 2, 44100},
        {"24-bit decodes as format 3", Pcm(2, 8000, 24, 60), true, 10, 2, 3, 8000},
        {"empty data chunk", Pcm(1, 22050, 8, 0), true, 0, 1, 1, 22050},
        {"extended fmt chunk", Riff(Chunk("fmt ", FmtBody(1, 1, 11025, 8, Le16(0))) + Chunk("data", kData)),
         true, 100, 1, 1, 11025},
        {"LIST before data", Riff(fmt8 + Chunk("LIST", "INFOISFT" + Le32(4) + "vxt!") + Chunk("data", kData)),
         true, 100, 1, 1, 22050},
        {"odd chunk with its pad byte",
         Riff(fmt8 + Chunk("note", "abc") + std::string(1, '\0') + Chunk("data", kData)), true, 100, 1, 1,
         22050},
        Refused("JUNK before fmt", Riff(Chunk("JUNK", "1234") + fmt8 + Chunk("data", kData))),
        Refused("no data chunk", Riff(fmt8 + Chunk("LIST", "1234"))),
        Refused("truncated data", Riff(fmt8 + ChunkStating("data", 100, Samples(60)))),
        Refused("zero channels", Riff(Chunk("fmt ", FmtBody(1, 0, 22050, 8)) + Chunk("data", kData))),
        Refused("4 bits per sample", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 4)) + Chunk("data", kData))),
        Refused("float samples", Riff(Chunk("fmt ", FmtBody(3, 1, 22050, 32)) + Chunk("data", kData))),
        Refused("fmt chunk shorter than its fields",
                Riff(ChunkStating("fmt ", 14, FmtBody(1, 1, 22050, 8)) + Chunk("data", kData))),
        Refused("negative fmt size",
                Riff(ChunkStating("fmt ", -2, FmtBody(1, 1, 22050, 8)) + Chunk("data", kData))),
        Refused("fmt size beyond the file", Riff(ChunkStating("fmt ", 4000, FmtBody(1, 1, 22050, 8)))),
        Refused("negative chunk size", Riff(fmt8 + ChunkStating("LIST", -8, "") + Chunk("data", kData))),
        Refused("chunk size beyond the file", Riff(fmt8 + ChunkStating("LIST", 0x7FFFFFF0, "abcd"))),
        Refused("negative data size", Riff(fmt8 + ChunkStating("data", -100, kData))),
        Refused("data size beyond the file", Riff(fmt8 + ChunkStating("data", 0x7FFFFFFF, kData))),
        Refused("RIFX tag", "RIFX" + Pcm(1, 22050, 8, 10).substr(4)),
        Refused("WAVF tag", Pcm(1, 22050, 8, 10).replace(8, 4, "WAVF")),
        Refused("upper-case FMT tag", Pcm(1, 22050, 8, 10).replace(12, 4, "FMT ")),
        Refused("header only", Pcm(1, 22050, 8, 10).substr(0, 20)),
        Refused("empty file", ""),
    };
}

TEST(WavReader, DecodesOrRefusesEachFile) {
    for (const WavCase& wav_case : WavCases()) {
        SCOPED_TRACE(wav_case.name);
        Decoded out;
        DecodeBytes(ReadWavFile, wav_case.bytes, out);
        // This ASSERT ends the whole test, because the field checks below mean nothing once load
        // success is wrong.
        ASSERT_EQ(out.block != nullptr, wav_case.loads);
        if (!wav_case.loads) {
            EXPECT_EQ(out.length, UNTOUCHED);
            EXPECT_EQ(out.channels, UNTOUCHED);
            EXPECT_EQ(out.format, UNTOUCHED);
            EXPECT_EQ(out.hertz, UNTOUCHED);
            continue;
        }
        EXPECT_EQ(out.length, wav_case.length);
        EXPECT_EQ(out.channels, wav_case.channels);
        EXPECT_EQ(out.format, wav_case.format);
        EXPECT_EQ(out.hertz, wav_case.hertz);
    }
}

TEST(WavReader, BlockHoldsTheDataChunkBytes) {
    Decoded out;
    // The LIST chunk between fmt and data makes sure the block is copied from the data chunk, not
    // from the bytes right after fmt.
    DecodeBytes(ReadWavFile, Riff(Fmt(1, 22050, 8) + Chunk("LIST", "1234") + Chunk("data", kData)), out);
    ASSERT_NE(out.block, nullptr);
    EXPECT_EQ(std::memcmp(out.block, kData.data(), kData.size()), 0);
}

// 0 when the reader refuses the file with the address space limited to 512 MiB.
int ReadUnderAddressLimit(const std::string& path) {
    // Sets 512 MiB as both the soft and hard limit; this runs only inside the EXPECT_EXIT child,
    // so the test process keeps its own limits.
    rlimit limit{512L << 20, 512L << 20};
    setrlimit(RLIMIT_AS, &limit);
    FILE* file = std::fopen(path.c_str(), "rb");
    int length, channels, format, hertz;
    unsigned char* block = file ? ReadWavFile(file, &length, &channels, &format, &hertz) : nullptr;
    // Returns 1 when the file cannot open, as well as when a block comes back, so only a clean
    // refusal passes.
    return file && !block ? 0 : 1;
}

// A sparse file states a data chunk of about 1 GiB; with the address space
// limited, the block cannot be allocated and the reader must fail cleanly.
TEST(WavReader, FailsWhenTheDataBlockCannotBeAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    constexpr int32_t kHugeData = 1 << 30;
    std::string path = TempPath("huge.wav");
    std::string header = Riff(Fmt(1, 22050, 8) + ChunkStating("data", kHugeData, ""));
    WriteFile(path, header);
    // Extending the file with truncate makes the stated 1 GiB data size true without writing it,
    // so only the allocation can fail.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(header.size()) + kHugeData), 0);
    EXPECT_EXIT(std::exit(ReadUnderAddressLimit(path)), testing::ExitedWithCode(0), "");
    std::remove(path.c_str());
}

struct OggCase {
    const char* fixture;
    int channels;
};

TEST(OggReader, DecodesWholeFiles) {
    for (OggCase ogg_case : {OggCase{"tone_mono.ogg", 1}, OggCase{"tone_stereo.ogg", 2}}) {
        SCOPED_TRACE(ogg_case.fixture);
        Decoded out;
        DecodeBytes(ReadOggFile, ReadWhole(FixturePath(ogg_case.fixture)), out);
        ASSERT_NE(out.block, nullptr);
        // 4410 frames at 22050 Hz is 0.2 s; format 2 is two bytes per sample.
        EXPECT_EQ(out.length, 4410);
        EXPECT_EQ(out.channels, ogg_case.channels);
        EXPECT_EQ(out.format, 2);
        EXPECT_EQ(out.hertz, 22050);
        // Signed 16-bit samples of a tone both swing well below and above zero.
        auto* samples = reinterpret_cast<const int16_t*>(out.block);
        // Samples are interleaved, so the count is frames × channels, e.g. 4410 × 2 = 8820 for
        // stereo.
        auto [low, high] = std::minmax_element(samples, samples + out.length * out.channels);
        EXPECT_LT(*low, -1000);
        EXPECT_GT(*high, 1000);
    }
}

TEST(OggReader, RefusesWhatIsNotVorbis) {
    std::string ogg = ReadWhole(FixturePath("tone_mono.ogg"));
    // Starts like a page but holds only filler; the 60-byte prefix is far too short to hold all
    // three Vorbis header packets.
    std::string garbage_pages = "OggS" + std::string(200, '\x5A');
    for (const std::string& bytes :
         {garbage_pages, ogg.substr(0, 60), Pcm(1, 22050, 8, 100), std::string()}) {
        Decoded out;
        DecodeBytes(ReadOggFile, bytes, out);
        EXPECT_EQ(out.block, nullptr);
        EXPECT_EQ(out.length, UNTOUCHED);
    }
}

// Decoding stops at the damage and keeps the frames decoded before it. The
// fixture is one second in 47 small pages, so a cut loses only the last ones.
TEST(OggReader, KeepsWhatDecodedBeforeTheDamage) {
    std::string ogg = ReadWhole(FixturePath("tone_many_pages.ogg"));
    // Cutting the last 100 bytes must keep some sound but less than the full 22050 frames.
    std::string damaged = ogg.substr(0, ogg.size() - 100);
    Decoded out;
    DecodeBytes(ReadOggFile, damaged, out);
    ASSERT_NE(out.block, nullptr);
    EXPECT_GT(out.length, 0);
    EXPECT_LT(out.length, 22050);
}

// Two files one after the other form a chained stream; its second link, of
// another channel count, could not join the interleaved block anyway.
TEST(OggReader, DecodesTheFirstLinkOfAChain) {
    std::string chain =
        ReadWhole(FixturePath("tone_many_pages.ogg")) + ReadWhole(FixturePath("tone_stereo.ogg"));
    Decoded out;
    DecodeBytes(ReadOggFile, chain, out);
    ASSERT_NE(out.block, nullptr);
    // 22050 frames is the whole first link; nothing from the stereo link follows it.
    EXPECT_EQ(out.length, 22050);
    EXPECT_EQ(out.channels, 1);
}

// One flipped bit fails its page's checksum, so the page is lost: the
// decoder reports a hole and the sound goes on after it.
struct DamageCase {
    const char* name;
    int channels;
    int frames;
    std::string leading_junk;
    // Which page of sound loses a bit, as a fraction of them; negative: none.
    double damaged_at;
    friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class OggDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(OggDamage, LosesOnlyTheDamagedPage) {
    const DamageCase& c = GetParam();
    std::string ogg = ogg_encoder::EncodeTone(c.frames, c.channels, 1);
    std::vector<ogg_encoder::Page> pages = ogg_encoder::Pages(ogg);
    // The header pages end no sound packet; their granule position is 0.
    auto first_sound =
        std::find_if(pages.begin(), pages.end(), [](const auto& page) { return page.granule != 0; });
    ASSERT_NE(first_sound, pages.end());
    int64_t lost = 0;
    if (c.damaged_at >= 0) {
        // Picks the page as a fraction of the sound pages: with 100 of them, 0.5 gives the 51st
        // and 0.99 gives the last.
        auto damaged = first_sound + static_cast<long>(c.damaged_at * (pages.end() - first_sound));
        // A page ends where the next one starts, or at the end of the file for the last page.
        size_t end = damaged + 1 == pages.end() ? ogg.size() : damaged[1].offset;
        // The midpoint of a page of about 4 KB lies in its body, so the flip breaks the checksum
        // without touching the page header fields Pages read.
        ogg[(damaged->offset + end) / 2] ^= 0x10;
        // damaged[-1] always exists, because at least one header page comes before first_sound.
        // For FirstSoundPage that header's granule is 0, so lost is the damaged page's own
        // granule.
        lost = damaged->granule - damaged[-1].granule;
    }
    Decoded out;
    DecodeBytes(ReadOggFile, c.leading_junk + ogg, out);
    ASSERT_NE(out.block, nullptr);
    EXPECT_EQ(out.channels, c.channels);
    // Besides its own frames, a lost page takes the overlap of the packets on
    // either side of it: at most a long block each.
    constexpr int LONG_BLOCK = 2048;
    // For example, with 441000 frames and a page of 4000, the length must be at least 441000 −
    // 4000 − 4096 = 432904.
    EXPECT_GE(out.length, c.frames - lost - 2 * LONG_BLOCK) << "the page lost " << lost << " frames";
    EXPECT_LE(out.length, c.frames);
}

// Twenty bytes starting with the ID3 tag letters; the reader must find the first Ogg page after
// them.
const std::string kId3Header = std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0');

// The -1 cases damage nothing, so they check only that leading junk is skipped and the whole tone
// decodes.
INSTANTIATE_TEST_SUITE_P(OggReader, OggDamage,
                         testing::Values(DamageCase{"Whole", 2, 44100, "", -1},
                                         DamageCase{"AfterAnId3Header", 2, 44100, kId3Header, -1},
                                         DamageCase{"AfterRandomBytes", 1, 44100, std::string(700, '\x9C'),
                                                    -1},
                                         DamageCase{"FirstSoundPage", 2, 441000, "", 0},
                                         DamageCase{"MiddlePage", 2, 441000, "", 0.5},
                                         DamageCase{"LastPage", 1, 441000, "", 0.99}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each file of a chain is its own link; the first ends the sound even when
// the next has the same channel count.
TEST(OggReader, EndsAtTheNextLinkOfAChain) {
    // Both links are stereo but have different serials, so exactly the first link's 30000 frames
    // are expected.
    std::string chain = ogg_encoder::EncodeTone(30000, 2, 1) + ogg_encoder::EncodeTone(50000, 2, 2);
    Decoded out;
    DecodeBytes(ReadOggFile, chain, out);
    ASSERT_NE(out.block, nullptr);
    EXPECT_EQ(out.length, 30000);
}

class SoundFileLoading : public testing::Test {
protected:
    SoundTestHost host;
};

struct LoadCase {
    const char* name;
    std::string contents;
    bool loads;
};

// Extensions match in any case, but .oga and .wave are not recognised. A file whose contents don't
// fit its extension fails, because the reader is chosen by name alone.
TEST_F(SoundFileLoading, PicksTheReaderByExtensionInAnyCase) {
    std::string wav_bytes = Pcm(1, 22050, 8, 100);
    std::string ogg_bytes = ReadWhole(FixturePath("tone_mono.ogg"));
    const LoadCase cases[] = {
        {"a.wav", wav_bytes, true},  {"b.WAV", wav_bytes, true},  {"c.Ogg", ogg_bytes, true},
        {"d.OGG", ogg_bytes, true},  {"e.oga", ogg_bytes, false}, {"f.wave", wav_bytes, false},
        {"g.ogg", wav_bytes, false}, {"h.wav", ogg_bytes, false},
    };
    for (const LoadCase& load_case : cases) {
        SCOPED_TRACE(load_case.name);
        std::string path = TempPath(load_case.name);
        WriteFile(path, load_case.contents);
        Decoded out;
        out.block = host.LoadAudioData(ToString(path), &out.length, &out.channels, &out.format, &out.hertz);
        EXPECT_EQ(out.block != nullptr, load_case.loads);
        std::remove(path.c_str());
    }
}

TEST_F(SoundFileLoading, MissingFileGivesNull) {
    Decoded out;
    out.block = host.LoadAudioData(ToString(TempPath("missing.wav")), &out.length, &out.channels, &out.format,
                                   &out.hertz);
    EXPECT_EQ(out.block, nullptr);
    // UNTOUCHED shows the loader returned before any reader wrote its outputs.
    EXPECT_EQ(out.length, UNTOUCHED);
}

TEST_F(SoundFileLoading, ReportsTheDecodedBytesToTheCollector) {
    std::string path = TempPath("stereo.wav");
    WriteFile(path, Pcm(2, 22050, 16, 1003));
    // Measuring a difference keeps bytes counted by earlier tests out of the result.
    int before = gc_external_bytes.load();
    Decoded out;
    out.block = host.LoadAudioData(ToString(path), &out.length, &out.channels, &out.format, &out.hertz);
    ASSERT_NE(out.block, nullptr);
    // 1003 bytes decode to 250 frames × 2 channels × 2 bytes = 1000, so the collector is charged
    // for the block, not for the file's data size.
    EXPECT_EQ(gc_external_bytes.load() - before, 250 * 2 * 2);
    std::remove(path.c_str());
}

}  // namespace
