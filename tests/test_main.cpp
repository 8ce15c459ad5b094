#include <gtest/gtest.h>

#include "runtime/gc.h"

int main(int argc, char** argv) {
    gc_init();
    testing::InitGoogleTest(&argc, argv);
    // Windows, GL and OpenAL start threads; a death test's forked child could
    // inherit a lock one of them holds, so each child starts afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
