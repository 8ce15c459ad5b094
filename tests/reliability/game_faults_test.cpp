// The real program, started from a scratch installation on a private X
// server, under faults a player's machine can produce: broken or missing
// asset files, no data directory, no audio device or too few sources. In
// every case the window opens, the game still draws its well and starts a
// game on Space, and the close request ends it with status 0.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/reliability/game_process.h"
#include "tests/support/sleep.h"
#include "tests/support/x11_window.h"

namespace {

constexpr char WINDOW_TITLE[] = "Vorblin Tessels";
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 10000;
// Long enough for several update ticks at 12 per second.
constexpr int PLAY_MS = 1500;
// The colour of the well's bottom grid line.
constexpr uint32_t GRID_COLOUR = 0x2FD0FF;

std::string FileSizePrefix(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// Deterministic noise of the file's own length, so a decoder meets no valid header.
std::string GarbageLike(const std::string& bytes) {
    std::string noise(bytes.size(), '\0');
    uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return noise;
}

void RewriteAssets(const ScratchInstall& install,
                   const std::function<std::string(const std::string&)>& change) {
    for (const std::string& name : AssetFiles()) {
        install.WriteDataFile(name, change(install.ReadDataFile(name)));
    }
}

void RemoveAssets(const ScratchInstall& install) {
    for (const std::string& name : AssetFiles()) std::filesystem::remove(install.DataFile(name));
}

std::string WriteOpenalConfig(const ScratchInstall& install, const std::string& text) {
    std::string path = install.Directory() + "/alsoft.conf";
    std::ofstream(path) << text;
    return path;
}

struct FaultCase {
    const char* name;
    bool with_data;
    // Breaks the installation; returns extra environment entries.
    std::function<std::vector<std::string>(const ScratchInstall&)> apply;
    // A line the player sees on standard output, or empty.
    const char* expected_output;
};

const std::vector<std::string> NULL_AUDIO{"ALSOFT_DRIVERS=null"};

const FaultCase FAULT_CASES[] = {
    {"AssetsMissing", true,
     [](const ScratchInstall& i) {
         RemoveAssets(i);
         return NULL_AUDIO;
     },
     "Error - Unable to load image: glint_font.png"},
    {"AssetsEmpty", true,
     [](const ScratchInstall& i) {
         RewriteAssets(i, [](const std::string&) { return std::string(); });
         return NULL_AUDIO;
     },
     "Error - Unable to load image: slk_pixmonsis2.png"},
    {"AssetsTruncated", true,
     [](const ScratchInstall& i) {
         RewriteAssets(i, FileSizePrefix);
         return NULL_AUDIO;
     },
     "Error - Unable to load image: back.png"},
    {"AssetsGarbage", true,
     [](const ScratchInstall& i) {
         RewriteAssets(i, GarbageLike);
         return NULL_AUDIO;
     },
     "Error - Unable to load image: silokfont.png"},
    {"DataDirectoryMissing", false, [](const ScratchInstall&) { return NULL_AUDIO; },
     "Error - Unable to load image: birds.png"},
    {"NoAudioDevice", true,
     [](const ScratchInstall& i) {
         return std::vector<std::string>{"ALSOFT_DRIVERS=",
                                         "ALSOFT_CONF=" + WriteOpenalConfig(i, "[general]\ndrivers=none\n")};
     },
     "OpenAl error: "},
    {"TwoAudioSources", true,
     [](const ScratchInstall& i) {
         return std::vector<std::string>{
             "ALSOFT_DRIVERS=",
             "ALSOFT_CONF=" + WriteOpenalConfig(i, "[general]\ndrivers=null\nsources=2\n")};
     },
     ""},
};

class GameFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(GameFaultTest, GameRunsAndClosesWithStatusZero) {
    const FaultCase& c = GetParam();
    PrivateXServer xserver;
    ASSERT_TRUE(xserver.Running());
    ScratchInstall install(c.with_data);
    std::vector<std::string> environment = c.apply(install);
    ChildProcess game(install.Executable(), {}, install.Directory(), environment, Input::EndOfFile);
    X11Window window;
    ASSERT_TRUE(window.Connected());
    ASSERT_TRUE(window.WaitForWindow(WINDOW_TITLE, START_TIMEOUT_MS)) << game.Output();

    // Space starts a game, which plays the spawn sound; the arrows move the piece.
    window.TapKey(XK_space);
    window.TapKey(XK_Left);
    window.TapKey(XK_space);
    SleepMs(PLAY_MS);
    ASSERT_TRUE(game.Running()) << game.Output();
    int width = 0, height = 0;
    EXPECT_TRUE(ShowsColour(window.Capture(&width, &height), GRID_COLOUR));

    window.SendCloseRequest();
    EXPECT_EQ(game.Wait(EXIT_TIMEOUT_MS), 0) << game.Output();
    EXPECT_NE(game.Output().find(c.expected_output), std::string::npos) << game.Output();
    EXPECT_EQ(game.Output().find("Talvex Runtime Error"), std::string::npos) << game.Output();
}

INSTANTIATE_TEST_SUITE_P(Faults, GameFaultTest, testing::ValuesIn(FAULT_CASES),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
