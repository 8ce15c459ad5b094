#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "runtime/gc.h"
#include "tests/support/scratch_dir.h"

namespace {

// The threadsafe death tests run this binary again for each child, which then
// ends without returning from main.
bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // No test reads or writes the player's own settings: each test process,
    // and every game it starts, gets an empty settings directory of its own.
    // A death test's child keeps its parent's, inherited through the
    // environment, since it would never remove one of its own.
    std::optional<ScratchDir> config_home;
    if (!IsDeathTestChild(argc, argv)) {
        config_home.emplace("vx-config-home");
        setenv("XDG_CONFIG_HOME", config_home->Path().c_str(), 1);
    }
    gc_init();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
