// The installation as a player gets it: the tree that "make install" stages in
// a scratch DESTDIR, the menu entry and metainfo as the desktop's own tools
// read them, and the installed game started from its launcher by a user who
// cannot write the tree, keeping scores in their own directory.
#include <X11/keysym.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reliability/game_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sleep.h"
#include "tests/support/x11_window.h"

namespace {

namespace fs = std::filesystem;

constexpr char APP_ID[] = "invalid.vorblin.Tessels";
constexpr char WINDOW_TITLE[] = "Vorblin Tessels";
constexpr int COMMAND_TIMEOUT_MS = 60000;
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 10000;
// Random play fills the well many times over in this time; one line of three
// tiles is enough for a score.
constexpr int PLAY_UNTIL_SAVED_MS = 200000;
// The title screen before the birds fly.
constexpr int TITLE_SETTLE_MS = 1500;
// Updates per second of the game: one column per update while an arrow is held.
constexpr double TICKS_PER_SECOND = 12;
// The colour of the well's bottom grid line.
constexpr uint32_t GRID_COLOUR = 0x2FD0FF;

// Runs a program to its end; its exit status, with what it printed in *output.
int RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& directory, const std::vector<std::string>& environment = {},
             std::string* output = nullptr) {
    ChildProcess child(program, arguments, directory, environment, Input::EndOfFile);
    int status = child.Wait(COMMAND_TIMEOUT_MS);
    if (output) *output = child.Output() + child.ErrorOutput();
    return status;
}

std::vector<std::string> IconSizes() {
    std::vector<std::string> sizes;
    std::stringstream list(VX_ICON_SIZES);
    for (std::string size; std::getline(list, size, ',');) sizes.push_back(size);
    return sizes;
}

// One scratch installation with prefix /usr for the whole suite.
class InstallTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir("vx-install");
        // The player the installed game runs as must reach the tree below it.
        fs::permissions(
            scratch_->Path(),
            fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
            fs::perm_options::add);
        std::string output;
        install_status_ = RunToEnd(VX_CMAKE, {"--install", VX_BUILD_DIR, "--prefix", "/usr"},
                                   scratch_->Path(), {"DESTDIR=" + scratch_->Path() + "/stage"}, &output);
        install_output_ = new std::string(output);
    }
    static void TearDownTestSuite() {
        delete scratch_;
        delete install_output_;
    }
    void SetUp() override { ASSERT_EQ(install_status_, 0) << *install_output_; }

    static std::string Staged(const std::string& path) { return scratch_->Path() + "/stage/usr/" + path; }

    static ScratchDir* scratch_;
    static std::string* install_output_;
    static int install_status_;
};

ScratchDir* InstallTest::scratch_ = nullptr;
std::string* InstallTest::install_output_ = nullptr;
int InstallTest::install_status_ = -1;

TEST_F(InstallTest, EveryFileIsInItsPlace) {
    std::vector<std::string> files{
        "lib/games/vorblin-tessels/vorblin-tessels",
        std::string("share/applications/") + APP_ID + ".desktop",
        std::string("share/metainfo/") + APP_ID + ".metainfo.xml",
        "share/man/man6/vorblin-tessels.6.gz",
        "share/doc/vorblin-tessels/copyright",
        "share/doc/vorblin-tessels/changelog.gz",
    };
    for (const std::string& size : IconSizes()) {
        files.push_back("share/icons/hicolor/" + size + "x" + size + "/apps/" + APP_ID + ".png");
    }
    for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(Staged(file))) << file;
    EXPECT_EQ(access(Staged(files[0]).c_str(), X_OK), 0);
}

// Relative links, so the tree works wherever DESTDIR put it and after it moves.
TEST_F(InstallTest, LauncherAndDataAreRelativeLinks) {
    struct Link {
        const char* path;
        const char* target;
    } links[] = {
        {"games/vorblin-tessels", "../lib/games/vorblin-tessels/vorblin-tessels"},
        {"lib/games/vorblin-tessels/data", "../../../share/games/vorblin-tessels"},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.path);
        ASSERT_TRUE(fs::is_symlink(Staged(link.path)));
        EXPECT_EQ(fs::read_symlink(Staged(link.path)), link.target);
    }
    EXPECT_EQ(fs::canonical(Staged("games/vorblin-tessels")),
              fs::canonical(Staged("lib/games/vorblin-tessels/vorblin-tessels")));
}

// Exactly the assets: a developer's score files beside the built game must
// never reach a player.
TEST_F(InstallTest, SharedDataHoldsTheAssetsAndNothingElse) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(Staged("share/games/vorblin-tessels"))) {
        found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, std::set<std::string>(AssetFiles().begin(), AssetFiles().end()));
}

TEST_F(InstallTest, DesktopEntryAndMetainfoPassTheirValidators) {
    std::string output;
    EXPECT_EQ(
        RunToEnd(VX_DESKTOP_FILE_VALIDATE, {Staged(std::string("share/applications/") + APP_ID + ".desktop")},
                 scratch_->Path(), {}, &output),
        0)
        << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(
        RunToEnd(VX_APPSTREAMCLI,
                 {"validate", "--no-net", Staged(std::string("share/metainfo/") + APP_ID + ".metainfo.xml")},
                 scratch_->Path(), {}, &output),
        0)
        << output;
}

// Plays with real keys: each round types a name and Enter (which saves once a
// game is over and does nothing before), starts a game if none runs, and drops
// a piece into the next column. Returns when the score files appear.
bool PlayUntilSaved(X11Window& window, const std::string& saved_file) {
    const int moves[] = {-3, -2, -1, 0, 1, 2};
    auto started = std::chrono::steady_clock::now();
    for (int round = 0; !fs::exists(saved_file); ++round) {
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(PLAY_UNTIL_SAVED_MS))
            return false;
        for (unsigned long key : {XK_a, XK_b, XK_c, XK_Return, XK_space}) window.TapKey(key);
        int move = moves[round % 6];
        if (move != 0) {
            unsigned long arrow = move < 0 ? XK_Left : XK_Right;
            window.PressKey(arrow);
            SleepMs(static_cast<int>(1000 * (std::abs(move) / TICKS_PER_SECOND + 0.03)));
            window.ReleaseKey(arrow);
        }
        window.PressKey(XK_Down);
        SleepMs(1100);
        window.ReleaseKey(XK_Down);
    }
    return true;
}

// The window's pixels once the game draws its well (a loaded machine can take
// a while to show the first frame), before the birds fly.
std::vector<uint32_t> TitleScreen(X11Window& window, int* width, int* height) {
    std::vector<uint32_t> pixels;
    for (int waited = 0; waited < START_TIMEOUT_MS; waited += 100) {
        pixels = window.Capture(width, height);
        if (ShowsColour(pixels, GRID_COLOUR)) break;
        SleepMs(100);
    }
    SleepMs(TITLE_SETTLE_MS);
    return window.Capture(width, height);
}

// Pixels of the first line of the title's table, right of where an empty
// entry ends ("01: 0"): only a saved entry writes there.
std::vector<uint32_t> FirstEntryTail(X11Window& window) {
    constexpr int FIRST_LINE_X = 20 + 5 * 8, FIRST_LINE_Y = 108, WIDTH = 7 * 8, HEIGHT = 10;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = TitleScreen(window, &width, &height);
    std::vector<uint32_t> region;
    for (int y = FIRST_LINE_Y; y < FIRST_LINE_Y + HEIGHT && y < height; ++y) {
        for (int x = FIRST_LINE_X; x < FIRST_LINE_X + WIDTH && x < width; ++x)
            region.push_back(pixels[y * width + x]);
    }
    return region;
}

class InstalledGameTest : public InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        player_ = scratch_->Path() + "/player";
        fs::create_directory(player_);
        ASSERT_EQ(chown(player_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        std::string output;
        ASSERT_EQ(
            RunToEnd("/bin/chmod", {"-R", "a-w", scratch_->Path() + "/stage"}, scratch_->Path(), {}, &output),
            0)
            << output;
    }
    void TearDown() override {
        RunToEnd("/bin/chmod", {"-R", "u+w", scratch_->Path() + "/stage"}, scratch_->Path());
    }

    // The launcher, as the player: nobody, with their own data directory.
    std::unique_ptr<ChildProcess> StartGame() const {
        return std::make_unique<ChildProcess>(
            VX_SETPRIV,
            std::vector<std::string>{"--reuid", "nobody", "--regid", "nogroup", "--clear-groups",
                                     Staged("games/vorblin-tessels")},
            scratch_->Path(),
            std::vector<std::string>{"XDG_DATA_HOME=" + player_, "HOME=" + player_, "ALSOFT_DRIVERS=null"},
            Input::EndOfFile);
    }

    std::string PlayerFile(const std::string& name) const { return player_ + "/vorblin-tessels/" + name; }

    std::string player_;
};

TEST_F(InstalledGameTest, PlayerKeepsScoresInTheirOwnDirectoryAndSeesThemOnTheNextStart) {
    PrivateXServer xserver;
    ASSERT_TRUE(xserver.Running());
    X11Window window;
    ASSERT_TRUE(window.Connected());

    std::vector<uint32_t> empty_table;
    {
        std::unique_ptr<ChildProcess> game = StartGame();
        ASSERT_TRUE(window.WaitForWindow(WINDOW_TITLE, START_TIMEOUT_MS, game->Pid())) << game->Output();
        empty_table = FirstEntryTail(window);
        EXPECT_TRUE(PlayUntilSaved(window, PlayerFile("score_data.dat"))) << game->Output();
        window.SendCloseRequest();
        EXPECT_EQ(game->Wait(EXIT_TIMEOUT_MS), 0) << game->Output();
        EXPECT_EQ(game->Output().find("not saved"), std::string::npos) << game->Output();
    }
    // The name is three of the letters typed, in whatever order the game over cut in.
    EXPECT_THAT(ReadFile(PlayerFile("score_names.dat")), testing::MatchesRegex("[abc]{3}"));
    EXPECT_EQ(ReadFile(PlayerFile("score_data.dat")).size(), 5u);
    EXPECT_FALSE(fs::exists(Staged("share/games/vorblin-tessels/score_names.dat")));

    std::unique_ptr<ChildProcess> game = StartGame();
    ASSERT_TRUE(window.WaitForWindow(WINDOW_TITLE, START_TIMEOUT_MS, game->Pid())) << game->Output();
    EXPECT_NE(FirstEntryTail(window), empty_table);
    window.SendCloseRequest();
    EXPECT_EQ(game->Wait(EXIT_TIMEOUT_MS), 0) << game->Output();
}

}  // namespace
