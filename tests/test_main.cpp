#include <gtest/gtest.h>

#include "runtime/gc.h"

int main(int argc, char** argv) {
    gc_init();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
