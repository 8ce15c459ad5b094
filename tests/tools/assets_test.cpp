// Runs the asset generator into fresh directories and checks what the game's
// loaders rely on: image geometry, the font layouts, the WAV header order and
// byte-for-byte repeatable output.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/asset_files.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads size bytes at offset at as a little-endian unsigned number, as RIFF stores them: bytes 10
// 27 00 00 give 0x2710, that is 10000. The caller keeps at + size within the vector.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | b[at + i];
    return value;
}

class AssetsTest : public testing::Test {
protected:
    // Runs the generator twice per suite, into a and b under one scratch directory, so every test
    // reads the same output and one test compares the two runs; the objects are freed in
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        scratch = new ScratchDir("vx-assets");
        first = new fs::path(Generate("a"));
        second = new fs::path(Generate("b"));
    }
    static void TearDownTestSuite() {
        delete first;
        delete second;
        delete scratch;
    }

    static fs::path Generate(const std::string& name) {
        fs::path dir = scratch->File(name);
        fs::create_directories(dir);
        // The directory is the generator's only argument. A nonzero system() result fails the
        // test, but the path is still returned, so the later tests report the missing files
        // themselves.
        std::string command = std::string(MAKE_ASSETS_PATH) + " " + dir.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return dir;
    }

    static ScratchDir* scratch;
    static fs::path* first;
    static fs::path* second;
};

ScratchDir* AssetsTest::scratch = nullptr;
fs::path* AssetsTest::first = nullptr;
fs::path* AssetsTest::second = nullptr;

TEST_F(AssetsTest, ImagesHaveTheGeometryTheGameCutsThemBy) {
    struct Case {
        const char* file;
        int width, height;
    };
    // Each width is frame count times frame width. The default font's 10 x 12 cells are its 8 x 10
    // glyphs plus a 1-pixel border on every side; the game font's 8 x 10 cells have none.
    const Case cases[] = {
        {TILE_SHEET_FILE, 12 * 32, 32},    // 12 tile frames
        {BIRD_SHEET_FILE, 7 * 8, 8},       // 7 bird frames
        {BACK_IMAGE_FILE, 192, 416},       // the well
        {GAME_FONT_FILE, 92 * 8, 10},      // 92 cells, no border
        {DEFAULT_FONT_FILE, 96 * 10, 12},  // 96 cells of 8 x 10 glyphs plus border
    };
    for (const Case& c : cases) {
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info((*first / c.file).c_str(), &w, &h, &channels)) << c.file;
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
        EXPECT_EQ(channels, 4) << c.file;  // transparency outside shapes and glyphs
    }
}

TEST_F(AssetsTest, DefaultFontKeepsEveryCellBorderClear) {
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels, so alpha is byte 3 of every pixel whatever the file
    // holds.
    stbi_uc* pixels = stbi_load((*first / DEFAULT_FONT_FILE).c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    // With the 960-pixel width this gives 10-pixel cells, so x 0 and 9 of each cell, and rows 0
    // and 11, are border.
    int cell = w / 96;
    auto alpha = [&](int x, int y) { return pixels[(y * w + x) * 4 + 3]; };
    int inkInside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool border = x % cell == 0 || x % cell == cell - 1 || y == 0 || y == h - 1;
            if (border) {
                EXPECT_EQ(alpha(x, y), 0) << "ink on the border at " << x << "," << y;
            }
            inkInside += !border && alpha(x, y) != 0;
        }
    }
    EXPECT_GT(inkInside, 0);
    stbi_image_free(pixels);
}

// Players who cannot tell the colours apart tell the kinds by their outline,
// so every two kinds must cover clearly different pixels; each kind's second
// look must differ from its first, or the tiles would not animate.
TEST_F(AssetsTest, TileKindsDifferInShapeOnAClearGround) {
    constexpr int kTile = 32, kKinds = 6;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load((*first / TILE_SHEET_FILE).c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    auto pixel = [&](int frame, int x, int y) { return &pixels[(y * w + frame * kTile + x) * 4]; };
    auto opaque = [&](int frame, int x, int y) { return pixel(frame, x, y)[3] >= 128; };
    for (int frame = 0; frame < 2 * kKinds; ++frame) {
        // In all 12 frames the corner is clear and the centre fully opaque, so every shape stands
        // on a transparent ground and covers its middle.
        EXPECT_EQ(pixel(frame, 0, 0)[3], 0) << "frame " << frame;
        EXPECT_EQ(pixel(frame, 16, 17)[3], 255) << "frame " << frame;
    }
    // Pixels of two frames that differ in coverage, or in any byte.
    auto differing = [&](int a, int b, bool anyByte) {
        int count = 0;
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                count += anyByte ? std::memcmp(pixel(a, x, y), pixel(b, x, y), 4) != 0
                                 : opaque(a, x, y) != opaque(b, x, y);
            }
        }
        return count;
    };
    for (int a = 0; a < kKinds; ++a) {
        // Each of the 15 pairs of kinds must differ in coverage at more than 40 of the 1024
        // pixels. Frame a + 6, the second look of kind a, must differ from its first look in some
        // byte at more than 10 pixels.
        for (int b = a + 1; b < kKinds; ++b)
            EXPECT_GT(differing(a, b, false), 40) << a + 1 << " vs " << b + 1;
        EXPECT_GT(differing(a, a + kKinds, true), 10) << "kind " << a + 1 << " has one look";
    }
    stbi_image_free(pixels);
}

TEST_F(AssetsTest, SoundsAreMonoPcm16WithFormatChunkFirst) {
    for (const char* file : GAME_SOUND_FILES) {
        std::vector<uint8_t> b = ReadBytes(*first / file);
        // 46 bytes are the 44-byte header plus one 16-bit sample, the least the checks below can
        // read.
        ASSERT_GE(b.size(), 46u) << file;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << file;
        // The RIFF size counts everything after its own 8 bytes, and the data size counts
        // everything after the 44-byte header, so any extra chunk would fail these checks.
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << file;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << file;
        EXPECT_EQ(Le(b, 16, 4), 16u) << file;  // plain PCM format chunk
        EXPECT_EQ(Le(b, 20, 2), 1u) << file;   // integer PCM
        EXPECT_EQ(Le(b, 22, 2), 1u) << file;   // mono
        uint32_t hertz = Le(b, 24, 4);
        EXPECT_TRUE(hertz == 22050 || hertz == 44100) << file;
        // Byte rate is hertz times 2 bytes per mono 16-bit frame, so 44100 gives 88200; the block
        // align at offset 32 is those same 2 bytes.
        EXPECT_EQ(Le(b, 28, 4), hertz * 2) << file;
        EXPECT_EQ(Le(b, 32, 2), 2u) << file;
        EXPECT_EQ(Le(b, 34, 2), 16u) << file;
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data") << file;
        EXPECT_EQ(Le(b, 40, 4), b.size() - 44) << file;
        // Faded ends: the first and last samples are silent, so no click.
        EXPECT_EQ(Le(b, 44, 2), 0u) << file;
        EXPECT_EQ(Le(b, b.size() - 2, 2), 0u) << file;
    }
}

TEST_F(AssetsTest, TwoRunsWriteIdenticalBytes) {
    for (const char* file : ASSET_FILES) {
        std::vector<uint8_t> a = ReadBytes(*first / file);
        // An empty file would make the two runs trivially equal, so it fails on its own.
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, ReadBytes(*second / file)) << file;
    }
}

// The desktop's icon theme sizes: at each, a square picture with see-through
// corners (the rounded frame) and four different opaque tiles, one per quarter.
TEST(IconTool, EverySizeShowsFourDistinctTilesInsideClearCorners) {
    fs::path dir = fs::temp_directory_path() / ("vx_icon_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        fs::path file = dir / (std::to_string(size) + ".png");
        std::string command =
            std::string(MAKE_ASSETS_PATH) + " --icon " + std::to_string(size) + " " + file.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int width = 0, height = 0, channels = 0;
        uint8_t* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        auto pixel = [&](int x, int y) {
            uint32_t value;
            // Copies the four RGBA bytes into one word; on a little-endian host alpha lands in the
            // top byte, which the >> 24 checks read.
            std::memcpy(&value, pixels + 4 * (y * width + x), 4);
            return value;
        };
        EXPECT_EQ(pixel(0, 0) >> 24, 0u);
        std::vector<uint32_t> tiles;
        // Samples the centre of each quarter: at size 16 these are (4,4), (12,4), (4,12) and
        // (12,12).
        for (int y : {size / 4, size * 3 / 4}) {
            for (int x : {size / 4, size * 3 / 4}) tiles.push_back(pixel(x, y));
        }
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i] >> 24, 255u) << "tile " << i;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(tiles[i], tiles[j]) << "tiles " << j << " and " << i;
        }
        stbi_image_free(pixels);
    }
    fs::remove_all(dir);
}

TEST(IconTool, RefusesASizeOutOfRange) {
    // 7 and 1025 lie outside the accepted range and the others are not numbers; each must end with
    // exit status 2.
    for (const char* size : {"7", "1025", "16px", ""}) {
        SCOPED_TRACE(size);
        std::string command =
            std::string(MAKE_ASSETS_PATH) + " --icon '" + size + "' /tmp/vx_icon_x.png 2>/dev/null";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

TEST(AssetsTool, ReportsAnUnwritableDirectory) {
    // A directory whose parent does not exist cannot be written; the generator must exit with 1,
    // which is distinct from the 2 it gives for a bad argument.
    std::string command = std::string(MAKE_ASSETS_PATH) + " /nonexistent-dir/x 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
