// Where "talvex://saved/" names go: beside the executable while its data
// directory can be written, in the player's own directory otherwise; and
// where "talvex://config/" names go: always the player's settings directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/glfw_game.h"
#include "tests/support/environment_entry.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The real host with its data directory moved where the test wants it.
class MovedDataHost : public VxGlfwGame {
public:
    explicit MovedDataHost(std::string data_dir) : data_dir_(std::move(data_dir)) {}
    String ResolvePath(const String& path) override {
        const String prefix(U"talvex://data/");
        if (!path.StartsWith(prefix)) return VxGlfwGame::ResolvePath(path);
        return String::From8Bit((data_dir_ + "/").c_str()) + path.Slice(prefix.Length());
    }

private:
    std::string data_dir_;
};

class SavedFilesTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(root_ + "/data");
        fs::create_directory_symlink("data", root_ + "/linked");
    }
    // "@" stands for the scratch root.
    std::optional<std::string> Rooted(const std::optional<std::string>& value) const {
        if (!value || value->rfind("@", 0) != 0) return value;
        return root_ + value->substr(1);
    }

    ScratchDir scratch_{"vx-saved-files"};
    const std::string root_ = scratch_.Path();
};

struct PlaceCase {
    const char* name;
    const char* data_dir;  // under the scratch root; only "data" and the link "linked" to it exist
    std::optional<std::string> data_home;
    std::optional<std::string> home;
    const char* expected;  // under the scratch root, or "" for nowhere
};

const PlaceCase PLACE_CASES[] = {
    {"WritableDataDirectory", "data", "@/xdg", "@/home", "@/data/x.dat"},
    // An installation's data directory is a link into the shared tree: root
    // may write it, but the package manager owns it.
    {"InstalledDataDirectory", "linked", "@/xdg", "@/home", "@/xdg/vorblin-tessels/x.dat"},
    {"DataHome", "missing", "@/xdg", "@/home", "@/xdg/vorblin-tessels/x.dat"},
    {"HomeWhenDataHomeUnset", "missing", std::nullopt, "@/home", "@/home/.local/share/vorblin-tessels/x.dat"},
    {"HomeWhenDataHomeEmpty", "missing", "", "@/home", "@/home/.local/share/vorblin-tessels/x.dat"},
    {"HomeWhenDataHomeRelative", "missing", "xdg", "@/home", "@/home/.local/share/vorblin-tessels/x.dat"},
    {"NowhereWithoutEither", "missing", std::nullopt, std::nullopt, ""},
};

class SavedPlaceTest : public SavedFilesTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(SavedPlaceTest, ResolvesToTheExpectedPlace) {
    const PlaceCase& c = GetParam();
    EnvironmentEntry data_home("XDG_DATA_HOME", Rooted(c.data_home));
    EnvironmentEntry home("HOME", Rooted(c.home));
    MovedDataHost game(root_ + "/" + c.data_dir);
    EXPECT_EQ(game.ResolvePath(String(U"talvex://saved/x.dat")).To8Bit(), Rooted(c.expected).value());
}

INSTANTIATE_TEST_SUITE_P(Places, SavedPlaceTest, testing::ValuesIn(PLACE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedFilesTest, PlaceIsDecidedOnceSoALaterSaveGoesWhereTheTableWasRead) {
    EnvironmentEntry data_home("XDG_DATA_HOME", root_ + "/xdg");
    MovedDataHost game(root_ + "/data");
    std::string first = game.ResolvePath(String(U"talvex://saved/x.dat")).To8Bit();
    fs::remove(root_ + "/data");
    EXPECT_EQ(game.ResolvePath(String(U"talvex://saved/x.dat")).To8Bit(), first);
}

struct ConfigCase {
    const char* name;
    std::optional<std::string> config_home;
    std::optional<std::string> home;
    const char* expected;  // under the scratch root, or "" for nowhere
};

const ConfigCase CONFIG_CASES[] = {
    {"ConfigHome", "@/xdg", "@/home", "@/xdg/vorblin-tessels/settings.conf"},
    {"HomeWhenConfigHomeUnset", std::nullopt, "@/home", "@/home/.config/vorblin-tessels/settings.conf"},
    {"HomeWhenConfigHomeEmpty", "", "@/home", "@/home/.config/vorblin-tessels/settings.conf"},
    {"HomeWhenConfigHomeRelative", "xdg", "@/home", "@/home/.config/vorblin-tessels/settings.conf"},
    {"NowhereWithoutEither", std::nullopt, std::nullopt, ""},
    {"NowhereWhenBothRelative", "xdg", "home", ""},
};

class ConfigPlaceTest : public SavedFilesTest, public testing::WithParamInterface<ConfigCase> {};

// Even with a writable data directory, settings never go beside the executable.
TEST_P(ConfigPlaceTest, ResolvesToTheSettingsDirectory) {
    const ConfigCase& c = GetParam();
    EnvironmentEntry config_home("XDG_CONFIG_HOME", Rooted(c.config_home));
    EnvironmentEntry home("HOME", Rooted(c.home));
    MovedDataHost game(root_ + "/data");
    EXPECT_EQ(game.ResolvePath(String(U"talvex://config/settings.conf")).To8Bit(),
              Rooted(c.expected).value());
}

INSTANTIATE_TEST_SUITE_P(Places, ConfigPlaceTest, testing::ValuesIn(CONFIG_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
