// One asset file at a time missing, empty, cut in half or replaced by noise:
// the game under its harness still starts, plays a whole game to the name
// entry (every sound has its moment) and draws its well. The real program
// with every file broken at once is game_faults_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "game/board.h"
#include "tests/game/harness.h"
#include "tests/reliability/game_process.h"

namespace {

// Step cap for each StepUntil wait; if the game never reaches name entry within it, StepUntil
// returns false and the expectation fails instead of looping for ever.
constexpr int MAX_STEPS_TO_GAME_OVER = 20000;
constexpr uint32_t GRID_COLOUR = 0x2FD0FF;

enum class Fault { Missing, Empty, Truncated, Garbage };

struct FaultKind {
    Fault fault;
    const char* name;
};

const FaultKind FAULT_KINDS[] = {
    {Fault::Missing, "Missing"},
    {Fault::Empty, "Empty"},
    {Fault::Truncated, "Truncated"},
    {Fault::Garbage, "Garbage"},
};

// Empty gives no bytes and Truncated keeps the first half (a 1001-byte file keeps 500). Anything
// else, which here is only Garbage, gives same-length noise: the top byte of each state of a
// linear congruential generator seeded with 777. The seed is fixed, so every run writes the same
// bytes. Missing never reaches this function.
std::string broken(Fault fault, const std::string& bytes) {
    if (fault == Fault::Empty) return {};
    if (fault == Fault::Truncated) return bytes.substr(0, bytes.size() / 2);
    std::string noise(bytes.size(), '\0');
    uint32_t state = 777;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return noise;
}

// Scans a 240 by 480 region from the origin for an exact pixel match.
bool shows_colour(const GameHarness& game, uint32_t colour) {
    for (uint32_t pixel : game.Region(0, 0, 240, 480)) {
        if (pixel == colour) return true;
    }
    return false;
}

using AssetFault = std::tuple<std::string, FaultKind>;

class AssetFaultTest : public testing::TestWithParam<AssetFault> {
protected:
    void SetUp() override {
        // Skipped, not failed, when no X display is set.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }
};

TEST_P(AssetFaultTest, GamePlaysToTheEnd) {
    const auto& [file, kind] = GetParam();
    bool missing = kind.fault == Fault::Missing;
    // Only the Missing case hands the file name to the harness constructor. The other faults
    // overwrite the file's bytes before Start, so the game meets them when it loads.
    GameHarness game(missing ? std::vector<std::string>{file} : std::vector<std::string>{});
    if (!missing) game.Data().Write(file, broken(kind.fault, game.Data().Read(file)));
    game.Start();
    game.Step();
    game.PressKey(KEY_SPACE);
    game.ReleaseKey(KEY_SPACE);
    game.Step();
    game.PressKey(KEY_SPACE);
    game.PressKey(KEY_LEFT);
    game.Step();
    game.ReleaseKey(KEY_SPACE);
    game.ReleaseKey(KEY_LEFT);
    game.PressKey(KEY_DOWN);
    EXPECT_TRUE(game.StepUntil([] { return enteringName == 1; }, MAX_STEPS_TO_GAME_OVER));
    EXPECT_TRUE(shows_colour(game, GRID_COLOUR));
}

INSTANTIATE_TEST_SUITE_P(EveryFile, AssetFaultTest,
                         testing::Combine(testing::ValuesIn(AssetFiles()), testing::ValuesIn(FAULT_KINDS)),
                         [](const testing::TestParamInfo<AssetFault>& info) {
                             // Test names read fault, underscore, then the file name with each
                             // non-alphanumeric character turned into an underscore, so back.png
                             // under Truncated becomes Truncated_back_png.
                             std::string name = std::get<1>(info.param).name + std::string("_");
                             for (char c : std::get<0>(info.param))
                                 name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
