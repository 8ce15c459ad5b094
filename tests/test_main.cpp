#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/gc.h"
#include "tests/support/scratch_dir.h"

int main(int argc, char** argv) {
    // No test reads or writes the player's own settings: each test process,
    // and every game it starts, gets an empty settings directory of its own.
    ScratchDir config_home("vx-config-home");
    setenv("XDG_CONFIG_HOME", config_home.Path().c_str(), 1);
    gc_init();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
